// The command-line, environment and injected-argument sources, and the
// show-config requests of the command line.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>

#include "common/config.h"
#include "common/config_values.h"
#include "common/errno.h"
#include "common/vexo_argparse.h"
#include "include/vexo_assert.h"

namespace config_args_cc {

// Leaves without destructors or exit handlers; what was printed is flushed
// first, or it would be lost when the output is a pipe.
[[noreturn]] void flush_and_exit(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

// "Signed decimal, no check for trailing text, no digits gives 0", taken
// as unsigned bits.
uint64_t env_u64(const char* text) {
  return static_cast<uint64_t>(std::strtoll(text, nullptr, 10));
}

}  // namespace config_args_cc

int md_config_t::parse_argv(ConfigValues& values, const ConfigTracker& tracker,
                            std::vector<const char*>& args, int level) {
  if (safe_to_start_threads) {
    return -ENOSYS;
  }
  std::string val;
  for (auto i = args.begin(); i != args.end();) {
    if (std::strcmp(*i, "--") == 0) {
      break;
    } else if (vexo_argparse_flag(args, i, "--show_conf")) {
      std::cerr << config_file << std::endl;
      config_args_cc::flush_and_exit(0);
    } else if (vexo_argparse_flag(args, i, "--show_config")) {
      show_config_requested = true;
    } else if (vexo_argparse_witharg(args, i, &val, "--show_config_value")) {
      show_config_value_name = val;
    } else if (vexo_argparse_flag(args, i, "--no-mon-config")) {
      values.no_mon_config = true;
    } else if (vexo_argparse_flag(args, i, "--mon-config")) {
      values.no_mon_config = false;
    } else if (vexo_argparse_flag(args, i, "--foreground", "-f")) {
      set_val_or_die(values, tracker, "daemonize", "false");
    } else if (vexo_argparse_flag(args, i, "-d")) {
      set_val_or_die(values, tracker, "fuse_debug", "true");
      set_val_or_die(values, tracker, "daemonize", "false");
      set_val_or_die(values, tracker, "log_file", "");
      set_val_or_die(values, tracker, "log_to_stderr", "true");
      set_val_or_die(values, tracker, "err_to_stderr", "true");
      set_val_or_die(values, tracker, "log_to_syslog", "false");
    } else if (vexo_argparse_witharg(args, i, &val, "--monmap", "-M")) {
      set_val_or_die(values, tracker, "monmap", val);
    } else if (vexo_argparse_witharg(args, i, &val, "--mon_host", "-m")) {
      set_val_or_die(values, tracker, "mon_host", val);
    } else if (vexo_argparse_witharg(args, i, &val, "--bind")) {
      set_val_or_die(values, tracker, "public_addr", val);
    } else if (vexo_argparse_witharg(args, i, &val, "--keyfile", "-K")) {
      vexo::bufferlist bl;
      std::string err;
      int r;
      if (val == "-") {
        const int64_t got = bl.read_fd(STDIN_FILENO, 1024);
        r = got < 0 ? static_cast<int>(got) : 0;
      } else {
        r = bl.read_file(val.c_str(), &err);
      }
      if (r < 0) {
        std::cerr << "cannot read keyfile: " << cpp_strerror(r) << std::endl;
      } else {
        const char* data = bl.length() ? bl.c_str() : "";
        const std::size_t n = strnlen(data, bl.length());
        set_val_or_die(values, tracker, "key", std::string(data, n));
      }
    } else if (vexo_argparse_witharg(args, i, &val, "--keyring", "-k")) {
      set_val_or_die(values, tracker, "keyring", val);
    } else if (vexo_argparse_witharg(args, i, &val, "--client_mountpoint", "-r")) {
      set_val_or_die(values, tracker, "client_mountpoint", val);
    } else if (vexo_argparse_witharg(args, i, &val, "--service_unique_id")) {
      set_val_or_die(values, tracker, "service_unique_id", val);
    } else {
      if (const int r = parse_option(values, tracker, args, i, nullptr, level); r < 0) {
        return r;
      }
    }
  }
  update_legacy_vals(values);
  return 0;
}

int md_config_t::parse_option(ConfigValues& values, const ConfigTracker& tracker,
                              std::vector<const char*>& args, std::vector<const char*>::iterator& i,
                              std::ostream* oss, int level) {
  int ret = 0;
  std::string val;
  std::string error_message;
  const Option* matched = nullptr;
  std::string as_option;
  for (const auto& [name, opt] : schema) {
    std::ostringstream err;
    as_option.assign("--default-").append(name);
    if (vexo_argparse_witharg(args, i, &val, err, as_option.c_str())) {
      matched = &opt;
      if (!err.str().empty()) {
        error_message = err.str();
        ret = -EINVAL;
      } else {
        ret = _set_val(values, tracker, val, opt, SOURCE_DEFAULT, &error_message);
      }
      break;
    }
    as_option.assign("--").append(name);
    if (opt.type == Option::TYPE_BOOL) {
      int res = 0;
      if (vexo_argparse_binary_flag(args, i, &res, oss, as_option.c_str())) {
        matched = &opt;
        if (res == 0) {
          ret = _set_val(values, tracker, "false", opt, level, &error_message);
        } else if (res == 1) {
          ret = _set_val(values, tracker, "true", opt, level, &error_message);
        } else {
          ret = res;
        }
        break;
      }
      as_option.assign("--no-").append(name);
      if (vexo_argparse_flag(args, i, as_option.c_str())) {
        matched = &opt;
        ret = _set_val(values, tracker, "false", opt, level, &error_message);
        break;
      }
    } else if (vexo_argparse_witharg(args, i, &val, err, as_option.c_str())) {
      matched = &opt;
      if (!err.str().empty()) {
        error_message = err.str();
        ret = -EINVAL;
      } else {
        ret = _set_val(values, tracker, val, opt, level, &error_message);
      }
      break;
    }
  }
  if (matched != nullptr && (ret < 0 || !error_message.empty())) {
    const std::string& shown = redact(matched->name, val);
    if (oss) {
      *oss << "Parse error setting " << matched->name << " to '" << shown << "' using injectargs";
      if (!error_message.empty()) {
        *oss << " (" << error_message << ")";
      }
      *oss << ".\n";
    } else {
      std::cerr << "parse error setting '" << matched->name << "' to '" << shown << "'";
      if (!error_message.empty()) {
        std::cerr << " (" << error_message << ")";
      }
      std::cerr << "\n" << std::endl;
    }
  }
  if (matched == nullptr) {
    ++i;
  }
  return ret < 0 ? ret : 0;
}

int md_config_t::parse_injectargs(ConfigValues& values, const ConfigTracker& tracker,
                                  std::vector<const char*>& args, std::ostream* oss) {
  int ret = 0;
  for (auto i = args.begin(); i != args.end();) {
    if (const int r = parse_option(values, tracker, args, i, oss, SOURCE_OVERRIDE); r < 0) {
      ret = r;
    }
  }
  return ret;
}

int md_config_t::injectargs(ConfigValues& values, const ConfigTracker& tracker,
                            const std::string& s, std::ostream* oss) {
  // Only " " separates; a run counts once; a leading blank gives an empty
  // first word, trailing blanks none.
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < s.size()) {
    const std::size_t sp = s.find(' ', p);
    if (sp == std::string::npos) {
      words.push_back(s.substr(p));
      break;
    }
    words.push_back(s.substr(p, sp - p));
    p = s.find_first_not_of(' ', sp);
    if (p == std::string::npos) {
      break;
    }
  }
  std::vector<const char*> args;
  args.reserve(words.size());
  for (const auto& w : words) {
    args.push_back(w.c_str());
  }
  int ret = parse_injectargs(values, tracker, args, oss);
  if (!args.empty()) {
    if (oss) {
      *oss << " failed to parse arguments: ";
      for (auto a = args.begin(); a != args.end(); ++a) {
        *oss << (a == args.begin() ? "" : ",") << *a;
      }
      *oss << "\n";
    }
    ret = -EINVAL;
  }
  update_legacy_vals(values);
  return ret;
}

void md_config_t::parse_env(unsigned entity_type, ConfigValues& values,
                            const ConfigTracker& tracker, const char* args_var) {
  if (safe_to_start_threads) {
    return;
  }
  auto store_env = [&](const char* name, const std::string& val) {
    const Option* o = find_option(name);
    vexo_assert(o);
    std::string ignored;
    (void)_set_val(values, tracker, val, *o, SOURCE_ENV, &ignored);
  };
  if (const char* dir = std::getenv("VEXO_KEYRING")) {
    store_env("keyring", dir);
  }
  if (const char* dir = std::getenv("VEXO_LIB")) {
    for (const char* name : {"erasure_code_dir", "plugin_dir", "osd_class_dir"}) {
      store_env(name, dir);
    }
  }
  if (const char* dir = std::getenv("TMPDIR")) {
    store_env("tmp_dir", dir);
  }
  constexpr unsigned entity_type_osd = 4;
  uint64_t limit = 0;
  if (const char* pod_limit = std::getenv("POD_MEMORY_LIMIT")) {
    const uint64_t m = config_args_cc::env_u64(pod_limit);
    if (entity_type == entity_type_osd && m != 0) {
      const auto ratio = std::get<double>(
          _get_val(values, "osd_memory_target_cgroup_limit_ratio", nullptr, nullptr));
      if (ratio > 0) {
        // Clamped: a ratio above 1 could carry the product past 2^64, and
        // that conversion is undefined.
        const double product = static_cast<double>(m) * ratio;
        limit = product >= 18446744073709551616.0 ? std::numeric_limits<uint64_t>::max()
                                                  : static_cast<uint64_t>(product);
        // Outside input: a value the option refuses (below its minimum,
        // say) is ignored like every other environment value, not asserted.
        const Option* target = find_option("osd_memory_target");
        vexo_assert(target);
        std::string ignored;
        (void)_set_val(values, tracker, std::to_string(limit), *target, SOURCE_DEFAULT, &ignored);
      }
    }
  }
  if (const char* pod_request = std::getenv("POD_MEMORY_REQUEST")) {
    const uint64_t r = config_args_cc::env_u64(pod_request);
    if (r != 0) {
      const uint64_t request = limit != 0 ? std::min(limit, r) : r;
      if (entity_type == entity_type_osd) {
        store_env("osd_memory_target", std::to_string(request));
      }
    }
  }
  const char* var = args_var ? args_var : "VEXO_ARGS";
  if (std::getenv(var) != nullptr) {
    vexo_arg_vec env_args;
    env_to_vec(env_args, var);
    (void)parse_argv(values, tracker, env_args, SOURCE_ENV);
  }
}

void md_config_t::do_argv_commands(const ConfigValues& values) const {
  if (show_config_requested) {
    _show_config(values, &std::cout, nullptr);
    config_args_cc::flush_and_exit(0);
  }
  if (!show_config_value_name.empty()) {
    std::string text;
    if (render_value(_get_val(values, show_config_value_name, nullptr, &std::cerr), &text) == 0) {
      std::cout << redact(show_config_value_name, text) << std::endl;
      config_args_cc::flush_and_exit(0);
    }
    std::cerr << "failed to get config option '" << show_config_value_name << "': option not found"
              << std::endl;
    config_args_cc::flush_and_exit(1);
  }
}
