// fmt formatter of utime_t for log text: "{}" gives local date, time with
// microseconds and zone offset ("2024-01-02T03:04:05.123456+0100"), "{:s}"
// the short form with milliseconds ("2024-01-02T03:04:05.123"). Relative
// values (below ten years) give "<sec>.<usec in 6 digits>" either way.
#pragma once

#include <algorithm>

#include <fmt/format.h>

#include "include/utime.h"

template <>
struct fmt::formatter<utime_t> {
  bool short_form = false;

  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == 's') {
      short_form = true;
      ++it;
    }
    if (it != ctx.end() && *it != '}') {
      throw fmt::format_error("invalid format specification for utime_t");
    }
    return it;
  }

  template <typename FormatContext>
  auto format(const utime_t& t, FormatContext& ctx) const {
    char buf[utime_t::log_text_max];
    size_t n = std::min(t.format_log(short_form, buf, sizeof(buf)), sizeof(buf));
    return std::copy_n(buf, n, ctx.out());
  }
};
