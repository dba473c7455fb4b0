// The configuration file source: candidate paths, loading, the sections of
// this process and look-ups in the parsed file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "common/config.h"
#include "common/config_expand.h"
#include "common/config_values.h"
#include "common/dout.h"
#include "common/dout_submit.h"
#include "common/str_list.h"
#include "common/vexo_context.h"
#include "log/Entry.h"
#include "log/Log.h"

namespace config_file_cc {

// The text in double quotes, with '"' and '\' escaped.
void write_quoted(std::ostream& out, std::string_view s) {
  out << '"';
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out << '\\';
    }
    out << c;
  }
  out << '"';
}

}  // namespace config_file_cc

std::list<std::string> md_config_t::get_conffile_paths(const ConfigValues& values,
                                                       const char* conf_files,
                                                       std::ostream* warnings, int flags) const {
  if (conf_files == nullptr) {
    conf_files = std::getenv("VEXO_CONF");
    if (conf_files == nullptr) {
      if (flags & 0x2) {
        return {};
      }
      conf_files = VEXO_CONF_FILE_DEFAULT;
    }
  }
  std::list<std::string> paths;
  get_str_list(conf_files, ";,", paths);
  for (auto p = paths.begin(); p != paths.end();) {
    if (p->find("$data_dir") != std::string::npos && data_dir_key.empty()) {
      p = paths.erase(p);
    } else {
      early_expand_meta(values, *p, warnings);
      ++p;
    }
  }
  return paths;
}

int md_config_t::parse_config_files(ConfigValues& values, const ConfigTracker& tracker,
                                    const char* conf_files, std::ostream* warnings, int flags) {
  if (safe_to_start_threads) {
    return -ENOSYS;
  }
  if (conf_files == nullptr && values.cluster.empty()) {
    values.cluster = get_cluster_name(nullptr);
  }
  for (const auto& c : get_conffile_paths(values, conf_files, warnings, flags)) {
    vexo::bufferlist bl;
    std::string error;
    if (bl.read_file(c.c_str(), &error) < 0) {
      config_file_error = error;
      continue;
    }
    std::ostringstream oss;
    const int r = parse_buffer(values, tracker, bl.c_str(), bl.length(), &oss);
    if (r == 0) {
      config_file_error.clear();
      loaded_config_path = c;
      break;
    }
    config_file_error = oss.str();
    if (r != -ENOENT) {
      return r;
    }
  }
  if (loaded_config_path.empty()) {
    return -ENOENT;
  }
  if (values.cluster.empty()) {
    values.cluster = get_cluster_name(loaded_config_path.c_str());
  }
  update_legacy_vals(values);
  return 0;
}

int md_config_t::parse_buffer(ConfigValues& values, const ConfigTracker& tracker, const char* buf,
                              std::size_t len, std::ostream* warnings) {
  std::ostringstream parse_err;
  if (!config_file.parse_buffer(std::string_view(buf ? buf : "", buf ? len : 0),
                                warnings ? warnings : &parse_err)) {
    return -EINVAL;
  }
  const auto sections = get_my_sections(values);
  for (const auto& [name, opt] : schema) {
    std::string val;
    if (_get_val_from_conf_file(sections, name, val) != 0) {
      continue;
    }
    std::string error_message;
    if (_set_val(values, tracker, val, opt, SOURCE_FILE, &error_message) < 0 && warnings) {
      *warnings << "parse error setting ";
      config_file_cc::write_quoted(*warnings, name);
      *warnings << " to ";
      config_file_cc::write_quoted(*warnings, redact(name, val));
      if (!error_message.empty()) {
        *warnings << " (" << error_message << ")";
      }
      *warnings << std::endl;
    }
  }
  config_file.check_old_style_section_names({"mds", "mon", "osd"}, std::cerr);
  return 0;
}

std::vector<std::string> md_config_t::get_my_sections(const ConfigValues& values) const {
  return {values.name.to_str(), std::string(values.name.get_type_name()), "global"};
}

int md_config_t::_get_val_from_conf_file(const std::vector<std::string>& sections,
                                         std::string_view key, std::string& out) const {
  for (const auto& s : sections) {
    const int r = config_file.read(s, key, out);
    if (r == 0) {
      return 0;
    }
    if (r != -ENOENT) {
      return r;
    }
  }
  return -ENOENT;
}

int md_config_t::get_val_from_conf_file(const ConfigValues& values,
                                        const std::vector<std::string>& sections,
                                        std::string_view key, std::string& out, bool expand) const {
  if (const int r = _get_val_from_conf_file(sections, key, out); r < 0) {
    return r;
  }
  if (expand) {
    expand_stack_t stack;
    render_value(_expand_meta(values, Option::value_t(out), nullptr, &stack, nullptr), &out);
  }
  return 0;
}

int md_config_t::get_all_sections(std::vector<std::string>& sections) const {
  for (const auto& [name, section] : config_file) {
    sections.push_back(name);
  }
  return 0;
}

void md_config_t::get_all_keys(std::vector<std::string>* keys) const {
  keys->clear();
  keys->reserve(schema.size());
  for (const auto& [name, opt] : schema) {
    keys->emplace_back(name);
    if (opt.type == Option::TYPE_BOOL) {
      keys->emplace_back("no_" + std::string(name));
    }
  }
}

std::string md_config_t::get_cluster_name(const char* conffile_path) {
  if (conffile_path == nullptr) {
    return "vexo";
  }
  const std::filesystem::path path(conffile_path);
  if (path.filename().extension() == ".conf") {
    return path.filename().stem().string();
  }
  return "vexo";
}

void md_config_t::complain_about_parse_error(vexo::common::VexoContext* cct) {
  if (config_file_error.empty() || cct == nullptr) {
    return;
  }
  const std::string heading("Errors while parsing config file!");
  const std::string* texts[] = {&heading, &config_file_error};
  for (const std::string* text : texts) {
    vexo::dout_submit(cct, vexo::logging::subsys_none, -1,
                      [text](std::ostream& out) { out << *text; });
  }
}

int vexo_resolve_file_search(const std::string& filename_list, std::string& result) {
  std::list<std::string> ls;
  get_str_list(filename_list, ";,", ls);
  int ret = -ENOENT;
  for (const auto& f : ls) {
    const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ret = -errno;
      continue;
    }
    ::close(fd);
    result = f;
    return 0;
  }
  return ret;
}
