// Checks every denc type should pass over its sample values: the size bound
// covers the encoding, and the three input layouts a decoder meets give the
// same value and leave the cursor at the same offset.
//
//   contiguous   one buffer (decoded from a view of it)
//   fragmented   segments of a few bytes, less than a page in all (decoded
//                from a copy made contiguous)
//   large        the same segments followed by more than a page of further
//                segments (decoded field by field from the list)
//
// Usage:
//   EXPECT_TRUE(vexo::test::denc_round_trip(value));
//   vexo::test::check_denc_samples<utime_t>();   // T::generate_test_instances
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "common/page.h"
#include "include/encoding.h"

namespace vexo::test {

// The list's bytes in order.
inline std::string bytes_of(const bufferlist& bl) {
  std::string out;
  for (const auto& node : bl.buffers()) {
    out.append(node.c_str(), node.length());
  }
  return out;
}

// Lower-case hex, bytes separated by blanks: "ac 02".
inline std::string hex_of(const bufferlist& bl) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes_of(bl)) {
    if (!out.empty()) {
      out += ' ';
    }
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// `bytes` as a list of segments of `seg` bytes, each in its own buffer.
inline bufferlist segmented(const std::string& bytes, unsigned seg) {
  bufferlist bl;
  for (size_t off = 0; off < bytes.size(); off += seg) {
    const auto n = static_cast<unsigned>(std::min<size_t>(seg, bytes.size() - off));
    bl.append(bufferptr(bytes.data() + off, n));
  }
  return bl;
}

enum class input_layout { contiguous, fragmented, large };

inline const char* layout_name(input_layout l) {
  switch (l) {
    case input_layout::contiguous:
      return "contiguous";
    case input_layout::fragmented:
      return "fragmented";
    case input_layout::large:
      return "large fragmented";
  }
  return "?";
}

// `bytes` laid out as `l`; the value's bytes come first.
inline bufferlist layout_of(const std::string& bytes, input_layout l) {
  switch (l) {
    case input_layout::contiguous: {
      bufferlist bl;
      bl.append(bufferptr(bytes.data(), static_cast<unsigned>(bytes.size())));
      return bl;
    }
    case input_layout::fragmented:
      return segmented(bytes, 3);
    case input_layout::large: {
      bufferlist bl = segmented(bytes, 3);
      bl.append(segmented(std::string(2 * vexo::_page_size + 17, '\xee'), 509));
      return bl;
    }
  }
  return {};
}

// Encodes v (with the feature word when given), checks the bound and that
// each layout decodes to a value that encodes to the same bytes (and
// compares equal, when T compares) with the cursor right after it.
template <typename T, typename... F>
  requires(denc_supported<T>)
::testing::AssertionResult denc_round_trip(const T& v, F... features) {
  size_t bound = 0;
  vexo::denc(v, bound, features...);
  bufferlist bl;
  vexo::encode(v, bl, features...);
  if (bl.length() > bound) {
    return ::testing::AssertionFailure()
           << "bound_encode gave " << bound << " for " << bl.length() << " encoded bytes";
  }
  const std::string bytes = bytes_of(bl);
  for (input_layout l :
       {input_layout::contiguous, input_layout::fragmented, input_layout::large}) {
    const bufferlist in = layout_of(bytes, l);
    T out{};
    auto it = in.cbegin();
    vexo::decode(out, it);
    if (it.get_off() != bytes.size()) {
      return ::testing::AssertionFailure() << layout_name(l) << ": decoding ended at "
                                           << it.get_off() << " of " << bytes.size();
    }
    bufferlist again;
    vexo::encode(out, again, features...);
    if (bytes_of(again) != bytes) {
      return ::testing::AssertionFailure()
             << layout_name(l) << ": the decoded value encodes differently";
    }
    if constexpr (std::equality_comparable<T>) {
      if (!(out == v)) {
        return ::testing::AssertionFailure()
               << layout_name(l) << ": the decoded value differs from the original";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// denc_round_trip over T::generate_test_instances, which fills a list of
// new-allocated values.
template <typename T, typename... F>
void check_denc_samples(F... features) {
  std::vector<T*> raw;
  T::generate_test_instances(raw);
  std::vector<std::unique_ptr<T>> samples(raw.begin(), raw.end());
  ASSERT_FALSE(samples.empty());
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "sample " << i);
    EXPECT_TRUE(denc_round_trip(*samples[i], features...));
  }
}

}  // namespace vexo::test
