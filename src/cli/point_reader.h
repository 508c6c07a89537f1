#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <variant>
#include <vector>

#include "bestcircle/point.h"

namespace bestcircle::cli {

struct ReadError {
  std::size_t line;     // 1-based
  std::string message;  // without a final full stop
};

// Reads one point a line, "x y", the numbers separated by spaces or tabs and
// written with "." as the decimal separator. Blank lines are skipped; the
// first bad line stops the reading.
std::variant<std::vector<TRealPoint>, ReadError> ReadPoints(std::istream& in);

}  // namespace bestcircle::cli
