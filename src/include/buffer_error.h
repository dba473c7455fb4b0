// Failures of the buffer layer and of every decoder: a failed allocation, a
// read past the end of the data and undecodable input. They are exceptions
// carrying a code of the "buffer" category; boundaries that need an errno
// turn them into one with vexo::from_error_code.
#pragma once

#include <string>

#include <boost/system/system_error.hpp>

#include "common/error_code.h"
#include "include/buffer_fwd.h"

namespace vexo::buffer {
inline namespace v15_2_0 {

// Values of the "buffer" category.
enum class errc {
  bad_alloc = 1,
  end_of_buffer = 2,
  malformed_input = 3,
};

}  // namespace v15_2_0
}  // namespace vexo::buffer

namespace boost::system {
template <>
struct is_error_code_enum<::vexo::buffer::errc> {
  static const bool value = true;
};
}  // namespace boost::system

namespace vexo::buffer {
inline namespace v15_2_0 {

// Conditions: bad_alloc is the generic ENOMEM, end_of_buffer and
// malformed_input are the generic EIO; any other value is only itself.
class buffer_error_category final : public converting_category {
 public:
  constexpr buffer_error_category() noexcept = default;

  const char* name() const noexcept override;
  boost::system::error_condition default_error_condition(int ev) const noexcept override;
  using converting_category::equivalent;
  bool equivalent(int ev, const boost::system::error_condition& condition) const noexcept override;
  std::string message(int ev) const override;
  const char* message(int ev, char* buffer, std::size_t len) const noexcept override;
  // -ENOMEM for bad_alloc, -EIO for the two read failures, -EDOM otherwise.
  int from_code(int ev) const noexcept override;
};

// The one instance of buffer_error_category.
const boost::system::error_category& buffer_category() noexcept;

boost::system::error_code make_error_code(errc e) noexcept;
boost::system::error_condition make_error_condition(errc e) noexcept;

// what() of each is the code's message, then " [buffer:<value>]".
class error : public boost::system::system_error {
 public:
  using boost::system::system_error::system_error;
};

class bad_alloc : public error {
 public:
  bad_alloc();
};

class end_of_buffer : public error {
 public:
  end_of_buffer();
};

// what() is the given text, ": ", then the code's rendering.
class malformed_input : public error {
 public:
  explicit malformed_input(const char* what);
  explicit malformed_input(const std::string& what);
};

}  // namespace v15_2_0
}  // namespace vexo::buffer
