// Forward declarations of the buffer types, for headers that pass buffers by
// pointer or reference.
#pragma once

namespace vexo {
namespace buffer {
inline namespace v15_2_0 {

class raw;
class ptr;
class list;

class error;
class bad_alloc;
class end_of_buffer;
class malformed_input;

}  // namespace v15_2_0
}  // namespace buffer

using bufferptr = buffer::ptr;
using bufferlist = buffer::list;

}  // namespace vexo
