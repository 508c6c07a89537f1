#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "bestcircle/point.h"
#include "bestcircle/point_fields.h"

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

// How the lines are written.
struct ReadOptions {
  point_fields::Layout layout;
  bool header = false;  // the first line is skipped, whatever it holds
};

// Reads one point a line from the file descriptor, its fields split as
// options.layout says (by default "x y", "x,y" or "x;y" with "." as the
// decimal separator). A first line that is bad but holds a field that no
// number is written as has " (a header? use --header)" added to its message.
// A UTF-8 byte order mark at the start and a "\r" at the end of a line are
// skipped, and so are blank lines. A line with a NUL byte or invalid UTF-8 is
// bad, and so is one longer than line_bytes, found bad once that much of it is
// read; a message quotes at most the first 60 characters of a line or number,
// escaped (see Quoted). The first bad line decides; a read that fails after it
// is not reported. A read that is refused for its size is made again smaller.
ReadResult ReadPoints(int fd, const ReadOptions& options, const ReadSizes& sizes = {});
// With the default options.
ReadResult ReadPoints(int fd, const ReadSizes& sizes = {});

// The size of a regular file, or 0 for other inputs (pipes, terminals, /proc).
std::size_t RegularFileBytes(int fd);

}  // namespace bestcircle::cli
