#include "common/str_map.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <cerrno>
#include <ostream>
#include <string_view>
#include <vector>

#include "common/str_list.h"

namespace str_map_detail {

constexpr std::string_view whitespace = " \t\n";

std::string trim(std::string_view s) {
  const size_t start = s.find_first_not_of(whitespace);
  if (start == std::string_view::npos) {
    return {};
  }
  const size_t end = s.find_last_not_of(whitespace);
  return std::string(s.substr(start, end - start + 1));
}

// Type numbers of the messages: int64 and uint64 both count as integer.
int json_type_number(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::object:
      return 0;
    case boost::json::kind::array:
      return 1;
    case boost::json::kind::string:
      return 2;
    case boost::json::kind::bool_:
      return 3;
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
      return 4;
    case boost::json::kind::double_:
      return 5;
    case boost::json::kind::null:
      return 6;
  }
  return 6;
}

}  // namespace str_map_detail

int get_str_map(const std::string& str, str_map_t& str_map, const char* delims) {
  for (const std::string& token : get_str_vec(str, delims)) {
    const size_t equal = token.find('=');
    if (equal == std::string::npos) {
      str_map.emplace(token, std::string());
    } else if (equal == token.size() - 1) {
      str_map.emplace(token.substr(0, equal), std::string());
    } else {
      const std::string_view view(token);
      str_map.emplace(str_map_detail::trim(view.substr(0, equal)),
                      str_map_detail::trim(view.substr(equal + 1)));
    }
  }
  return 0;
}

str_map_t get_str_map(const std::string& str, const char* delims) {
  str_map_t str_map;
  get_str_map(str, str_map, delims);
  return str_map;
}

std::string get_str_map_value(const str_map_t& str_map, const std::string& key,
                              const std::string* def_val) {
  auto it = str_map.find(key);
  if (it != str_map.end()) {
    return it->second.empty() ? it->first : it->second;
  }
  if (def_val) {
    return *def_val;
  }
  return {};
}

std::string get_str_map_key(const str_map_t& str_map, const std::string& key,
                            const std::string* fallback_key) {
  auto it = str_map.find(key);
  if (it != str_map.end()) {
    return it->second;
  }
  if (fallback_key) {
    it = str_map.find(*fallback_key);
    if (it != str_map.end()) {
      return it->second;
    }
  }
  return {};
}

std::string get_value_via_strmap(const std::string& str, const std::string& def_key) {
  (void)def_key;  // kept for callers that pass their default key; unused
  const str_map_t str_map = get_str_map(str, str_map_delims);
  if (str_map.size() != 1) {
    return {};
  }
  const auto& [key, value] = *str_map.begin();
  return value.empty() ? key : value;
}

std::string get_value_via_strmap(const std::string& str, const std::string& key,
                                 const std::string& def_key) {
  const str_map_t str_map = get_str_map(str, str_map_delims);
  if (str_map.size() != 1) {
    return {};
  }
  const auto& [entry_key, value] = *str_map.begin();
  if (value.empty()) {
    return entry_key;
  }
  if (entry_key == key || entry_key == def_key) {
    return value;
  }
  return {};
}

int get_conf_str_map_helper(const std::string& str, std::ostream& oss, str_map_t& str_map,
                            const std::string& def_key) {
  (void)oss;  // part of the interface; nothing to report
  get_str_map(str, str_map, str_map_delims);
  if (str_map.size() == 1 && str_map.begin()->second.empty()) {
    std::string word = str_map.begin()->first;
    str_map.erase(str_map.begin());
    str_map[def_key] = std::move(word);
  }
  return 0;
}

int get_json_str_map(const std::string& str, std::ostream& ss, str_map_t& str_map,
                     bool fallback_to_plain) {
  boost::json::error_code ec;
  // parse() uses the strict default options and fails on trailing bytes.
  const boost::json::value json = boost::json::parse(str, ec);
  if (ec) {
    if (!fallback_to_plain) {
      return -EINVAL;
    }
    get_str_map(str, str_map, "\t\n ");
    return 0;
  }
  if (!json.is_object()) {
    ss << str << " must be a JSON object but is of type " << str_map_detail::json_type_number(json)
       << " instead";
    return -EINVAL;
  }
  const boost::json::object& object = json.get_object();
  for (const auto& member : object) {
    if (!member.value().is_string()) {
      ss << "member '" << std::string_view(member.key()) << "' of " << str
         << " must be a JSON string but is of type "
         << str_map_detail::json_type_number(member.value()) << " instead";
      return -EINVAL;
    }
  }
  for (const auto& member : object) {
    str_map[std::string(member.key())] = std::string(member.value().get_string());
  }
  return 0;
}
