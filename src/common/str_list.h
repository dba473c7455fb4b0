// Splitting text into tokens. A token is a maximal run of bytes that are not
// delimiters: leading, repeated and trailing delimiters produce nothing, so
// tokens are never empty. An empty delimiter set makes the whole (non-empty)
// text one token. Delimiter sets are NUL-terminated; every byte is a
// delimiter.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

// ";,= \t": semicolon, comma, equals sign, space and tab.
inline constexpr const char* str_list_delims = ";,= \t";

// The output is cleared, then filled in text order.
void get_str_list(const std::string& str, const char* delims, std::list<std::string>& str_list);
void get_str_list(const std::string& str, std::list<std::string>& str_list);
std::list<std::string> get_str_list(const std::string& str, const char* delims = str_list_delims);

void get_str_vec(std::string_view str, const char* delims, std::vector<std::string>& str_vec);
void get_str_vec(std::string_view str, std::vector<std::string>& str_vec);
std::vector<std::string> get_str_vec(std::string_view str, const char* delims = str_list_delims);
