// The binary encoding of records: field kinds and the denc path.
// include/encoding.h adds the classic path and is the header to include;
// include/encoding_containers.h adds list, deque, set, map and the
// unordered containers, include/denc_varint.h the variable-length
// integers.
//
// Field layout, every integer little-endian, nothing between fields:
//   8/16/32/64-bit integers, float, double   their bytes
//   bool                                     1 byte, 0 or 1; any non-zero byte decodes as true
//   enumeration                              its underlying integer, no range check
//   std::string (and string_view, encode)    u32 byte count, then the bytes
//   buffer::list, buffer::ptr                u32 byte count, then the bytes; both ways
//                                            by reference (the decoded value shares the input)
//   std::vector and the other sequences      u32 element count, then the elements
//   std::set and the other sets              u32 count, then the elements in iteration order
//   std::map and the other maps              u32 count, then key and value of each entry
//   std::pair, std::tuple                    the members in order
//   std::optional                            u8 presence (non-zero: present), then the value
//   std::array<T, N>                         the N elements, no count
//
// Versioned envelope:
//   u8 struct_v       layout version the writer used
//   u8 struct_compat  oldest decoder version able to read it
//   u32 struct_len    body bytes after this header
//   body              the fields of version struct_v; a reader skips what it
//                     does not know
//
// Decoders replace the target (containers are cleared first), never reserve
// memory from a stored count before the bytes are known to be there, and
// throw buffer::end_of_buffer when the data ends early (the target may then
// be partly filled) and buffer::malformed_input on an unreadable envelope.
//
// How a type takes part (pick one):
//   - DENC(Type, v, p) { ... } / DENC_FEATURED(Type, v, p, f) { ... }: one
//     field list that serves the size bound, the encoder and both decoders;
//     DENC_START/DENC_FINISH wrap it in the envelope.
//   - a public `template <class Self, class Field> static void
//     denc_members(Self& v, Field&& field)` calling field(v.member) for each
//     member in order: a bare field list without envelope, for small value
//     types whose header must not include this one.
//   - a specialisation of vexo::denc_traits (see the primary template).
//   - the classic members of include/encoding.h.
// Never add free overloads of vexo::encode, vexo::decode or vexo::denc: the
// container templates would not see them.
#pragma once

#include <linux/types.h>

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/page.h"
#include "include/buffer.h"

static_assert(std::endian::native == std::endian::little,
              "the encodings copy integers in host order, which must be little-endian");

// Hot leaves of the field lists: inlined whatever the compiler's budget says,
// so that cursor positions stay in registers.
#define VEXO_DENC_INLINE [[gnu::always_inline]] inline

namespace vexo {

// What the denc path knows of T. A specialisation sets `supported` and
// provides:
//   static void bound_encode(const T&, size_t& p[, uint64_t features]);
//       adds an upper bound of the encoded size to p; never below it
//   static void encode(const T&, buffer::list::contiguous_appender&[, uint64_t features]);
//   static void decode(T&, buffer::ptr::const_iterator&);
//   static void decode(T&, buffer::list::const_iterator&);   unless need_contiguous
// and, when it can, the same encode and decode on the cursors of the field
// lists (denc_detail::fast_appender, denc_detail::piece_cursor); without
// them those cursors hand over the appender or the list cursor.
// featured:        encode and bound_encode take the feature word
// bounded:         bound_encode gives the same number for every value
// need_contiguous: decoding needs all its bytes in one pointer
template <typename T, typename = void>
struct denc_traits {
  static constexpr bool supported = false;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = true;
};

template <typename T>
concept denc_supported = denc_traits<T>::supported;

namespace denc_detail {

using appender_t = buffer::list::contiguous_appender;
using ptr_cursor = buffer::ptr::const_iterator;
using list_cursor = buffer::list::const_iterator;

// Failure paths, out of line (common/encoding.cc); the texts are built only
// here.
// "Decoder at '<signature>' v=<v> cannot decode v=<struct_v> minimal_decoder=<struct_compat>"
[[noreturn, gnu::cold]] void throw_version_mismatch(const char* signature, unsigned v,
                                                    unsigned struct_v, unsigned struct_compat);
// "<signature> decode past end of struct encoding"
[[noreturn, gnu::cold]] void throw_past_end(const char* signature);
// The text alone.
[[noreturn, gnu::cold]] void throw_malformed(const char* text);

// Values whose encoding is their memory: any run of them is one memcpy.
template <typename T>
concept memcpy_scalar =
    (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_floating_point_v<T> ||
    std::is_enum_v<T>;

// ---------------------------------------------------------------------------
// The cursors field lists run on, besides size_t (the bound) and the pointer
// cursor. Both keep their position in a local, so that the compiler holds it
// in a register while fields are stored (every store of a byte could
// otherwise alias a position kept in the appender or the list cursor).

// Writes into the room of a contiguous appender.
class fast_appender {
 public:
  explicit fast_appender(appender_t& a) : a_(a), pos_(a.get_pos()) {}
  fast_appender(const fast_appender&) = delete;
  fast_appender& operator=(const fast_appender&) = delete;

  VEXO_DENC_INLINE char* get_pos_add(size_t n) {
    char* r = pos_;
    pos_ += n;
    return r;
  }
  VEXO_DENC_INLINE void append(const char* p, size_t n) {
    buffer::detail::copy_bytes(pos_, p, n);
    pos_ += n;
  }
  // Bytes written since the appender was made, by copy or by reference.
  size_t get_logical_offset() const {
    return a_.get_logical_offset() + static_cast<size_t>(pos_ - a_.get_pos());
  }
  // The appender, moved to this position; resume() after using it.
  appender_t& sync() {
    a_.get_pos_add(static_cast<size_t>(pos_ - a_.get_pos()));
    return a_;
  }
  void resume() { pos_ = a_.get_pos(); }

 private:
  appender_t& a_;
  char* pos_;
};

// Where a piece cursor's view lies: its node (the sentinel at the end of
// the list) and the list offset just past the view. Kept apart from the
// cursor, so that the cursor's own position never has its address taken
// and stays in registers while fields are stored.
struct piece_place {
  const buffer::ptr_hook* node;
  const buffer::ptr_hook* end_hook;
  unsigned end_off;
  unsigned total;
};

// Reads a list field by field over a view of one segment at a time: a read
// that fits the view costs a bounds check and a copy, one that crosses
// moves the view on to the next segments (out of line). The list cursor
// is left alone until sync() puts it at the position; resume() reopens the
// view from it.
class piece_cursor {
 public:
  piece_cursor(list_cursor& it, piece_place& place) : it_(it), place_(place) {
    if (it.end() && it.get_remaining() > 0) [[unlikely]] {
      it.seek(it.get_off());  // sees bytes appended since
    }
    const buffer::list& bl = it.get_bl();
    place_.end_hook = bl.buffers().end_hook();
    place_.total = bl.length();
    open();
  }
  piece_cursor(const piece_cursor&) = delete;
  piece_cursor& operator=(const piece_cursor&) = delete;

  // Throws end_of_buffer past the end; dst may then be partly written.
  VEXO_DENC_INLINE void copy(size_t n, void* dst) {
    if (n <= static_cast<size_t>(end_ - pos_)) [[likely]] {
      buffer::detail::copy_bytes(static_cast<char*>(dst), pos_, n);
      pos_ += n;
    } else {
      move_on(n, static_cast<char*>(dst));
    }
  }
  // The next n bytes, when they lie in the view, else null.
  VEXO_DENC_INLINE const char* try_take(size_t n) {
    if (n <= static_cast<size_t>(end_ - pos_)) {
      const char* r = pos_;
      pos_ += n;
      return r;
    }
    return nullptr;
  }
  // Throws end_of_buffer beyond the end.
  VEXO_DENC_INLINE void skip(size_t n) {
    if (n <= static_cast<size_t>(end_ - pos_)) [[likely]] {
      pos_ += n;
    } else {
      move_on(n, nullptr);
    }
  }
  VEXO_DENC_INLINE unsigned get_off() const {
    return place_.end_off - static_cast<unsigned>(end_ - pos_);
  }
  VEXO_DENC_INLINE unsigned get_remaining() const { return place_.total - get_off(); }
  // Whether the bytes at the cursor lie in r's memory.
  bool in_raw(const buffer::raw* r) const {
    const auto at = reinterpret_cast<uintptr_t>(pos_);
    const auto first = reinterpret_cast<uintptr_t>(r->data);
    return pos_ != end_ && at >= first && at < first + r->len;
  }
  // The list cursor, at this position.
  list_cursor& sync() {
    const buffer::list& bl = it_.get_bl();
    const buffer::ptr_hook* node = place_.node;
    const auto left = static_cast<unsigned>(end_ - pos_);
    if (left > 0) {
      const unsigned node_len = static_cast<const buffer::ptr_node*>(node)->length();
      it_ = list_cursor(&bl, place_.end_off - left, node, node_len - left);
    } else {
      // The view is used up: on to the next node with bytes.
      while (node != place_.end_hook) {
        node = node->next;
        if (node == place_.end_hook || static_cast<const buffer::ptr_node*>(node)->length() > 0) {
          break;
        }
      }
      it_ = list_cursor(&bl, place_.end_off, node, 0);
    }
    return it_;
  }
  // After operations on the list cursor: reading goes on from it.
  void resume() { open(); }

 private:
  struct span {
    const char* pos;
    const char* end;
  };

  void open() {
    const buffer::ptr_hook* node = it_.get_node();
    const unsigned node_off = it_.get_node_off();
    place_.node = node;
    if (node == place_.end_hook) {
      pos_ = end_ = nullptr;
      place_.end_off = it_.get_off();
      return;
    }
    const auto& bp = static_cast<const buffer::ptr_node&>(*node);
    const char* begin = bp.c_str();
    pos_ = begin + node_off;
    end_ = begin + bp.length();
    place_.end_off = it_.get_off() - node_off + bp.length();
  }
  VEXO_DENC_INLINE void move_on(size_t n, char* dst) {
    const span s = cross(place_, pos_, end_, n, dst);
    pos_ = s.pos;
    end_ = s.end;
  }
  // Reads (dst) or skips (no dst) n bytes that run past the view, leaving
  // the view on the node where they end.
  [[gnu::noinline]] static span cross(piece_place& place, const char* pos, const char* end,
                                      size_t n, char* dst) {
    if (n > place.total - (place.end_off - static_cast<unsigned>(end - pos))) {
      buffer::throw_end_of_buffer();
    }
    for (;;) {
      const auto avail = static_cast<size_t>(end - pos);
      const size_t k = n < avail ? n : avail;
      if (dst != nullptr) {
        buffer::detail::copy_bytes(dst, pos, k);
        dst += k;
      }
      pos += k;
      n -= k;
      if (n == 0) {
        return {pos, end};
      }
      place.node = place.node->next;
      const auto& bp = static_cast<const buffer::ptr_node&>(*place.node);
      pos = bp.have_raw() ? bp.c_str() : nullptr;
      end = pos + bp.length();
      place.end_off += bp.length();
    }
  }

  list_cursor& it_;
  piece_place& place_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
};

// Runs body(piece_cursor&) on a list cursor and leaves the list cursor after
// what it read.
template <typename Body>
VEXO_DENC_INLINE void read_pieces(list_cursor& it, Body&& body) {
  piece_place place;
  piece_cursor pc(it, place);
  body(pc);
  pc.sync();
}

template <typename C>
concept encode_cursor = std::same_as<C, appender_t> || std::same_as<C, fast_appender>;
template <typename C>
concept decode_cursor =
    std::same_as<C, ptr_cursor> || std::same_as<C, list_cursor> || std::same_as<C, piece_cursor>;

// Byte moves on every cursor.
VEXO_DENC_INLINE void put_bytes(appender_t& p, const void* src, size_t n) {
  p.append(static_cast<const char*>(src), n);
}
VEXO_DENC_INLINE void put_bytes(fast_appender& p, const void* src, size_t n) {
  p.append(static_cast<const char*>(src), n);
}
VEXO_DENC_INLINE void put_bytes(buffer::list& bl, const void* src, size_t n) {
  bl.append(static_cast<const char*>(src), static_cast<unsigned>(n));
}
// Reads n bytes; past the end throws end_of_buffer with dst maybe partly
// written.
VEXO_DENC_INLINE void take(ptr_cursor& p, void* dst, size_t n) {
  buffer::detail::copy_bytes(static_cast<char*>(dst), p.get_pos_add(n), n);
}
VEXO_DENC_INLINE void take(list_cursor& p, void* dst, size_t n) {
  p.copy(static_cast<unsigned>(n), static_cast<char*>(dst));
}
VEXO_DENC_INLINE void take(piece_cursor& p, void* dst, size_t n) {
  p.copy(n, dst);
}
// Reads n bytes or, when fewer remain, nothing (end_of_buffer).
VEXO_DENC_INLINE void get_bytes(ptr_cursor& p, void* dst, size_t n) {
  take(p, dst, n);
}
template <typename In>
  requires std::same_as<In, list_cursor> || std::same_as<In, piece_cursor>
VEXO_DENC_INLINE void get_bytes(In& p, void* dst, size_t n) {
  if (n > p.get_remaining()) [[unlikely]] {
    buffer::throw_end_of_buffer();
  }
  take(p, dst, n);
}

template <typename Out>
VEXO_DENC_INLINE void put_u32(uint32_t n, Out& out) {
  put_bytes(out, &n, sizeof(n));
}
inline void put_u32(uint32_t, size_t& p) {
  p += sizeof(uint32_t);
}
template <typename In>
VEXO_DENC_INLINE uint32_t get_u32(In& in) {
  uint32_t n;
  take(in, &n, sizeof(n));
  return n;
}

template <typename T>
inline constexpr bool is_string = false;
template <typename Traits, typename Alloc>
inline constexpr bool is_string<std::basic_string<char, Traits, Alloc>> = true;

// s = the n bytes at src; runs of 8 to 16 bytes are copied inline. (Not
// resize_and_overwrite: g++ 12's sets a wrong size when it grows the
// string out of its inline buffer.)
template <typename String>
VEXO_DENC_INLINE void assign_bytes(String& s, const char* src, size_t n) {
  s.resize(n);
  char* dst = s.data();
  if (n >= 8 && n <= 16) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, src, 8);
    std::memcpy(&tail, src + n - 8, 8);
    std::memcpy(dst, &head, 8);
    std::memcpy(dst + n - 8, &tail, 8);
  } else {
    buffer::detail::copy_bytes(dst, src, n);
  }
}

// Element counts are u32 on the wire.
template <typename C>
inline uint32_t count_of(const C& c) {
  return static_cast<uint32_t>(c.size());
}

template <typename T>
void decode_contiguous(T& v, list_cursor& p, unsigned remaining);

}  // namespace denc_detail

// ---------------------------------------------------------------------------
// Field operations. Inside a field list call vexo::denc(v.member, p[, f]);
// the cursor type picks the operation: size_t& adds the bound, an appender
// encodes, a pointer cursor decodes contiguous bytes and a list cursor
// decodes piecewise. A feature word is passed on to featured types and
// ignored by the others; leaving it out for a featured type does not
// compile.

template <typename T, typename... F>
  requires denc_supported<T> && (sizeof...(F) <= 1)
VEXO_DENC_INLINE void denc(const T& v, size_t& p, F... f) {
  using traits = denc_traits<T>;
  if constexpr (traits::featured) {
    static_assert(sizeof...(F) == 1, "this type's encoding needs the feature word");
    traits::bound_encode(v, p, static_cast<uint64_t>(f)...);
  } else {
    traits::bound_encode(v, p);
  }
}

template <typename T, typename... F>
  requires denc_supported<T> && (sizeof...(F) <= 1)
VEXO_DENC_INLINE void denc(const T& v, buffer::list::contiguous_appender& p, F... f) {
  using traits = denc_traits<T>;
  if constexpr (traits::featured) {
    static_assert(sizeof...(F) == 1, "this type's encoding needs the feature word");
    traits::encode(v, p, static_cast<uint64_t>(f)...);
  } else {
    traits::encode(v, p);
  }
}

// Types whose traits only take the appender get it, moved to the position.
template <typename T, typename... F>
  requires denc_supported<T> && (sizeof...(F) <= 1)
VEXO_DENC_INLINE void denc(const T& v, denc_detail::fast_appender& p, F... f) {
  using traits = denc_traits<T>;
  if constexpr (traits::featured) {
    static_assert(sizeof...(F) == 1, "this type's encoding needs the feature word");
    if constexpr (requires { traits::encode(v, p, uint64_t{}); }) {
      traits::encode(v, p, static_cast<uint64_t>(f)...);
    } else {
      traits::encode(v, p.sync(), static_cast<uint64_t>(f)...);
      p.resume();
    }
  } else if constexpr (requires { traits::encode(v, p); }) {
    traits::encode(v, p);
  } else {
    traits::encode(v, p.sync());
    p.resume();
  }
}

template <typename T, typename... F>
  requires denc_supported<T> && (sizeof...(F) <= 1)
VEXO_DENC_INLINE void denc(T& v, buffer::ptr::const_iterator& p, F...) {
  denc_traits<T>::decode(v, p);
}

// A type that needs contiguous input is decoded from a pointer over the
// whole remainder, which costs a copy when the remainder spans segments.
template <typename T, typename... F>
  requires denc_supported<T> && (sizeof...(F) <= 1)
VEXO_DENC_INLINE void denc(T& v, buffer::list::const_iterator& p, F...) {
  if constexpr (denc_traits<T>::need_contiguous) {
    denc_detail::decode_contiguous(v, p, p.get_remaining());
  } else {
    denc_traits<T>::decode(v, p);
  }
}

template <typename T, typename... F>
  requires denc_supported<T> && (sizeof...(F) <= 1)
VEXO_DENC_INLINE void denc(T& v, denc_detail::piece_cursor& p, F...) {
  using traits = denc_traits<T>;
  if constexpr (traits::need_contiguous) {
    auto& it = p.sync();
    denc_detail::decode_contiguous(v, it, it.get_remaining());
    p.resume();
  } else if constexpr (requires { traits::decode(v, p); }) {
    traits::decode(v, p);
  } else {
    traits::decode(v, p.sync());
    p.resume();
  }
}

// ---------------------------------------------------------------------------
// Scalars.

template <typename T>
  requires denc_detail::memcpy_scalar<T>
struct denc_traits<T> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = true;
  static constexpr bool need_contiguous = false;
  static void bound_encode(const T&, size_t& p) { p += sizeof(T); }
  template <denc_detail::encode_cursor Out>
  VEXO_DENC_INLINE static void encode(const T& v, Out& p) {
    std::memcpy(p.get_pos_add(sizeof(T)), &v, sizeof(T));
  }
  template <denc_detail::decode_cursor In>
  VEXO_DENC_INLINE static void decode(T& v, In& p) {
    denc_detail::take(p, &v, sizeof(T));
  }
};

template <>
struct denc_traits<bool> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = true;
  static constexpr bool need_contiguous = false;
  static void bound_encode(bool, size_t& p) { p += 1; }
  template <denc_detail::encode_cursor Out>
  static void encode(bool v, Out& p) {
    *p.get_pos_add(1) = v ? 1 : 0;
  }
  template <denc_detail::decode_cursor In>
  static void decode(bool& v, In& p) {
    char c;
    denc_detail::take(p, &c, 1);
    v = c != 0;
  }
};

// ---------------------------------------------------------------------------
// Strings and buffers.

template <typename Traits, typename Alloc>
struct denc_traits<std::basic_string<char, Traits, Alloc>> {
  using string_type = std::basic_string<char, Traits, Alloc>;
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = false;
  static void bound_encode(const string_type& s, size_t& p) { p += sizeof(uint32_t) + s.size(); }
  template <denc_detail::encode_cursor Out>
  static void encode(const string_type& s, Out& p) {
    denc_detail::put_u32(static_cast<uint32_t>(s.size()), p);
    p.append(s.data(), s.size());
  }
  static void decode(string_type& s, buffer::ptr::const_iterator& p) {
    const uint32_t len = denc_detail::get_u32(p);
    const char* bytes = p.get_pos_add(len);  // refused before anything is allocated
    denc_detail::assign_bytes(s, bytes, len);
  }
  template <typename In>
    requires std::same_as<In, denc_detail::list_cursor> ||
             std::same_as<In, denc_detail::piece_cursor>
  static void decode(string_type& s, In& p) {
    const uint32_t len = denc_detail::get_u32(p);
    if constexpr (std::is_same_v<In, denc_detail::piece_cursor>) {
      if (const char* bytes = p.try_take(len)) {
        denc_detail::assign_bytes(s, bytes, len);
        return;
      }
    }
    if (len > p.get_remaining()) [[unlikely]] {
      buffer::throw_end_of_buffer();
    }
    s.resize(len);
    denc_detail::take(p, s.data(), len);
  }
};

// Encode only: decoding needs an owning string.
template <>
struct denc_traits<std::string_view> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = false;
  static void bound_encode(std::string_view s, size_t& p) { p += sizeof(uint32_t) + s.size(); }
  template <denc_detail::encode_cursor Out>
  static void encode(std::string_view s, Out& p) {
    denc_detail::put_u32(static_cast<uint32_t>(s.size()), p);
    p.append(s.data(), s.size());
  }
};

template <>
struct denc_traits<buffer::list> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = false;
  static void bound_encode(const buffer::list& bl, size_t& p) {
    p += sizeof(uint32_t) + bl.length();
  }
  static void encode(const buffer::list& bl, buffer::list::contiguous_appender& p) {
    denc_detail::put_u32(bl.length(), p);
    p.append(bl);
  }
  static void decode(buffer::list& bl, buffer::ptr::const_iterator& p) {
    const uint32_t len = denc_detail::get_u32(p);
    bl.clear();
    if (len > 0) {
      bl.append(p.get_ptr(len));
    }
  }
  static void decode(buffer::list& bl, buffer::list::const_iterator& p) {
    const uint32_t len = denc_detail::get_u32(p);
    if (len > p.get_remaining()) [[unlikely]] {
      buffer::throw_end_of_buffer();
    }
    bl.clear();
    p.copy(len, bl);
  }
};

// A decoded empty pointer has no buffer.
template <>
struct denc_traits<buffer::ptr> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = false;
  static void bound_encode(const buffer::ptr& bp, size_t& p) {
    p += sizeof(uint32_t) + bp.length();
  }
  static void encode(const buffer::ptr& bp, buffer::list::contiguous_appender& p) {
    denc_detail::put_u32(bp.length(), p);
    p.append(bp);
  }
  static void decode(buffer::ptr& bp, buffer::ptr::const_iterator& p) {
    const uint32_t len = denc_detail::get_u32(p);
    bp = len > 0 ? p.get_ptr(len) : buffer::ptr();
  }
  static void decode(buffer::ptr& bp, buffer::list::const_iterator& p) {
    const uint32_t len = denc_detail::get_u32(p);
    if (len > p.get_remaining()) [[unlikely]] {
      buffer::throw_end_of_buffer();
    }
    bp = buffer::ptr();
    p.copy_shallow(len, bp);
  }
};

// ---------------------------------------------------------------------------
// Containers. A container_codec describes how one container kind is laid
// out, over an element policy: denc_ops on the denc path, classic_ops
// (include/encoding.h) when an element type has only classic members. A
// container is a denc type exactly when all its element types are.

namespace denc_detail {

template <typename C, typename = void>
struct container_codec {
  static constexpr bool is_container = false;
};

template <typename C>
concept container = container_codec<C>::is_container;

template <typename C>
concept denc_container = container<C> && container_codec<C>::denc_elements;

// Containers with an element count (sequences, sets and maps), and maps.
template <typename C>
concept counted_container = container<C> && requires { requires container_codec<C>::counted; };
template <typename C>
concept map_container = counted_container<C> && requires { requires container_codec<C>::is_map; };

// Element operations of the denc path.
struct denc_ops {
  template <typename E, typename Out, typename... F>
  static void put(const E& e, Out& out, F... f) {
    ::vexo::denc(e, out, f...);
  }
  template <typename E, typename In>
  static void get(E& e, In& in) {
    ::vexo::denc(e, in);
  }
};

// Flags of a container over element types Es.
template <typename... Es>
struct elements_flags {
  static constexpr bool denc_elements = (denc_supported<Es> && ...);
  static constexpr bool featured = ((denc_supported<Es> && denc_traits<Es>::featured) || ...);
  static constexpr bool bounded = ((denc_supported<Es> && denc_traits<Es>::bounded) && ...);
  static constexpr bool need_contiguous =
      ((denc_supported<Es> && denc_traits<Es>::need_contiguous) || ...);
};

// Bound of n values like e (denc types only).
template <typename E, typename... F>
inline void bound_many(const E& e, size_t n, size_t& p, F... f) {
  size_t one = 0;
  ::vexo::denc(e, one, f...);
  p += one * n;
}

// Bound of a range of values, each on its own unless they are all alike.
template <typename E, typename Range, typename... F>
inline void bound_range(const Range& r, size_t& p, F... f) {
  if constexpr (memcpy_scalar<E>) {
    p += sizeof(E) * r.size();
  } else if constexpr (denc_traits<E>::bounded) {
    if (!r.empty()) {
      bound_many(*r.begin(), r.size(), p, f...);
    }
  } else {
    for (const auto& e : r) {
      ::vexo::denc(e, p, f...);
    }
  }
}

// A crafted count of fixed-width elements is refused before anything is
// allocated for it: count × width must fit in what remains.
template <typename E, typename In>
inline void check_fixed_count(size_t n, const In& in) {
  if (uint64_t{n} * sizeof(E) > in.get_remaining()) [[unlikely]] {
    buffer::throw_end_of_buffer();
  }
}

// vector, deque, list: appended in order.
template <typename C>
struct sequence_codec : elements_flags<typename C::value_type> {
  using E = typename C::value_type;
  static constexpr bool is_container = true;
  static constexpr bool counted = true;
  static constexpr bool bounded = false;
  // One memcpy for the whole run.
  static constexpr bool bulk = memcpy_scalar<E> && requires(C& c) { c.data(); };

  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    p += sizeof(uint32_t);
    bound_range<E>(c, p, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    put_u32(count_of(c), out);
    encode_nohead<Ops>(c, out, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode_nohead(const C& c, Out& out, F... f) {
    if constexpr (bulk) {
      put_bytes(out, c.data(), c.size() * sizeof(E));
    } else {
      for (const auto& e : c) {
        Ops::put(e, out, f...);
      }
    }
  }
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    const uint32_t n = get_u32(in);
    decode_nohead<Ops>(n, c, in);
  }
  template <typename Ops, typename In>
  static void decode_nohead(size_t n, C& c, In& in) {
    c.clear();
    if constexpr (memcpy_scalar<E>) {
      check_fixed_count<E>(n, in);
    }
    if constexpr (bulk) {
      c.resize(n);
      take(in, c.data(), n * sizeof(E));
    } else if constexpr (std::is_same_v<E, bool>) {
      for (size_t i = 0; i < n; ++i) {
        bool b;
        Ops::get(b, in);
        c.push_back(b);
      }
    } else {
      // Grows with the data: nothing is reserved from the count.
      for (size_t i = 0; i < n; ++i) {
        Ops::get(c.emplace_back(), in);
      }
    }
  }
};

template <typename T, typename A>
struct container_codec<std::vector<T, A>> : sequence_codec<std::vector<T, A>> {};

// set, multiset, unordered_set: inserted; a repeated element of a set
// collapses.
template <typename C>
struct set_codec : elements_flags<typename C::value_type> {
  using E = typename C::value_type;
  static constexpr bool is_container = true;
  static constexpr bool counted = true;
  static constexpr bool bounded = false;

  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    p += sizeof(uint32_t);
    bound_range<E>(c, p, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    put_u32(count_of(c), out);
    encode_nohead<Ops>(c, out, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode_nohead(const C& c, Out& out, F... f) {
    for (const auto& e : c) {
      Ops::put(e, out, f...);
    }
  }
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    const uint32_t n = get_u32(in);
    decode_nohead<Ops>(n, c, in);
  }
  template <typename Ops, typename In>
  static void decode_nohead(size_t n, C& c, In& in) {
    c.clear();
    if constexpr (memcpy_scalar<E>) {
      check_fixed_count<E>(n, in);
    }
    for (size_t i = 0; i < n; ++i) {
      E e{};
      Ops::get(e, in);
      c.emplace_hint(c.end(), std::move(e));
    }
  }
};

// map, multimap, unordered_map: the key is decoded, then the value into
// that key's slot; a repeated key of a map keeps the value read last.
template <typename C>
struct map_codec : elements_flags<typename C::key_type, typename C::mapped_type> {
  using K = typename C::key_type;
  using V = typename C::mapped_type;
  static constexpr bool is_container = true;
  static constexpr bool counted = true;
  static constexpr bool is_map = true;
  static constexpr bool bounded = false;

  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    p += sizeof(uint32_t);
    if constexpr (denc_traits<K>::bounded && denc_traits<V>::bounded) {
      if (!c.empty()) {
        bound_many(c.begin()->first, c.size(), p, f...);
        bound_many(c.begin()->second, c.size(), p, f...);
      }
    } else {
      for (const auto& [k, v] : c) {
        ::vexo::denc(k, p, f...);
        ::vexo::denc(v, p, f...);
      }
    }
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    put_u32(count_of(c), out);
    encode_nohead<Ops>(c, out, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode_nohead(const C& c, Out& out, F... f) {
    for (const auto& [k, v] : c) {
      Ops::put(k, out, f...);
      Ops::put(v, out, f...);
    }
  }
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    const uint32_t n = get_u32(in);
    decode_nohead<Ops>(n, c, in);
  }
  template <typename Ops, typename In>
  static void decode_nohead(size_t n, C& c, In& in) {
    c.clear();
    decode_entries<Ops>(n, c, in);
  }
  // Adds the entries to what c holds.
  template <typename Ops, typename In>
  static void decode_noclear(C& c, In& in) {
    const uint32_t n = get_u32(in);
    decode_entries<Ops>(n, c, in);
  }
  template <typename Ops, typename In>
  static void decode_entries(size_t n, C& c, In& in) {
    if constexpr (memcpy_scalar<K> && memcpy_scalar<V>) {
      if (uint64_t{n} * (sizeof(K) + sizeof(V)) > in.get_remaining()) [[unlikely]] {
        buffer::throw_end_of_buffer();
      }
    }
    for (size_t i = 0; i < n; ++i) {
      K k{};
      Ops::get(k, in);
      if constexpr (requires { c.try_emplace(c.end(), std::move(k)); }) {
        Ops::get(c.try_emplace(c.end(), std::move(k))->second, in);
      } else {
        Ops::get(c.emplace_hint(c.end(), std::piecewise_construct,
                                std::forward_as_tuple(std::move(k)), std::forward_as_tuple())
                     ->second,
                 in);
      }
    }
  }
};

template <typename A, typename B>
struct container_codec<std::pair<A, B>> : elements_flags<A, B> {
  using C = std::pair<A, B>;
  static constexpr bool is_container = true;
  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    ::vexo::denc(c.first, p, f...);
    ::vexo::denc(c.second, p, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    Ops::put(c.first, out, f...);
    Ops::put(c.second, out, f...);
  }
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    Ops::get(c.first, in);
    Ops::get(c.second, in);
  }
};

template <typename... Ts>
struct container_codec<std::tuple<Ts...>> : elements_flags<Ts...> {
  using C = std::tuple<Ts...>;
  static constexpr bool is_container = true;
  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    std::apply([&](const auto&... e) { (::vexo::denc(e, p, f...), ...); }, c);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    std::apply([&](const auto&... e) { (Ops::put(e, out, f...), ...); }, c);
  }
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    std::apply([&](auto&... e) { (Ops::get(e, in), ...); }, c);
  }
};

template <typename T>
struct container_codec<std::optional<T>> : elements_flags<T> {
  using C = std::optional<T>;
  static constexpr bool is_container = true;
  static constexpr bool bounded = false;
  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    p += 1;
    if (c) {
      ::vexo::denc(*c, p, f...);
    }
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    const uint8_t present = c ? 1 : 0;
    put_bytes(out, &present, 1);
    if (c) {
      Ops::put(*c, out, f...);
    }
  }
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    uint8_t present;
    take(in, &present, 1);
    if (present != 0) {
      Ops::get(c.emplace(), in);
    } else {
      c.reset();
    }
  }
};

template <typename T, size_t N>
struct container_codec<std::array<T, N>> : elements_flags<T> {
  using C = std::array<T, N>;
  static constexpr bool is_container = true;
  template <typename... F>
  static void bound(const C& c, size_t& p, F... f) {
    bound_range<T>(c, p, f...);
  }
  template <typename Ops, typename Out, typename... F>
  static void encode(const C& c, Out& out, F... f) {
    if constexpr (memcpy_scalar<T>) {
      put_bytes(out, c.data(), sizeof(T) * N);
    } else {
      for (const auto& e : c) {
        Ops::put(e, out, f...);
      }
    }
  }
  // Fixed-width elements are all there or none is touched.
  template <typename Ops, typename In>
  static void decode(C& c, In& in) {
    if constexpr (memcpy_scalar<T>) {
      get_bytes(in, c.data(), sizeof(T) * N);
    } else {
      for (auto& e : c) {
        Ops::get(e, in);
      }
    }
  }
};

}  // namespace denc_detail

template <typename C>
  requires denc_detail::denc_container<C>
struct denc_traits<C> {
  using codec = denc_detail::container_codec<C>;
  using ops = denc_detail::denc_ops;
  static constexpr bool supported = true;
  static constexpr bool featured = codec::featured;
  static constexpr bool bounded = codec::bounded;
  static constexpr bool need_contiguous = codec::need_contiguous;
  template <typename... F>
  static void bound_encode(const C& c, size_t& p, F... f) {
    codec::bound(c, p, f...);
  }
  template <typename... F>
  static void encode(const C& c, buffer::list::contiguous_appender& p, F... f) {
    denc_detail::fast_appender fa(p);
    codec::template encode<ops>(c, fa, f...);
    fa.sync();
  }
  template <typename... F>
  static void encode(const C& c, denc_detail::fast_appender& p, F... f) {
    codec::template encode<ops>(c, p, f...);
  }
  static void decode(C& c, buffer::ptr::const_iterator& p) { codec::template decode<ops>(c, p); }
  static void decode(C& c, buffer::list::const_iterator& p) {
    denc_detail::read_pieces(p, [&c](auto& pc) { codec::template decode<ops>(c, pc); });
  }
  static void decode(C& c, denc_detail::piece_cursor& p) { codec::template decode<ops>(c, p); }
};

// ---------------------------------------------------------------------------
// Bare field lists: T::denc_members(v, field) calls field(v.member) for each
// member in order.

namespace denc_detail {
struct members_probe {
  template <typename X>
  void operator()(X&) const;
};
template <typename T>
concept has_denc_members = requires(T& v, const T& cv) {
  T::denc_members(v, members_probe{});
  T::denc_members(cv, members_probe{});
};
}  // namespace denc_detail

template <typename T>
  requires denc_detail::has_denc_members<T>
struct denc_traits<T> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = false;
  static void bound_encode(const T& v, size_t& p) {
    T::denc_members(v, [&p](const auto& m) { ::vexo::denc(m, p); });
  }
  static void encode(const T& v, buffer::list::contiguous_appender& p) {
    denc_detail::fast_appender fa(p);
    encode(v, fa);
    fa.sync();
  }
  static void encode(const T& v, denc_detail::fast_appender& p) {
    T::denc_members(v, [&p](const auto& m) { ::vexo::denc(m, p); });
  }
  static void decode(T& v, buffer::ptr::const_iterator& p) {
    T::denc_members(v, [&p](auto& m) { ::vexo::denc(m, p); });
  }
  static void decode(T& v, buffer::list::const_iterator& p) {
    denc_detail::read_pieces(p, [&v](auto& pc) { decode(v, pc); });
  }
  static void decode(T& v, denc_detail::piece_cursor& p) {
    T::denc_members(v, [&p](auto& m) { ::vexo::denc(m, p); });
  }
};

// ---------------------------------------------------------------------------
// The denc envelope. DENC_START declares struct_v and struct_compat: while
// decoding they hold what the record says, otherwise the version written.
//
// Each DENC type gets the static members _denc_start and _denc_finish, one
// per cursor, whose signatures name the type in the failure texts, e.g.
//   "static void osd_reqid_t::_denc_finish(vexo::buffer::v15_2_0::ptr::const_iterator&, char**, uint32_t*)"
// The piecewise decoders report through the contiguous ones, so both paths
// fail with the same text.

namespace denc_detail {

using start_fn = void (*)(ptr_cursor&, __u8*, __u8*, char**, uint32_t*);
using finish_fn = void (*)(ptr_cursor&, char**, uint32_t*);

// Re-run the check of the contiguous _denc_start or _denc_finish so that it
// throws its own text (common/encoding.cc).
[[noreturn, gnu::cold]] void report_start(start_fn start, uint8_t v, uint8_t struct_v,
                                          uint8_t struct_compat);
[[noreturn, gnu::cold]] void report_finish(finish_fn finish);

inline void start_bound(size_t& p) {
  p += 6;
}
// The length slot's address goes to *start_pos, the body's logical offset
// to *struct_len.
inline void start_encode(fast_appender& p, const __u8* struct_v, const __u8* struct_compat,
                         char** start_pos, uint32_t* struct_len) {
  char* header = p.get_pos_add(6);
  header[0] = static_cast<char>(*struct_v);
  header[1] = static_cast<char>(*struct_compat);
  *start_pos = header + 2;
  *struct_len = static_cast<uint32_t>(p.get_logical_offset());
}
inline void finish_encode(fast_appender& p, char** start_pos, const uint32_t* struct_len) {
  const uint32_t len = static_cast<uint32_t>(p.get_logical_offset()) - *struct_len;
  std::memcpy(*start_pos, &len, sizeof(len));
}
// `where` names the caller (its _denc_start) in the version text.
inline void start_decode(ptr_cursor& p, __u8* struct_v, __u8* struct_compat, char** start_pos,
                         uint32_t* struct_len,
                         std::source_location where = std::source_location::current()) {
  const uint8_t mine = *struct_v;
  const char* vc = p.get_pos_add(2);
  *struct_v = static_cast<uint8_t>(vc[0]);
  *struct_compat = static_cast<uint8_t>(vc[1]);
  if (*struct_compat > mine) [[unlikely]] {
    throw_version_mismatch(where.function_name(), mine, *struct_v, *struct_compat);
  }
  std::memcpy(struct_len, p.get_pos_add(sizeof(uint32_t)), sizeof(uint32_t));
  *start_pos = const_cast<char*>(p.get_pos());
}
// Skips what the body did not read. A body overrun is reported with the
// caller's (_denc_finish's) signature alone; a length beyond the data shows
// up as end_of_buffer.
inline void finish_decode(ptr_cursor& p, char** start_pos, const uint32_t* struct_len,
                          std::source_location where = std::source_location::current()) {
  const auto consumed = static_cast<size_t>(p.get_pos() - *start_pos);
  if (consumed > *struct_len) [[unlikely]] {
    throw_malformed(where.function_name());
  }
  p += *struct_len - consumed;
}
// Piecewise, the body's start offset travels in *start_pos.
inline void start_decode(piece_cursor& p, __u8* struct_v, __u8* struct_compat, char** start_pos,
                         uint32_t* struct_len, start_fn report) {
  const uint8_t mine = *struct_v;
  char vc[2];
  p.copy(2, vc);
  *struct_v = static_cast<uint8_t>(vc[0]);
  *struct_compat = static_cast<uint8_t>(vc[1]);
  if (*struct_compat > mine) [[unlikely]] {
    report_start(report, mine, *struct_v, *struct_compat);
  }
  p.copy(sizeof(uint32_t), struct_len);
  *start_pos = reinterpret_cast<char*>(static_cast<uintptr_t>(p.get_off()));
}
inline void finish_decode(piece_cursor& p, char** start_pos, const uint32_t* struct_len,
                          finish_fn report) {
  const auto start = static_cast<unsigned>(reinterpret_cast<uintptr_t>(*start_pos));
  const unsigned consumed = p.get_off() - start;
  if (consumed > *struct_len) [[unlikely]] {
    report_finish(report);
  }
  p.skip(*struct_len - consumed);
}

// DENC types are found through this hidden friend.
template <typename T>
concept has_denc_fields = requires(T* t) { vexo_denc_featured(t); };

}  // namespace denc_detail

template <typename T>
  requires denc_detail::has_denc_fields<T>
struct denc_traits<T> {
  static constexpr bool supported = true;
  static constexpr bool featured = vexo_denc_featured(static_cast<T*>(nullptr));
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = false;
  template <typename... F>
  static void bound_encode(const T& v, size_t& p, F... f) {
    T::_denc_fields(v, p, f...);
  }
  template <typename... F>
  static void encode(const T& v, buffer::list::contiguous_appender& p, F... f) {
    denc_detail::fast_appender fa(p);
    T::_denc_fields(v, fa, f...);
    fa.sync();
  }
  template <typename... F>
  static void encode(const T& v, denc_detail::fast_appender& p, F... f) {
    T::_denc_fields(v, p, f...);
  }
  // Inlined down to the field list, so that the cursor stays in registers
  // while fields are stored.
  VEXO_DENC_INLINE static void decode(T& v, buffer::ptr::const_iterator& p) { fields(v, p); }
  static void decode(T& v, buffer::list::const_iterator& p) {
    denc_detail::read_pieces(p, [&v](auto& pc) { fields(v, pc); });
  }
  VEXO_DENC_INLINE static void decode(T& v, denc_detail::piece_cursor& p) { fields(v, p); }

 private:
  template <typename In>
  VEXO_DENC_INLINE static void fields(T& v, In& p) {
    if constexpr (featured) {
      T::_denc_fields(v, p, uint64_t{0});
    } else {
      T::_denc_fields(v, p);
    }
  }
};

}  // namespace vexo

// The members behind DENC and DENC_FEATURED. The _denc_start and
// _denc_finish overloads must stay plain (non-template) static members
// spelled exactly so: their signatures are the failure texts.
#define VEXO_DENC_MEMBERS_(Type, featured_)                                                     \
  template <typename, typename>                                                                 \
  friend struct ::vexo::denc_traits;                                                            \
  friend constexpr bool vexo_denc_featured(Type*) { return featured_; }                         \
  static void _denc_start(size_t& p, __u8*, __u8*, char**, uint32_t*) {                         \
    ::vexo::denc_detail::start_bound(p);                                                        \
  }                                                                                             \
  static void _denc_start(::vexo::denc_detail::fast_appender& p, __u8* struct_v,                \
                          __u8* struct_compat, char** start_pos, uint32_t* struct_len) {        \
    ::vexo::denc_detail::start_encode(p, struct_v, struct_compat, start_pos, struct_len);       \
  }                                                                                             \
  static void _denc_start(::vexo::buffer::ptr::const_iterator& p, __u8* struct_v,               \
                          __u8* struct_compat, char** start_pos, uint32_t* struct_len) {        \
    ::vexo::denc_detail::start_decode(p, struct_v, struct_compat, start_pos, struct_len);       \
  }                                                                                             \
  static void _denc_start(::vexo::denc_detail::piece_cursor& p, __u8* struct_v,                 \
                          __u8* struct_compat, char** start_pos, uint32_t* struct_len) {        \
    ::vexo::denc_detail::start_decode(p, struct_v, struct_compat, start_pos, struct_len,        \
                                      &Type::_denc_start);                                      \
  }                                                                                             \
  static void _denc_finish(size_t&, char**, uint32_t*) {}                                       \
  static void _denc_finish(::vexo::denc_detail::fast_appender& p, char** start_pos,             \
                           uint32_t* struct_len) {                                              \
    ::vexo::denc_detail::finish_encode(p, start_pos, struct_len);                               \
  }                                                                                             \
  static void _denc_finish(::vexo::buffer::ptr::const_iterator& p, char** start_pos,            \
                           uint32_t* struct_len) {                                              \
    ::vexo::denc_detail::finish_decode(p, start_pos, struct_len);                               \
  }                                                                                             \
  static void _denc_finish(::vexo::denc_detail::piece_cursor& p, char** start_pos,              \
                           uint32_t* struct_len) {                                              \
    ::vexo::denc_detail::finish_decode(p, start_pos, struct_len, &Type::_denc_finish);          \
  }

// Inside the class of Type:
//   DENC(Type, v, p) {
//     DENC_START(2, 1, p);
//     vexo::denc(v.a, p);
//     if (struct_v >= 2) vexo::denc(v.b, p);
//     DENC_FINISH(p);
//   }
// `v` is the value (const while encoding), `p` the cursor. Fields added in
// a later version go at the end of the body.
#define DENC(Type, v, p)                                  \
  VEXO_DENC_MEMBERS_(Type, false)                         \
  template <typename DencSelf, typename DencCursor>       \
  VEXO_DENC_INLINE static void _denc_fields(DencSelf& v, DencCursor& p)

// As DENC, with the feature word `f` (0 while decoding).
#define DENC_FEATURED(Type, v, p, f)                      \
  VEXO_DENC_MEMBERS_(Type, true)                          \
  template <typename DencSelf, typename DencCursor>       \
  VEXO_DENC_INLINE static void _denc_fields(DencSelf& v, DencCursor& p, uint64_t f)

#define DENC_START(v, compat, p)                                                      \
  __u8 struct_v = (v);                                                                \
  __u8 struct_compat = (compat);                                                      \
  char* _denc_start_pos = nullptr;                                                    \
  uint32_t _denc_struct_len = 0;                                                      \
  _denc_start(p, &struct_v, &struct_compat, &_denc_start_pos, &_denc_struct_len)

#define DENC_FINISH(p) _denc_finish(p, &_denc_start_pos, &_denc_struct_len)

namespace vexo {

// ---------------------------------------------------------------------------
// Top-level denc encode and decode against a whole list.

namespace denc_detail {

// Gives the list room for len more contiguous bytes. A list being filled
// grows by chunks like its own appends (at least len, up to 256 KiB), so
// that a run of small records shares buffers; an empty list gets exactly
// len.
void make_room(buffer::list& bl, size_t len);

// The field list of one value and everything it calls inlined here, with
// the position in a register.
template <typename T, typename... F>
[[gnu::flatten]] void encode_in_place(const T& v, appender_t& appender, F... f) {
  fast_appender fa(appender);
  ::vexo::denc(v, fa, f...);
  fa.sync();
}

// Computes the bound, reserves once, encodes in place. Nothing is reserved
// for a value that encodes to nothing, so an empty list is never asked
// for 0 bytes.
template <typename T, typename... F>
inline void encode_top(const T& v, buffer::list& bl, F... f) {
  if constexpr (memcpy_scalar<T>) {
    bl.append(reinterpret_cast<const char*>(&v), sizeof(T));
  } else if constexpr (std::is_same_v<T, bool>) {
    bl.append(static_cast<char>(v ? 1 : 0));
  } else {
    size_t len = 0;
    ::vexo::denc(v, len, f...);
    if (len == 0) {
      return;
    }
    if (bl.get_append_buffer_unused_tail_length() < len) {
      make_room(bl, len);
    }
    auto appender = bl.get_contiguous_appender(len);
    encode_in_place(v, appender, f...);
  }
}

// Decodes v from the bytes of `last` from `start` on; answers how many it
// read. Takes no list cursor, so that the caller's may stay in registers
// whether or not this is inlined.
template <typename T>
inline unsigned decode_span(T& v, const buffer::ptr& last, unsigned start) {
  ptr_cursor cp(&last, start, false);
  denc_traits<T>::decode(v, cp);
  return static_cast<unsigned>(cp.get_offset() - start);
}

// The cursor is in the list's last segment: decode from that segment
// itself, then move the list cursor without walking the list.
template <typename T>
[[gnu::always_inline]] inline void decode_in_last(T& v, list_cursor& p, unsigned remaining) {
  const buffer::list& bl = p.get_bl();
  const buffer::ptr& last = bl.back();
  const unsigned start = last.length() - remaining;
  const unsigned used = decode_span(v, last, start);
  if (start + used < last.length()) {
    p = list_cursor(&bl, p.get_off() + used, bl.buffers().tail_hook(), start + used);
  } else {
    p = list_cursor(&bl, p.get_off() + used, bl.buffers().end_hook(), 0);
  }
}

// Decodes from a new buffer holding the remainder (copy_shallow).
template <typename T>
[[gnu::noinline]] void decode_copied(T& v, list_cursor& p, unsigned remaining) {
  buffer::ptr whole;
  list_cursor t = p;
  t.copy_shallow(remaining, whole);
  ptr_cursor cp(&whole, 0, false);
  denc_traits<T>::decode(v, cp);
  p += static_cast<unsigned>(cp.get_offset());
}

// Decodes from a pointer over the remaining bytes: a view when they lie in
// one segment, else a copy.
template <typename T>
void decode_contiguous(T& v, list_cursor& p, unsigned remaining) {
  if (remaining == 0) [[unlikely]] {
    buffer::throw_end_of_buffer();
  }
  if (remaining <= p.get_bl().back().length()) {
    decode_in_last(v, p, remaining);
  } else {
    list_cursor t = p;
    decode_copied(v, t, remaining);
    p = t;
  }
}

// Decodes field by field unless the cursor is in the raw buffer of the
// last segment; answers whether it did.
template <typename T>
inline bool decode_piecewise(T& v, list_cursor& p, const buffer::ptr& last) {
  using traits = denc_traits<T>;
  if constexpr (requires(piece_cursor& pc) { traits::decode(v, pc); }) {
    // The view of the current segment tells whether it is the last
    // segment's raw buffer.
    piece_place place;
    piece_cursor pc(p, place);
    if (pc.in_raw(last.get_raw())) {
      return false;
    }
    traits::decode(v, pc);
    pc.sync();
  } else {
    if (p.is_pointing_same_raw(last)) {
      return false;
    }
    traits::decode(v, p);
  }
  return true;
}

// No page is larger: remainders beyond it need not look up the page size.
inline constexpr unsigned max_page_size = 1u << 16;

// The cursor is not in the last segment: piecewise beyond a page unless the
// cursor is in the last segment's raw buffer, else from a copy.
template <typename T>
[[gnu::noinline, gnu::flatten]] void decode_elsewhere(T& v, list_cursor& p, unsigned remaining) {
  if ((remaining <= max_page_size && remaining <= uint32_t{vexo::_page_size}) ||
      !decode_piecewise(v, p, p.get_bl().back())) {
    decode_copied(v, p, remaining);
  }
}

// The contiguous path when the type needs it, when the cursor is in the
// raw buffer of the last segment or when at most a page remains; otherwise
// field by field from the list, so that a large fragmented remainder is
// never copied whole.
template <typename T>
VEXO_DENC_INLINE void decode_top(T& v, list_cursor& p) {
  using traits = denc_traits<T>;
  if constexpr (memcpy_scalar<T> || std::is_same_v<T, bool> || is_string<T>) {
    traits::decode(v, p);
  } else if constexpr (traits::need_contiguous) {
    decode_contiguous(v, p, p.get_remaining());
  } else {
    const unsigned remaining = p.get_remaining();
    if (remaining == 0) [[unlikely]] {
      buffer::throw_end_of_buffer();
    }
    if (remaining <= p.get_bl().back().length()) [[likely]] {
      decode_in_last(v, p, remaining);
    } else {
      // Through a copy, so that the caller's cursor never has its address
      // taken and may live in registers.
      list_cursor t = p;
      decode_elsewhere(v, t, remaining);
      p = t;
    }
  }
}

}  // namespace denc_detail

}  // namespace vexo
