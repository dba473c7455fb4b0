// Validators of the block-device client options. The option table refers to
// them by address only, so this header stays as light as the table's own.
//
// Each takes the candidate text and an error text, both non-null, may
// rewrite either, and returns 0 to accept the text as left or -EINVAL.
#pragma once

#include <iosfwd>  // declares std::string

namespace vexo::options {

// A pool name with at least one character and neither '@' nor '/' is kept;
// any other text becomes "vkq", with a message, and is accepted.
int validate_vkq_default_pool(std::string* value, std::string* error);

// As the default pool, but the empty text is kept and a bad name becomes "".
int validate_vkq_default_data_pool(std::string* value, std::string* error);

// Rewrites a feature list or number as the decimal feature mask; refuses,
// leaving *error untouched, when the parser ignored any part of the text.
int validate_vkq_default_features(std::string* value, std::string* error);

// As the feature validator, over the I/O operation names.
int validate_vkq_qos_exclude_ops(std::string* value, std::string* error);

// Accepts a number (decimal unit letters allowed) that is a power of two;
// never rewrites the text.
int validate_vkq_discard_granularity_bytes(std::string* value, std::string* error);

}  // namespace vexo::options
