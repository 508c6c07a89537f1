#include "point_reader.h"

#include <string_view>

#include "bestcircle/number_text.h"
#include "line_bytes.h"
#include "line_reader.h"

namespace bestcircle::cli {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits a line into its blank-separated fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = line.find_first_not_of(kBlanks);
  while (pos != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kBlanks, pos);
    fields.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
    pos = line.find_first_not_of(kBlanks, end);
  }
  return fields;
}

}  // namespace

ReadResult ReadPoints(int fd) {
  std::vector<TRealPoint> points;
  LineReader reader(fd);
  for (std::size_t line = 1;; ++line) {
    const auto next = reader.Next();
    if (!next) break;
    std::string_view view = *next;
    if (line == 1 && view.starts_with(kByteOrderMark)) view.remove_prefix(kByteOrderMark.size());
    if (!view.empty() && view.back() == '\r') view.remove_suffix(1);  // CRLF files
    if (const auto reason = NotTextReason(view)) {
      return BadLine{line, "'" + Escaped(view) + "' " + *reason};
    }
    const auto fields = Fields(view);
    if (fields.empty()) continue;
    if (fields.size() != 2) return BadLine{line, "expected two numbers"};
    const auto x = number_text::parse(fields[0], ".");
    const auto y = number_text::parse(fields[1], ".");
    if (const auto* failed = number_text::FirstFailure(x, y)) {
      return BadLine{line, failed->message};
    }
    points.push_back({x.value, y.value});
  }
  if (reader.error() != 0) return ReadFailure{reader.error()};
  return points;
}

}  // namespace bestcircle::cli
