// Expansion of metavariables ($cluster, $id, ...) and references to other
// options ($name, ${name}) in text values, on every read.
#include "common/config_expand.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "common/config.h"
#include "common/config_values.h"
#include "common/hostname.h"

namespace config_expand_cc {

constexpr std::string_view name_chars = "abcdefghijklmnopqrstuvwxyz_";

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || c == '_';
}

constexpr std::string_view metavariables[] = {"cluster", "type", "name",  "host", "num",
                                              "id",      "pid",  "cctid", "home", "programdata"};

bool is_metavariable(std::string_view name) {
  return std::find(std::begin(metavariables), std::end(metavariables), name) !=
         std::end(metavariables);
}

std::string getenv_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace config_expand_cc

void md_config_t::note_pid_dependent(const Option& o) const {
  // Each name once: reads happen on every refresh for the life of the
  // process, and only the post-fork re-expansion empties the list.
  if (std::find(pid_dependent_options.begin(), pid_dependent_options.end(), o.name) ==
      pid_dependent_options.end()) {
    pid_dependent_options.push_back(o.name);
  }
}

Option::value_t md_config_t::_expand_meta(const ConfigValues& values, const Option::value_t& in,
                                          const Option* o, expand_stack_t* stack,
                                          std::ostream* err) const {
  using namespace config_expand_cc;
  const auto* text = std::get_if<std::string>(&in);
  if (stack == nullptr || text == nullptr || text->empty() ||
      text->find('$') == std::string::npos) {
    return in;
  }
  const std::string& str = *text;
  if (o != nullptr) {
    stack->push_back({o, &in});
  }
  struct popper {
    expand_stack_t* stack;
    bool pushed;
    ~popper() {
      if (pushed) {
        stack->pop_back();
      }
    }
  } pop{stack, o != nullptr};

  std::string out;
  std::size_t pos = 0;
  std::size_t dollar = str.find('$');
  while (dollar != std::string::npos) {
    out.append(str, pos, dollar - pos);
    std::size_t start = dollar + 1;
    std::string_view name;
    std::size_t end;
    if (start < str.size() && str[start] == '{') {
      const std::size_t run_end =
          std::min(str.find_first_not_of(name_chars, start + 1), str.size());
      if (run_end < str.size() && str[run_end] == '}') {
        name = std::string_view(str).substr(start + 1, run_end - start - 1);
        end = run_end + 1;
      } else {
        // An unclosed brace: a single "$"; the brace and the run are not
        // copied.
        out.push_back('$');
        pos = run_end;
        dollar = pos < str.size() ? str.find('$', pos) : std::string::npos;
        continue;
      }
    } else {
      end = std::min(str.find_first_not_of(name_chars, start), str.size());
      name = std::string_view(str).substr(start, end - start);
    }
    pos = end;

    if (name.empty()) {
      out.push_back('$');
    } else if (is_metavariable(name)) {
      if (name == "type") {
        out += values.name.get_type_name();
      } else if (name == "cluster") {
        out += values.cluster;
      } else if (name == "name") {
        out += values.name.to_cstr();
      } else if (name == "host") {
        std::string host = values.host;
        out += host.empty() ? vexo_get_short_hostname() : host;
      } else if (name == "num" || name == "id") {
        out += values.name.get_id();
      } else if (name == "pid") {
        if (const char* p = std::getenv("PID")) {
          out += p;
        } else {
          out += std::to_string(::getpid());
        }
        if (o != nullptr) {
          note_pid_dependent(*o);
        }
      } else if (name == "cctid") {
        out += std::to_string(reinterpret_cast<uintptr_t>(this));
      } else if (name == "home") {
        out += getenv_or_empty("HOME");
      } else {
        out += getenv_or_empty("ProgramData");
      }
    } else {
      std::string_view lookup = name == "data_dir" ? std::string_view(data_dir_key) : name;
      const Option* ref = lookup.empty() ? nullptr : find_option(lookup);
      if (ref == nullptr) {
        out.append(str, dollar, end - dollar);
      } else {
        auto on_stack = std::find_if(stack->begin(), stack->end(),
                                     [ref](const auto& e) { return e.first == ref; });
        if (on_stack != stack->end()) {
          if (err != nullptr) {
            *err << "variable expansion loop at " << lookup << "="
                 << redact(ref->name, Option::to_str(*on_stack->second)) << "\n"
                 << "expansion stack:\n";
            for (auto e = stack->rbegin(); e != stack->rend(); ++e) {
              *err << e->first->name << "=" << redact(e->first->name, Option::to_str(*e->second))
                   << "\n";
            }
          }
          return Option::value_t(std::string("$") + ref->name);
        }
        std::string sub;
        if (render_value(_get_val(values, *ref, stack, err), &sub) == 0) {
          out += sub;
        }
      }
    }
    dollar = pos < str.size() ? str.find('$', pos) : std::string::npos;
  }
  if (pos < str.size()) {
    out.append(str, pos, std::string::npos);
  }
  return Option::value_t(std::move(out));
}

void md_config_t::early_expand_meta(const ConfigValues& values, std::string& val,
                                    std::ostream* err) const {
  expand_stack_t stack;
  Option::value_t v = _expand_meta(values, Option::value_t(val), nullptr, &stack, err);
  render_value(v, &val);
}

bool md_config_t::finalize_reexpand_meta(ConfigValues& values, const ConfigTracker&) {
  std::vector<std::string> reexpand;
  reexpand.swap(pid_dependent_options);
  for (const auto& name : reexpand) {
    _refresh(values, schema.at(name));
  }
  return !pid_dependent_options.empty();
}
