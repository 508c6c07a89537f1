#pragma once

#include <limits>

namespace bestcircle {

// Every intermediate step runs in the x87 80-bit extended format; results
// stored in named variables are rounded to double.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "long double must be the x87 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384,
              "long double must have the x87 extended exponent range");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

}  // namespace bestcircle
