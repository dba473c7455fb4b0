// Encoding and decoding records: the entry points of both paths.
//
//   vexo::encode(value, bl[, features])  appends value's encoding to bl
//   vexo::decode(value, it)              reads one value at `it` and advances it
//
// A type is encodable when it is a denc type (include/denc.h, which also
// gives the byte layout of every field kind), a container of encodable
// types (list, deque, set, map and the unordered kinds need
// include/encoding_containers.h), or when it has the classic members
//   void encode(vexo::bufferlist& bl) const;                     and/or
//   void encode(vexo::bufferlist& bl, uint64_t features) const;
//   void decode(vexo::bufferlist::const_iterator& p);
// Denc types encode with one reservation and decode from one contiguous
// pointer when that costs no large copy. After a decode that threw, the
// target may be partly filled and the iterator's position is unspecified.
//
// Encoders that must talk to older peers take the 64-bit feature word and
// pass it on to nested encoders; decoders never take one and follow
// struct_v. A type whose encoding needs the feature word does not compile
// without one.
//
// A classic record with an envelope:
//
//   void foo_t::encode(vexo::bufferlist& bl) const {
//     auto env = vexo::encode_start(2, 1, bl);
//     vexo::encode(a, bl);
//     vexo::encode(b, bl);          // since v2
//     vexo::encode_finish(env, bl);
//   }
//   void foo_t::decode(vexo::bufferlist::const_iterator& p) {
//     auto env = vexo::decode_start(2, p);
//     vexo::decode(a, p);
//     if (env.struct_v >= 2) vexo::decode(b, p);
//     vexo::decode_finish(env, p);
//   }
//
// The failure texts of decode_start and decode_finish name the calling
// function by its full signature, e.g.
//   "Decoder at 'void foo_t::decode(vexo::buffer::v15_2_0::list::const_iterator&)' v=2 cannot decode v=4 minimal_decoder=3"
//   "void foo_t::decode(vexo::buffer::v15_2_0::list::const_iterator&) decode past end of struct encoding"
#pragma once

#include <cstdint>
#include <cstring>
#include <source_location>
#include <string_view>

#include "include/denc.h"

namespace vexo {

namespace denc_detail {

template <typename T>
concept classic_plain_encoder = requires(const T& v, buffer::list& bl) { v.encode(bl); };
template <typename T>
concept classic_featured_encoder =
    requires(const T& v, buffer::list& bl, uint64_t f) { v.encode(bl, f); };
template <typename T>
concept classic_decoder = requires(T& v, list_cursor& p) { v.decode(p); };

// Element operations of containers whose element types are not all denc
// types.
struct classic_ops;

}  // namespace denc_detail

template <typename T>
concept encodable = denc_supported<T> || denc_detail::container<T> ||
                    denc_detail::classic_plain_encoder<T> ||
                    denc_detail::classic_featured_encoder<T>;

template <typename T>
concept decodable =
    denc_supported<T> || denc_detail::container<T> || denc_detail::classic_decoder<T>;

// Types whose encoding cannot do without the feature word.
template <typename T>
concept needs_feature_word =
    (denc_supported<T> && denc_traits<T>::featured) ||
    (denc_detail::container<T> && denc_detail::container_codec<T>::featured) ||
    (denc_detail::classic_featured_encoder<T> && !denc_detail::classic_plain_encoder<T>);

template <typename T, typename... F>
  requires encodable<T> && (sizeof...(F) == 1 || (sizeof...(F) == 0 && !needs_feature_word<T>))
inline void encode(const T& v, buffer::list& bl, F... features) {
  if constexpr (denc_supported<T>) {
    denc_detail::encode_top(v, bl, features...);
  } else if constexpr (denc_detail::container<T>) {
    denc_detail::container_codec<T>::template encode<denc_detail::classic_ops>(v, bl,
                                                                               features...);
  } else if constexpr (sizeof...(F) == 1 && denc_detail::classic_featured_encoder<T>) {
    v.encode(bl, static_cast<uint64_t>(features)...);
  } else {
    v.encode(bl);
  }
}

// A NUL-terminated text, as a string.
inline void encode(const char* s, buffer::list& bl) {
  encode(std::string_view(s), bl);
}

template <typename T>
  requires decodable<T>
inline void decode(T& v, buffer::list::const_iterator& p) {
  if constexpr (denc_supported<T>) {
    denc_detail::decode_top(v, p);
  } else if constexpr (denc_detail::container<T>) {
    denc_detail::container_codec<T>::template decode<denc_detail::classic_ops>(v, p);
  } else {
    v.decode(p);
  }
}

// A denc type from contiguous bytes.
template <typename T>
  requires denc_supported<T>
inline void decode(T& v, buffer::ptr::const_iterator& p) {
  denc_traits<T>::decode(v, p);
}

namespace denc_detail {

struct classic_ops {
  template <typename E, typename... F>
  static void put(const E& e, buffer::list& bl, F... f) {
    ::vexo::encode(e, bl, f...);
  }
  template <typename E>
  static void get(E& e, list_cursor& p) {
    ::vexo::decode(e, p);
  }
};

}  // namespace denc_detail

// The elements of c without their count; the record carries the count
// elsewhere.
template <typename C, typename... F>
  requires denc_detail::counted_container<C> && (sizeof...(F) <= 1)
inline void encode_nohead(const C& c, buffer::list& bl, F... features) {
  denc_detail::container_codec<C>::template encode_nohead<denc_detail::classic_ops>(c, bl,
                                                                                   features...);
}

// Clears c, then reads n elements. Fixed-width elements are read in one
// copy, after checking that n of them are there.
template <typename C>
  requires denc_detail::counted_container<C>
inline void decode_nohead(size_t n, C& c, buffer::list::const_iterator& p) {
  using codec = denc_detail::container_codec<C>;
  if constexpr (codec::denc_elements) {
    denc_detail::read_pieces(
        p, [&](auto& pc) { codec::template decode_nohead<denc_detail::denc_ops>(n, c, pc); });
  } else {
    codec::template decode_nohead<denc_detail::classic_ops>(n, c, p);
  }
}

// Reads a map's entries into what m already holds; a key read again keeps
// the value read last.
template <typename M>
  requires denc_detail::map_container<M>
inline void decode_noclear(M& m, buffer::list::const_iterator& p) {
  using codec = denc_detail::container_codec<M>;
  if constexpr (codec::denc_elements) {
    denc_detail::read_pieces(
        p, [&](auto& pc) { codec::template decode_noclear<denc_detail::denc_ops>(m, pc); });
  } else {
    codec::template decode_noclear<denc_detail::classic_ops>(m, p);
  }
}

// ---------------------------------------------------------------------------
// The classic envelope.

// What encode_finish needs: where the 6 header bytes are and where the body
// starts. The header stays valid while the list keeps its buffers.
struct encode_envelope_t {
  char* header;
  unsigned body_start;
  uint8_t struct_v;
  uint8_t struct_compat;
};

// Reserves the header with append_hole(6).
[[nodiscard]] inline encode_envelope_t encode_start(uint8_t v, uint8_t compat, buffer::list& bl) {
  auto hole = bl.append_hole(6);
  return {hole.c_str(), bl.length(), v, compat};
}

// Fills the header: struct_v, struct_compat and the body length.
inline void encode_finish(const encode_envelope_t& env, buffer::list& bl) {
  const uint32_t len = bl.length() - env.body_start;
  env.header[0] = static_cast<char>(env.struct_v);
  env.header[1] = static_cast<char>(env.struct_compat);
  std::memcpy(env.header + 2, &len, sizeof(len));
}

struct decode_envelope_t {
  uint8_t struct_v = 0;
  // 0 when the record has none (decode_start_legacy).
  uint8_t struct_compat = 0;
  uint32_t struct_len = 0;
  // Offset in the list where the body ends, when the record has a length.
  unsigned end = 0;
  bool has_end = false;
};

namespace denc_detail {
template <typename T>
inline T get_scalar(list_cursor& p) {
  T v;
  p.copy(sizeof(T), reinterpret_cast<char*>(&v));
  return v;
}
}  // namespace denc_detail

// Reads the header of a record for a decoder of version v. Refuses a record
// whose struct_compat is above v, and a struct_len beyond the data.
[[nodiscard]] inline decode_envelope_t decode_start(
    unsigned v, buffer::list::const_iterator& p,
    std::source_location where = std::source_location::current()) {
  decode_envelope_t env;
  env.struct_v = denc_detail::get_scalar<uint8_t>(p);
  env.struct_compat = denc_detail::get_scalar<uint8_t>(p);
  if (env.struct_compat > v) [[unlikely]] {
    denc_detail::throw_version_mismatch(where.function_name(), v, env.struct_v,
                                        env.struct_compat);
  }
  env.struct_len = denc_detail::get_scalar<uint32_t>(p);
  if (env.struct_len > p.get_remaining()) [[unlikely]] {
    denc_detail::throw_past_end(where.function_name());
  }
  env.end = p.get_off() + env.struct_len;
  env.has_end = true;
  return env;
}

// For records whose early versions lacked parts of the header:
// struct_compat is there only from struct_v >= compatv, struct_len only
// from struct_v >= lenv. Without a length, decode_finish skips nothing.
[[nodiscard]] inline decode_envelope_t decode_start_legacy(
    unsigned v, unsigned compatv, unsigned lenv, buffer::list::const_iterator& p,
    std::source_location where = std::source_location::current()) {
  decode_envelope_t env;
  env.struct_v = denc_detail::get_scalar<uint8_t>(p);
  if (env.struct_v >= compatv) {
    env.struct_compat = denc_detail::get_scalar<uint8_t>(p);
    if (env.struct_compat > v) [[unlikely]] {
      denc_detail::throw_version_mismatch(where.function_name(), v, env.struct_v,
                                          env.struct_compat);
    }
  }
  if (env.struct_v >= lenv) {
    env.struct_len = denc_detail::get_scalar<uint32_t>(p);
    if (env.struct_len > p.get_remaining()) [[unlikely]] {
      denc_detail::throw_past_end(where.function_name());
    }
    env.end = p.get_off() + env.struct_len;
    env.has_end = true;
  }
  return env;
}

// Refuses a body that was read beyond its length; skips the fields a newer
// encoder added, so the next record in the list decodes.
inline void decode_finish(const decode_envelope_t& env, buffer::list::const_iterator& p,
                          std::source_location where = std::source_location::current()) {
  if (!env.has_end) {
    return;
  }
  const unsigned off = p.get_off();
  if (off > env.end) [[unlikely]] {
    denc_detail::throw_past_end(where.function_name());
  }
  if (off < env.end) {
    p += env.end - off;
  }
}

}  // namespace vexo
