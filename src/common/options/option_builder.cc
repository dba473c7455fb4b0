#include "common/options/option_builder.h"

#include <string>

namespace vexo::options {
namespace option_builder_cc {

void apply_cell(Option& opt, Option::value_t& slot, const value_cell& cell) {
  switch (cell.kind) {
    case cell_kind::unset:
      break;
    case cell_kind::int_value:
      opt.set_value(slot, static_cast<long>(cell.i));
      break;
    case cell_kind::uint_value:
      opt.set_value(slot, static_cast<unsigned long long>(cell.u));
      break;
    case cell_kind::float_value:
      opt.set_value(slot, cell.d);
      break;
    case cell_kind::bool_value:
      opt.set_value(slot, cell.u != 0);
      break;
    case cell_kind::str_value:
      opt.set_value(slot, cell.s);
      break;
  }
}

}  // namespace option_builder_cc

Option make_option(const entry_t& entry) {
  Option opt(std::string(entry.name), static_cast<Option::type_t>(entry.type),
             static_cast<Option::level_t>(entry.level));
  opt.set_flag(entry.flags);
  option_builder_cc::apply_cell(opt, opt.default_value, entry.default_value);
  option_builder_cc::apply_cell(opt, opt.daemon_default, entry.daemon_default);
  option_builder_cc::apply_cell(opt, opt.min, entry.min);
  option_builder_cc::apply_cell(opt, opt.max, entry.max);
  if (entry.enum_values.size() != 0) {
    opt.set_enum_allowed(std::vector<const char*>(entry.enum_values));
  }
  opt.add_service(entry.services);
  opt.add_tag(entry.tags);
  opt.add_see_also(entry.see_also);
  opt.set_description(entry.desc);
  opt.set_long_description(entry.long_desc);
  if (entry.validator != nullptr) {
    opt.set_validator(entry.validator);
  }
  return opt;
}

void append_options(std::vector<Option>* out, table_t table) {
  out->reserve(out->size() + table.size());
  for (const entry_t& entry : table) {
    out->push_back(make_option(entry));
  }
}

std::vector<Option> make_options(table_t table) {
  std::vector<Option> out;
  append_options(&out, table);
  return out;
}

}  // namespace vexo::options
