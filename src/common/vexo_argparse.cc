#include "common/vexo_argparse.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <list>
#include <mutex>
#include <new>
#include <sstream>

#include "common/str_list.h"
#include "common/strtol.h"
#include "common/version.h"
#include "include/msgr_types.h"
#include "include/vexo_assert.h"

namespace vexo_argparse_detail {
namespace {

// The words of the argument environment variable; argument vectors built
// by env_to_vec point into them. Never destroyed, so that such vectors stay
// valid through static destruction.
std::mutex& g_str_vec_lock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::vector<std::string>& g_str_vec() {
  static auto* words = new std::vector<std::string>;
  return *words;
}

const char* const double_dash = "--";

// Matching form of s[k]: from index 2 on, "-" reads as "_" until the first
// "=". `seen_eq` carries the state from one index to the next.
char match_char(const char* s, size_t k, bool& seen_eq) {
  char c = s[k];
  if (k < 2 || seen_eq) {
    return c;
  }
  if (c == '=') {
    seen_eq = true;
    return c;
  }
  return c == '-' ? '_' : c;
}

// The matching forms of the first len characters of a and b are equal.
// REQUIRES: both hold at least len characters.
bool match_prefix(const char* a, const char* b, size_t len) {
  bool a_eq = false;
  bool b_eq = false;
  for (size_t k = 0; k < len; ++k) {
    if (match_char(a, k, a_eq) != match_char(b, k, b_eq)) {
      return false;
    }
  }
  return true;
}

// Matching form of s from index `from` to its end.
std::string match_tail(const char* s, size_t from) {
  std::string out;
  bool seen_eq = false;
  for (size_t k = 0; s[k] != '\0'; ++k) {
    char c = match_char(s, k, seen_eq);
    if (k >= from) {
      out.push_back(c);
    }
  }
  return out;
}

void flush_and_exit(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

constexpr int value_taken = 1;
constexpr int no_match = 0;
constexpr int value_missing = -EINVAL;

// The with-argument step shared by every vexo_argparse_witharg form.
int witharg_step(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret,
                 std::ostream& err, const char* const* names, size_t count) {
  if (i == args.end()) {
    return no_match;
  }
  const char* arg = *i;
  size_t arg_len = std::strlen(arg);
  for (size_t n = 0; n < count && names[n]; ++n) {
    const char* name = names[n];
    size_t len = std::strlen(name);
    if (arg_len < len || !match_prefix(arg, name, len)) {
      continue;
    }
    if (arg[len] == '=') {
      *ret = match_tail(arg, len + 1);
      i = args.erase(i);
      return value_taken;
    }
    if (arg[len] != '\0') {
      continue;
    }
    if (i + 1 == args.end()) {
      err << "Option " << arg << " requires an argument." << std::endl;
      i = args.erase(i);
      return value_missing;
    }
    i = args.erase(i);
    *ret = *i;
    i = args.erase(i);
    return value_taken;
  }
  return no_match;
}

// 1, 0, or -1 for a word that is no boolean.
int binary_word(std::string_view word) {
  if (word == "true" || word == "1") {
    return 1;
  }
  if (word == "false" || word == "0") {
    return 0;
  }
  return -1;
}

int convert(std::string_view text, int*, std::string* err) {
  return strict_strtol(text, 10, err);
}
long long convert(std::string_view text, long long*, std::string* err) {
  return strict_strtoll(text, 10, err);
}
float convert(std::string_view text, float*, std::string* err) {
  return strict_strtof(text, err);
}

}  // namespace
}  // namespace vexo_argparse_detail

VexoInitParameters::VexoInitParameters(uint32_t module_type_) : module_type(module_type_) {
  name.set(static_cast<uint8_t>(module_type), "admin");
}

vexo_arg_vec argv_to_vec(int argc, const char* const* argv) {
  vexo_assert(argc > 0);
  return vexo_arg_vec(argv + 1, argv + argc);
}

void env_to_vec(vexo_arg_vec& args, const char* name) {
  if (!name) {
    name = "VEXO_ARGS";
  }
  vexo_arg_vec env_args;
  {
    std::lock_guard lock(vexo_argparse_detail::g_str_vec_lock());
    auto& words = vexo_argparse_detail::g_str_vec();
    if (words.empty()) {
      const char* value = std::getenv(name);
      if (!value) {
        return;
      }
      get_str_vec(value, " ", words);
    }
    env_args.reserve(words.size());
    for (const auto& word : words) {
      env_args.push_back(word.c_str());
    }
  }
  auto [env_options, env_arguments] = split_dashdash(env_args);
  auto [options, arguments] = split_dashdash(args);
  args.clear();
  args.insert(args.end(), env_options.begin(), env_options.end());
  args.insert(args.end(), options.begin(), options.end());
  if (!env_arguments.empty() || !arguments.empty()) {
    args.push_back(vexo_argparse_detail::double_dash);
    args.insert(args.end(), env_arguments.begin(), env_arguments.end());
    args.insert(args.end(), arguments.begin(), arguments.end());
  }
}

void clear_g_str_vec() {
  std::lock_guard lock(vexo_argparse_detail::g_str_vec_lock());
  auto& words = vexo_argparse_detail::g_str_vec();
  words.clear();
  words.shrink_to_fit();
}

std::pair<vexo_arg_vec, vexo_arg_vec> split_dashdash(const vexo_arg_vec& args) {
  auto dashdash = std::find_if(args.begin(), args.end(),
                               [](const char* a) { return std::strcmp(a, "--") == 0; });
  vexo_arg_vec options(args.begin(), dashdash);
  vexo_arg_vec arguments;
  if (dashdash != args.end()) {
    arguments.assign(dashdash + 1, args.end());
  }
  return {std::move(options), std::move(arguments)};
}

void string_to_vec(std::vector<std::string>& args, const std::string& argstr) {
  std::istringstream in(argstr);
  std::string word;
  while (in >> word) {
    args.push_back(word);
  }
}

void vec_to_argv(const char* argv0, const vexo_arg_vec& args, int* argc, const char*** argv) {
  // One entry more than the count: the array ends with a null pointer, as
  // an argv must.
  auto* array = static_cast<const char**>(std::malloc(sizeof(char*) * (args.size() + 2)));
  if (!array) {
    throw std::bad_alloc();
  }
  int count = 0;
  array[count++] = argv0;
  for (const char* arg : args) {
    array[count++] = arg;
  }
  array[count] = nullptr;
  *argc = count;
  *argv = array;
}

bool vexo_argparse_double_dash(vexo_arg_vec& args, vexo_arg_vec::iterator& i) {
  if (i == args.end() || std::strcmp(*i, "--") != 0) {
    return false;
  }
  i = args.erase(i);
  return true;
}

namespace vexo_argparse_impl {

bool flag(vexo_arg_vec& args, vexo_arg_vec::iterator& i, const char* const* names, size_t count) {
  if (i == args.end()) {
    return false;
  }
  const char* arg = *i;
  size_t arg_len = std::strlen(arg);
  for (size_t n = 0; n < count && names[n]; ++n) {
    if (std::strlen(names[n]) == arg_len && vexo_argparse_detail::match_prefix(arg, names[n], arg_len)) {
      i = args.erase(i);
      return true;
    }
  }
  return false;
}

bool witharg(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret, std::ostream& err,
             const char* const* names, size_t count) {
  return vexo_argparse_detail::witharg_step(args, i, ret, err, names, count) != vexo_argparse_detail::no_match;
}

bool witharg_or_exit(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret,
                     const char* const* names, size_t count) {
  int r = vexo_argparse_detail::witharg_step(args, i, ret, std::cerr, names, count);
  if (r == vexo_argparse_detail::value_missing) {
    vexo_argparse_detail::flush_and_exit(1);
  }
  return r == vexo_argparse_detail::value_taken;
}

template <typename T>
bool witharg_typed(vexo_arg_vec& args, vexo_arg_vec::iterator& i, T* ret, std::ostream& err,
                   const char* const* names, size_t count) {
  std::string text;
  int r = vexo_argparse_detail::witharg_step(args, i, &text, err, names, count);
  if (r == vexo_argparse_detail::no_match) {
    return false;
  }
  if (r == vexo_argparse_detail::value_missing) {
    return true;
  }
  bool is_option = false;
  bool is_numeric = true;
  vexo_arg_value_type(text.c_str(), &is_option, &is_numeric);
  if (is_option) {
    *ret = static_cast<T>(1);
    err << "Missing option value";
    return true;
  }
  if (!is_numeric) {
    *ret = static_cast<T>(1);
    err << "The option value '" << text << "' is invalid";
    return true;
  }
  std::string conv_err;
  *ret = vexo_argparse_detail::convert(text, ret, &conv_err);
  if (!conv_err.empty()) {
    err << conv_err;
  }
  return true;
}

template bool witharg_typed<int>(vexo_arg_vec&, vexo_arg_vec::iterator&, int*, std::ostream&,
                                 const char* const*, size_t);
template bool witharg_typed<long long>(vexo_arg_vec&, vexo_arg_vec::iterator&, long long*,
                                       std::ostream&, const char* const*, size_t);
template bool witharg_typed<float>(vexo_arg_vec&, vexo_arg_vec::iterator&, float*, std::ostream&,
                                   const char* const*, size_t);

bool binary_flag(vexo_arg_vec& args, vexo_arg_vec::iterator& i, int* ret, std::ostream* err,
                 const char* const* names, size_t count) {
  if (i == args.end()) {
    return false;
  }
  const char* arg = *i;
  size_t arg_len = std::strlen(arg);
  for (size_t n = 0; n < count && names[n]; ++n) {
    const char* name = names[n];
    size_t len = std::strlen(name);
    if (arg_len < len || !vexo_argparse_detail::match_prefix(arg, name, len)) {
      continue;
    }
    if (arg[len] == '=') {
      std::string word = vexo_argparse_detail::match_tail(arg, len + 1);
      i = args.erase(i);
      if (int b = vexo_argparse_detail::binary_word(word); b >= 0) {
        *ret = b;
      } else {
        if (err) {
          *err << "Parse error parsing binary flag  " << name
               << ". Expected true or false, but got '" << word << "'" << std::endl;
        }
        *ret = -EINVAL;
      }
      return true;
    }
    if (arg[len] != '\0') {
      continue;
    }
    i = args.erase(i);
    *ret = 1;
    if (i != args.end() && (*i)[0] != '-') {
      if (int b = vexo_argparse_detail::binary_word(*i); b >= 0) {
        *ret = b;
        i = args.erase(i);
      }
    }
    return true;
  }
  return false;
}

}  // namespace vexo_argparse_impl

void vexo_arg_value_type(const char* nextargstr, bool* is_option, bool* is_numeric) {
  if (!nextargstr) {
    return;
  }
  size_t len = std::strlen(nextargstr);
  bool numeric = true;
  bool seen_dot = false;
  for (size_t k = 0; k < len && numeric; ++k) {
    char c = nextargstr[k];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      continue;
    }
    if (c == '.' && !seen_dot) {
      seen_dot = true;
    } else if (!(c == '-' && k == 0 && len >= 2)) {
      numeric = false;
    }
  }
  *is_numeric = numeric;
  *is_option = !numeric && nextargstr[0] == '-';
}

bool vexo_argparse_need_usage(const vexo_arg_vec& args) {
  if (args.empty()) {
    return true;
  }
  for (const char* arg : args) {
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      return true;
    }
  }
  return false;
}

namespace vexo_argparse_detail {
namespace {

void print_lines(std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    std::cout << line << std::endl;
  }
  std::cout.flush();
}

}  // namespace
}  // namespace vexo_argparse_detail

void generic_server_usage() {
  vexo_argparse_detail::print_lines({
      "  --conf/-c FILE    read configuration from the given configuration file",
      "  --id/-i ID        set ID portion of my name",
      "  --name/-n TYPE.ID set name",
      "  --cluster NAME    set cluster name (default: vexo)",
      "  --setuser USER    set uid to user or uid (and gid to user's gid)",
      "  --setgroup GROUP  set gid to group or gid",
      "  --version         show version and quit",
      "",
      "  -d                run in foreground, log to stderr",
      "  -f                run in foreground, log to usual location",
      "",
      "  --debug_ms N      set message debug level (e.g. 1)",
  });
}

void generic_client_usage() {
  vexo_argparse_detail::print_lines({
      "  --conf/-c FILE    read configuration from the given configuration file",
      "  --id ID           set ID portion of my name",
      "  --name/-n TYPE.ID set name",
      "  --cluster NAME    set cluster name (default: vexo)",
      "  --setuser USER    set uid to user or uid (and gid to user's gid)",
      "  --setgroup GROUP  set gid to group or gid",
      "  --version         show version and quit",
      "",
  });
}

VexoInitParameters vexo_argparse_early_args(vexo_arg_vec& args, uint32_t module_type,
                                            std::string* cluster, std::string* conf_file_list) {
  VexoInitParameters params(module_type);
  const vexo_arg_vec orig_args = args;
  std::string val;
  for (auto i = args.begin(); i != args.end();) {
    if (std::strcmp(*i, "--") == 0) {
      break;
    }
    if (vexo_argparse_flag(args, i, "--version", "-v", nullptr)) {
      std::cout << pretty_version_to_str() << std::endl;
      vexo_argparse_detail::flush_and_exit(0);
    } else if (vexo_argparse_witharg(args, i, &val, "--conf", "-c", nullptr)) {
      *conf_file_list = val;
    } else if (vexo_argparse_flag(args, i, "--no-config-file", nullptr)) {
      params.no_config_file = true;
    } else if (vexo_argparse_witharg(args, i, &val, "--cluster", nullptr)) {
      *cluster = val;
    } else if (module_type != ENTITY_TYPE_CLIENT &&
               vexo_argparse_witharg(args, i, &val, "-i", nullptr)) {
      params.name.set_id(val);
    } else if (vexo_argparse_witharg(args, i, &val, "--id", "--user", nullptr)) {
      params.name.set_id(val);
    } else if (vexo_argparse_witharg(args, i, &val, "--name", "-n", nullptr)) {
      if (!params.name.from_str(val)) {
        std::cerr << "error parsing '" << val << "': expected string of the form TYPE.ID, "
                  << "valid types are: " << EntityName::get_valid_types_as_str() << std::endl;
        vexo_argparse_detail::flush_and_exit(1);
      }
    } else if (vexo_argparse_flag(args, i, "--show_args", nullptr)) {
      std::cout << "args: ";
      const char* sep = "";
      for (const char* arg : orig_args) {
        std::cout << sep << arg;
        sep = " ";
      }
      std::cout << std::endl;
    } else {
      ++i;
    }
  }
  return params;
}

bool parse_ip_port_vec(const char* s, std::vector<entity_addrvec_t>& vec, int type) {
  std::list<std::string> items;
  get_str_list(s, " ;", items);
  for (const auto& item : items) {
    const char* p = item.c_str();
    const char* end = p + item.size();
    while (p < end) {
      const char* next = p;
      entity_addr_t addr;
      entity_addrvec_t addrs;
      if (addr.parse(p, &next, static_cast<uint32_t>(type)) && next != p) {
        vec.emplace_back(addr);
      } else if (addrs.parse(p, &next) && next != p) {
        vec.push_back(std::move(addrs));
      } else {
        return false;
      }
      p = next;
      if (*p == ',') {
        ++p;
      }
    }
  }
  return true;
}
