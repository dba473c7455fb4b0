// Key-value text into string maps. Text is split into tokens as by
// get_str_list; each token becomes one entry:
//   "key"        key unchanged, empty value (a bare word);
//   "key="       the bytes before the "=" (not trimmed), empty value;
//   "key=value"  split at the first "=" (later ones stay in the value), key
//                and value trimmed of space, tab and newline.
// The first occurrence of a key wins; entries already present are never
// overwritten.
#pragma once

#include <iosfwd>
#include <map>
#include <string>

using str_map_t = std::map<std::string, std::string>;

// ",;\t\n ": comma, semicolon, tab, newline and space.
inline constexpr const char* str_map_delims = ",;\t\n ";

// Adds the entries of str to str_map (not cleared). Always returns 0.
int get_str_map(const std::string& str, str_map_t& str_map, const char* delims = str_map_delims);
str_map_t get_str_map(const std::string& str, const char* delims = str_map_delims);

// The key's value; the key itself when present with an empty value; else
// *def_val when given; else "".
std::string get_str_map_value(const str_map_t& str_map, const std::string& key,
                              const std::string* def_val = nullptr);

// The key's value (even when empty); else the fallback key's value when
// given and present; else "".
std::string get_str_map_key(const str_map_t& str_map, const std::string& key,
                            const std::string* fallback_key = nullptr);

// Parses str with the map delimiters. Unless it holds exactly one entry the
// result is "". Otherwise: the entry's key when its value is empty, else
// its value. def_key takes no part in the result.
std::string get_value_via_strmap(const std::string& str, const std::string& def_key);

// As above, but a non-empty value is returned only when the entry's key is
// key or def_key; any other key gives "". So for key "cluster" and def_key
// "default", "true", "default=true" and "cluster=false" give "true", "true"
// and "false".
std::string get_value_via_strmap(const std::string& str, const std::string& key,
                                 const std::string& def_key);

// Adds the entries of str (map delimiters) to str_map; when the map then
// holds a single bare word, it becomes the value of def_key. oss is not
// written. Always returns 0.
int get_conf_str_map_helper(const std::string& str, std::ostream& oss, str_map_t& str_map,
                            const std::string& def_key);

// Reads str as JSON (strict, the whole text). For an object, each member
// (which must be a string) is assigned to str_map, replacing an entry of the
// same name; returns 0. Valid JSON that is not an object, or an object with
// a member that is not a string, writes an explanation to ss and returns
// -EINVAL, leaving str_map unchanged. Text that is not JSON is parsed by
// get_str_map with "\t\n " as delimiters when fallback_to_plain is set
// (returns 0), and gives -EINVAL with nothing written otherwise.
// Type numbers in messages: 0 object, 1 array, 2 string, 3 boolean,
// 4 integer, 5 real, 6 null.
[[nodiscard]] int get_json_str_map(const std::string& str, std::ostream& ss, str_map_t& str_map,
                                   bool fallback_to_plain);
