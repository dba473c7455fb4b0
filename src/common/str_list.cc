#include "common/str_list.h"

#include <cstring>

namespace str_list_detail {

template <typename Container>
void split(std::string_view str, const char* delims, Container& out) {
  out.clear();
  const std::string_view set(delims, std::strlen(delims));
  size_t pos = 0;
  while (pos < str.size()) {
    const size_t start = str.find_first_not_of(set, pos);
    if (start == std::string_view::npos) {
      break;
    }
    size_t end = str.find_first_of(set, start);
    if (end == std::string_view::npos) {
      end = str.size();
    }
    out.emplace_back(str.substr(start, end - start));
    pos = end;
  }
}

}  // namespace str_list_detail

void get_str_list(const std::string& str, const char* delims, std::list<std::string>& str_list) {
  str_list_detail::split(str, delims, str_list);
}

void get_str_list(const std::string& str, std::list<std::string>& str_list) {
  str_list_detail::split(str, str_list_delims, str_list);
}

std::list<std::string> get_str_list(const std::string& str, const char* delims) {
  std::list<std::string> result;
  str_list_detail::split(str, delims, result);
  return result;
}

void get_str_vec(std::string_view str, const char* delims, std::vector<std::string>& str_vec) {
  str_list_detail::split(str, delims, str_vec);
}

void get_str_vec(std::string_view str, std::vector<std::string>& str_vec) {
  str_list_detail::split(str, str_list_delims, str_vec);
}

std::vector<std::string> get_str_vec(std::string_view str, const char* delims) {
  std::vector<std::string> result;
  str_list_detail::split(str, delims, result);
  return result;
}
