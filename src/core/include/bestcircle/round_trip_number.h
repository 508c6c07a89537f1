#pragma once

#include <string>

namespace bestcircle {

// The shortest text, with "." as the decimal separator, that number_text::parse
// reads back as exactly `value` (the sign of zero included). Finite values
// only.
std::string RoundTripText(double value);

}  // namespace bestcircle
