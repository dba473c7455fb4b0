// Command-line argument vectors and option matching.
//
// An argument vector holds pointers to NUL-terminated strings that it
// neither owns nor changes; consuming an argument erases its pointer. A scan
// keeps a cursor into the vector: a tool that consumes arguments leaves the
// cursor on the element after them, a tool that does not match changes
// nothing and the caller advances the cursor.
//
// Option names are passed as a list of C strings ended by a null pointer:
//   vexo_argparse_witharg(args, i, &val, err, "--conf", "-c", nullptr)
// The first matching name wins. Argument and name match after the same
// mapping: the first two characters stay; after them each "-" reads as "_"
// up to the first "=", after which nothing changes. So "--foo-bar=x-y"
// matches the name "--foo_bar" with the value "x-y".
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "include/entity_name.h"

struct entity_addrvec_t;

// What the early scan gathers before the configuration exists.
struct VexoInitParameters {
  // Name type = module type, id "admin".
  explicit VexoInitParameters(uint32_t module_type);

  uint32_t module_type;
  EntityName name;
  bool no_config_file = false;
};

using vexo_arg_vec = std::vector<const char*>;

// argv[1] .. argv[argc - 1]. REQUIRES: argc > 0 (asserted).
vexo_arg_vec argv_to_vec(int argc, const char* const* argv);

// Merges the words of the environment variable `name` (null: "VEXO_ARGS"),
// split at blanks with no quoting, into args: the variable's options, the
// caller's options, then, when either side has words after "--", "--", the
// variable's and the caller's. The words are read once and cached for the
// process until clear_g_str_vec(); args points into that cache.
void env_to_vec(vexo_arg_vec& args, const char* name = nullptr);
// Frees the cached words. Vectors built from them must no longer be used.
void clear_g_str_vec();

// The elements before the first "--" and those after it.
std::pair<vexo_arg_vec, vexo_arg_vec> split_dashdash(const vexo_arg_vec& args);

// Appends the white-space separated words of argstr.
void string_to_vec(std::vector<std::string>& args, const std::string& argstr);

// *argv becomes a malloc'd array of argv0 and the elements of args, followed
// by a null pointer that *argc does not count; the strings are not copied.
// The caller frees the array with free(). Throws std::bad_alloc.
void vec_to_argv(const char* argv0, const vexo_arg_vec& args, int* argc, const char*** argv);

// Erases the element under the cursor when it is exactly "--".
bool vexo_argparse_double_dash(vexo_arg_vec& args, vexo_arg_vec::iterator& i);

namespace vexo_argparse_impl {
// names[0..count) holds the accepted names; a null entry ends the list.
bool flag(vexo_arg_vec& args, vexo_arg_vec::iterator& i, const char* const* names, size_t count);
bool witharg(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret, std::ostream& err,
             const char* const* names, size_t count);
bool witharg_or_exit(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret,
                     const char* const* names, size_t count);
template <typename T>
bool witharg_typed(vexo_arg_vec& args, vexo_arg_vec::iterator& i, T* ret, std::ostream& err,
                   const char* const* names, size_t count);
bool binary_flag(vexo_arg_vec& args, vexo_arg_vec::iterator& i, int* ret, std::ostream* err,
                 const char* const* names, size_t count);

template <typename... Names>
concept name_list = (std::is_convertible_v<Names, const char*> && ...);
template <typename T>
concept typed_value = std::is_same_v<T, int> || std::is_same_v<T, long long> ||
                      std::is_same_v<T, float>;
}  // namespace vexo_argparse_impl

// Erases the element under the cursor when it is one of the names (with no
// "=" value).
template <typename... Names>
  requires vexo_argparse_impl::name_list<Names...>
bool vexo_argparse_flag(vexo_arg_vec& args, vexo_arg_vec::iterator& i, Names... names) {
  const char* list[] = {names..., nullptr};
  return vexo_argparse_impl::flag(args, i, list, sizeof...(Names));
}

// Takes "NAME=value" or "NAME value" (the next argument as it is, even when
// it starts with "-"). True when the option was found: with its value
// (stored in *ret), or as the last argument, which is consumed after
// "Option NAME requires an argument.\n" is written to err (*ret untouched).
template <typename... Names>
  requires vexo_argparse_impl::name_list<Names...>
bool vexo_argparse_witharg(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret,
                           std::ostream& err, Names... names) {
  const char* list[] = {names..., nullptr};
  return vexo_argparse_impl::witharg(args, i, ret, err, list, sizeof...(Names));
}

// As above, but a missing value writes the message to standard error and
// ends the process at once (no exit handlers) with status 1.
template <typename... Names>
  requires vexo_argparse_impl::name_list<Names...>
bool vexo_argparse_witharg(vexo_arg_vec& args, vexo_arg_vec::iterator& i, std::string* ret,
                           Names... names) {
  const char* list[] = {names..., nullptr};
  return vexo_argparse_impl::witharg_or_exit(args, i, ret, list, sizeof...(Names));
}

// Typed values (int, long long, float). True whenever the option was found;
// problems are reported on err only (no line end): "Missing option value"
// for an option-like value and "The option value '<v>' is invalid" for a
// non-numeric one (both store 1), or the converter's message (stores 0).
template <typename T, typename... Names>
  requires vexo_argparse_impl::typed_value<T> && vexo_argparse_impl::name_list<Names...>
bool vexo_argparse_witharg(vexo_arg_vec& args, vexo_arg_vec::iterator& i, T* ret,
                           std::ostream& err, Names... names) {
  const char* list[] = {names..., nullptr};
  return vexo_argparse_impl::witharg_typed(args, i, ret, err, list, sizeof...(Names));
}

// A boolean flag: "NAME", "NAME=<b>" or "NAME <b>" with <b> one of "true",
// "1", "false", "0"; a bare flag means 1, and a following word that is no
// boolean stays in the vector. A bad word after "=" stores -EINVAL and, when
// err is given, writes a message. True when the flag was found.
template <typename... Names>
  requires vexo_argparse_impl::name_list<Names...>
bool vexo_argparse_binary_flag(vexo_arg_vec& args, vexo_arg_vec::iterator& i, int* ret,
                               std::ostream* err, Names... names) {
  const char* list[] = {names..., nullptr};
  return vexo_argparse_impl::binary_flag(args, i, ret, err, list, sizeof...(Names));
}

// Classifies a value: numeric (empty, or digits with at most one "." and a
// leading "-" when more follows) and option-like (not numeric, starts with
// "-"). A null text changes neither output.
void vexo_arg_value_type(const char* nextargstr, bool* is_option, bool* is_numeric);

// True for an empty vector or when any element is "-h" or "--help".
bool vexo_argparse_need_usage(const vexo_arg_vec& args);

// The generic options handled by vexo_argparse_early_args and the daemon.
void generic_server_usage();
void generic_client_usage();

// Consumes the generic options before "--": "--conf"/"-c" (into
// *conf_file_list), "--no-config-file", "--cluster" (into *cluster), "-i"
// (unless module_type is the client type), "--id"/"--user", "--name"/"-n"
// and "--show_args". "--version"/"-v" prints the version and exits with
// status 0; a missing value or a bad "--name" exits with status 1.
VexoInitParameters vexo_argparse_early_args(vexo_arg_vec& args, uint32_t module_type,
                                            std::string* cluster, std::string* conf_file_list);

// Appends one element per address or bracketed address vector of s; items
// are separated by blanks and ";", addresses within an item by ",". An
// address without a port keeps port 0; `type` is the type of addresses
// without a prefix. False at the first unparsable text, keeping what was
// appended.
bool parse_ip_port_vec(const char* s, std::vector<entity_addrvec_t>& vec, int type = 0);
