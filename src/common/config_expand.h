// The stack of options whose values are being expanded, innermost last:
// each entry the option and the raw value being expanded for it.
#pragma once

#include <utility>

#include <boost/container/small_vector.hpp>

#include "common/options.h"

struct expand_stack_t
    : boost::container::small_vector<std::pair<const Option*, const Option::value_t*>, 4> {};
