#include "bestcircle/number_text.h"

// Placeholder until the conversions land.
namespace bestcircle::number_text {

ParseResult parse(std::string_view text, std::string_view) {
  return {ParseStatus::kInvalid, 0, "'" + std::string(text) + "' is not a valid floating point value"};
}

std::string format(double, int, int, std::string_view) { return {}; }

}  // namespace bestcircle::number_text
