// Validators of the global option list.
#pragma once

#include "common/options/option_table.h"

namespace vexo::options {

// osd_min_split_replica_read_size: the value must read as a uint option value
// (decimal digits, optionally one unit letter K, M, G, T, P or E for a power
// of 1000, or B for bytes) and be 0, which disables splitting, or at least
// 4096. Returns 0, or -EINVAL with a message in *error (the parser's own
// message when the text does not read). *value is never rewritten.
int validate_osd_min_split_replica_read_size(std::string* value, std::string* error);

}  // namespace vexo::options
