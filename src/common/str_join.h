// Joining lists of texts, and walking the pieces of a delimited text.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The texts joined by `sep`: "a", "b" with ", " give "a, b". An empty list
// gives the empty text.
inline std::string str_join(const std::vector<std::string>& v, std::string_view sep) {
  std::string r;
  bool first = true;
  for (const std::string& s : v) {
    if (!first) {
      r += sep;
    }
    r += s;
    first = false;
  }
  return r;
}

// The texts of [first, last) joined by `sep`, where a separator is written
// only once the result is non-empty: leading empty texts add nothing. The
// elements are anything a std::string_view can be made from, or C strings
// (a null one counts as empty). An empty range gives the empty text.
template <typename Iter>
std::string joinify(Iter first, Iter last, std::string_view sep) {
  std::string r;
  for (; first != last; ++first) {
    if (!r.empty()) {
      r += sep;
    }
    if constexpr (std::is_convertible_v<decltype(*first), const char*>) {
      const char* text = *first;
      if (text) {
        r += text;
      }
    } else {
      r += std::string_view(*first);
    }
  }
  return r;
}

namespace vexo {

// Calls f(std::string_view) for every maximal non-empty piece of `s` that
// holds none of the characters of `delims`, in order. A null or empty
// `delims` makes a non-empty `s` one piece.
template <typename Func>
void for_each_substr(std::string_view s, const char* delims, Func&& f) {
  const std::string_view d = delims ? std::string_view(delims) : std::string_view();
  std::string_view::size_type pos = s.find_first_not_of(d);
  while (pos != std::string_view::npos) {
    const std::string_view::size_type end = s.find_first_of(d, pos);
    if (end == std::string_view::npos) {
      f(s.substr(pos));
      return;
    }
    f(s.substr(pos, end - pos));
    pos = s.find_first_not_of(d, end);
  }
}

}  // namespace vexo
