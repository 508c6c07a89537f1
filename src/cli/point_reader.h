#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "bestcircle/point.h"

namespace bestcircle::cli {

// A line that is not a point.
struct BadLine {
  std::size_t line;     // 1-based
  std::string message;  // without a final full stop
};

// A read that failed.
struct ReadFailure {
  int error;  // errno
};

using ReadResult = std::variant<std::vector<TRealPoint>, BadLine, ReadFailure>;

// Reads one point a line from the file descriptor, "x y", the numbers
// separated by spaces or tabs and written with "." as the decimal separator.
// A UTF-8 byte order mark at the start and a "\r" at the end of a line are
// skipped, and so are blank lines. A line with a NUL byte or invalid UTF-8 is
// bad, and its message quotes it with such bytes escaped. The first bad line
// stops the reading.
ReadResult ReadPoints(int fd);

}  // namespace bestcircle::cli
