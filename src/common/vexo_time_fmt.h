// fmt formatters for the wall-clock time points, kept apart from
// vexo_time.h so that only the files that format them pay for fmt.
#pragma once

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "common/vexo_time.h"

namespace vexo::time_detail {

// Longest text of format_wallclock: a 64-bit nanosecond count reaches only
// the year 2554, but a 32-byte zone text is allowed for.
inline constexpr size_t wallclock_text_max = 80;

// Writes the local time of `ns` nanoseconds since the epoch as
// "2024-03-05T07:08:09:012345+0100" (a colon before the microseconds) into
// `buf` and returns its length (no terminating zero).
size_t format_wallclock(uint64_t ns, char* buf, size_t len);

// The empty format specification is the only one accepted.
struct wallclock_formatter {
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it != '}') {
      throw fmt::format_error("invalid format specification for a time point");
    }
    return it;
  }
  template <typename FormatContext>
  auto format(uint64_t ns, FormatContext& ctx) const {
    char buf[wallclock_text_max];
    size_t n = format_wallclock(ns, buf, sizeof(buf));
    return std::copy_n(buf, n, ctx.out());
  }
};

}  // namespace vexo::time_detail

template <>
struct fmt::formatter<vexo::real_time> : vexo::time_detail::wallclock_formatter {
  template <typename FormatContext>
  auto format(const vexo::real_time& t, FormatContext& ctx) const {
    return wallclock_formatter::format(t.time_since_epoch().count(), ctx);
  }
};

template <>
struct fmt::formatter<vexo::coarse_real_time> : vexo::time_detail::wallclock_formatter {
  template <typename FormatContext>
  auto format(const vexo::coarse_real_time& t, FormatContext& ctx) const {
    return wallclock_formatter::format(t.time_since_epoch().count(), ctx);
  }
};
