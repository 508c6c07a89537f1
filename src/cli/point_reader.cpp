#include "point_reader.h"

#include <string_view>

#include "bestcircle/number_text.h"

namespace bestcircle::cli {
namespace {

constexpr std::string_view kBlanks = " \t";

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

std::variant<std::vector<TRealPoint>, ReadError> ReadPoints(std::istream& in) {
  std::vector<TRealPoint> points;
  std::string text;
  for (std::size_t line = 1; std::getline(in, text); ++line) {
    std::string_view view = text;
    if (!view.empty() && view.back() == '\r') view.remove_suffix(1);  // CRLF files
    const auto fields = Fields(view);
    if (fields.empty()) continue;
    if (fields.size() != 2) return ReadError{line, "expected two numbers"};
    const auto x = number_text::parse(fields[0], ".");
    const auto y = number_text::parse(fields[1], ".");
    if (const auto* failed = number_text::FirstFailure(x, y)) {
      return ReadError{line, failed->message};
    }
    points.push_back({x.value, y.value});
  }
  return points;
}

}  // namespace bestcircle::cli
