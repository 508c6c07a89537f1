#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bestcircle/point.h"
#include "bestcircle/point_fields.h"

// Lists of points as text, one point a line: the files that the command-line
// tool reads and the lists that spreadsheets and editors copy.
namespace bestcircle::points_text {

// One point as it was written, and the numbers it stands for.
struct PointText {
  std::string x_text;
  std::string y_text;
  TRealPoint point;
};

// The search numbers its points with 32-bit indices.
inline constexpr std::size_t kMaxPoints = std::numeric_limits<std::int32_t>::max();

struct Format {
  // Characters that separate the two numbers; any run of them counts as one.
  // Unused where file_layout is set.
  std::string_view field_separators;
  // Decimal separators a number may be written with, tried in order; the
  // message of the first is reported when none reads.
  std::vector<std::string> decimal_separators;
  // Point files: the fields as point_fields splits them.
  std::optional<point_fields::Layout> file_layout;
};

// The point files as the command-line tool reads them by default: blanks,
// one comma or one semicolon between the numbers, "." as the separator.
Format FileFormat();
// Pasted lists: blanks, tabs or semicolons between the numbers, and either the
// given decimal separator or ".".
Format PastedFormat(std::string_view decimal_separator);

enum class ErrorKind {
  kNumber,      // a number that does not read or does not fit a double, or, in a
                // file, fields that do not split: number_message says why
  kFieldCount,  // not two numbers on the line
  kTooMany,     // more points than the search can index
};

struct ReadError {
  std::size_t line;       // 1-based
  std::string line_text;  // without its line break
  ErrorKind kind;
  std::string number_message;  // for kNumber: the number text's message
};

struct ReadResult {
  std::vector<PointText> points;
  std::optional<ReadError> error;  // then `points` is empty
  bool cancelled = false;          // then `points` is empty too
};

// Called now and then, always on the thread that called Read, with the number
// of bytes read so far; returns false to cancel.
using KeepGoing = std::function<bool(std::size_t bytes_read)>;

// Reads every line of `text` (LF or CRLF line ends; blank lines are skipped).
// All or nothing: the first bad line, or the line that would make the list
// longer than `room` points, stops the reading with an error. Long texts are
// read in parallel.
ReadResult Read(std::string_view text, const Format& format, std::size_t room = kMaxPoints,
                const KeepGoing& keep_going = {});

// The point file for `points`: "x y" a line, each number in its shortest form
// that reads back as the same double.
std::string Write(std::span<const TRealPoint> points);

}  // namespace bestcircle::points_text
