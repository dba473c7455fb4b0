// Turns plain option table entries into Option records.
#pragma once

#include <vector>

#include "common/options.h"
#include "common/options/option_table.h"

namespace vexo::options {

// The record of one entry: constructed from name, type and level, then
// given its flags, values (through Option's typed setters), allowed values,
// services, tags, see-also names, descriptions and validator. Nothing is
// checked against anything else.
Option make_option(const entry_t& entry);

// Appends the records of `table`, in table order.
void append_options(std::vector<Option>* out, table_t table);

// The records of `table`, in table order.
std::vector<Option> make_options(table_t table);

}  // namespace vexo::options
