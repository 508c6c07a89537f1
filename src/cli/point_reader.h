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

  bool operator==(const BadLine&) const = default;
};

// A read that failed.
struct ReadFailure {
  int error;  // errno
};

using ReadResult = std::variant<std::vector<TRealPoint>, BadLine, ReadFailure>;

// How the input is cut up: it is read a block at a time, so that memory holds
// one block of text beside the points, and a block is read in pieces of about
// piece_bytes on several threads. A line longer than line_bytes is bad. Only
// tests change them.
struct ReadSizes {
  std::size_t block_bytes = std::size_t{8} << 20;
  std::size_t piece_bytes = std::size_t{256} << 10;
  std::size_t line_bytes = std::size_t{8} << 20;
};

// Reads one point a line from the file descriptor, "x y", the numbers
// separated by spaces or tabs and written with "." as the decimal separator.
// A UTF-8 byte order mark at the start and a "\r" at the end of a line are
// skipped, and so are blank lines. A line with a NUL byte or invalid UTF-8 is
// bad, and so is one longer than line_bytes, found bad once that much of it is
// read; a message quotes at most the first 60 characters of a line or number,
// escaped (see Quoted). The first bad line decides; a read that fails after it
// is not reported. A read that is refused for its size is made again smaller.
ReadResult ReadPoints(int fd, const ReadSizes& sizes = {});

}  // namespace bestcircle::cli
