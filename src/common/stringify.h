// A value's stream printing as a string.
#pragma once

#include <ios>
#include <sstream>
#include <string>

namespace stringify_detail {

// One stream per thread, created on first use and reused by every call.
struct ThreadStream {
  std::ostringstream stream;
  bool in_use = false;
};

inline ThreadStream& thread_stream() {
  thread_local ThreadStream ts;
  return ts;
}

}  // namespace stringify_detail

// Prints `value` with operator<< into the calling thread's stream, emptied and
// set back to the default format state (flags, precision, width, fill, no
// error bits) before each use, and returns a copy of the text. A printer
// that itself calls stringify gets a stream of its own, so the outer text is
// not disturbed.
template <typename T>
std::string stringify(const T& value) {
  stringify_detail::ThreadStream& ts = stringify_detail::thread_stream();
  if (ts.in_use) {
    std::ostringstream nested;
    nested << value;
    return nested.str();
  }
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{ts.in_use};
  ts.in_use = true;
  std::ostringstream& ss = ts.stream;
  ss.str(std::string());
  ss.clear();
  ss.flags(std::ios_base::dec | std::ios_base::skipws);
  ss.precision(6);
  ss.width(0);
  ss.fill(' ');
  ss << value;
  return ss.str();
}
