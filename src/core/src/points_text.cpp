#include "bestcircle/points_text.h"

#include "bestcircle/number_text.h"
#include "bestcircle/round_trip_number.h"

namespace bestcircle::points_text {
namespace {

// How many lines are read between two calls of KeepGoing.
constexpr std::size_t kLinesPerReport = 8192;

// The line's fields, or nothing when it does not have exactly two.
struct Fields {
  std::string_view first;
  std::string_view second;
  std::size_t count = 0;
};

Fields Split(std::string_view line, std::string_view separators) {
  Fields fields;
  std::size_t pos = line.find_first_not_of(separators);
  while (pos != std::string_view::npos) {
    const std::size_t end = line.find_first_of(separators, pos);
    const std::string_view field =
        line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (fields.count == 0) fields.first = field;
    if (fields.count == 1) fields.second = field;
    ++fields.count;
    pos = end == std::string_view::npos ? end : line.find_first_not_of(separators, end);
  }
  return fields;
}

// The number read with the first decimal separator that reads it, or the
// result with the first separator.
number_text::ParseResult ParseNumber(std::string_view text, const Format& format) {
  number_text::ParseResult first;
  for (std::size_t index = 0; index < format.decimal_separators.size(); ++index) {
    auto result = number_text::parse(text, format.decimal_separators[index]);
    if (result.ok()) return result;
    if (index == 0) first = std::move(result);
  }
  return first;
}

}  // namespace

Format FileFormat() {
  return {" \t", {"."}};
}

Format PastedFormat(std::string_view decimal_separator) {
  Format format{" \t;", {std::string(decimal_separator)}};
  if (decimal_separator != ".") format.decimal_separators.emplace_back(".");
  return format;
}

ReadResult Read(std::string_view text, const Format& format, std::size_t room,
                const KeepGoing& keep_going) {
  ReadResult result;
  const auto fail = [&](std::size_t line, std::string_view line_text, ErrorKind kind,
                        std::string message) {
    result.points.clear();
    result.error = ReadError{line, std::string(line_text), kind, std::move(message)};
    return std::move(result);
  };

  std::size_t line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++line;
    if (keep_going && line % kLinesPerReport == 0 && !keep_going(start)) {
      result.points.clear();
      result.cancelled = true;
      return result;
    }
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line_text = text.substr(start, end - start);
    start = end + 1;
    if (!line_text.empty() && line_text.back() == '\r') line_text.remove_suffix(1);

    const Fields fields = Split(line_text, format.field_separators);
    if (fields.count == 0) continue;
    if (fields.count != 2) return fail(line, line_text, ErrorKind::kFieldCount, {});
    const auto x = ParseNumber(fields.first, format);
    const auto y = ParseNumber(fields.second, format);
    if (const auto* failed = number_text::FirstFailure(x, y)) {
      return fail(line, line_text, ErrorKind::kNumber, failed->message);
    }
    if (result.points.size() >= room) return fail(line, line_text, ErrorKind::kTooMany, {});
    result.points.push_back(
        {std::string(fields.first), std::string(fields.second), {x.value, y.value}});
  }
  if (keep_going) keep_going(text.size());
  return result;
}

std::string Write(std::span<const TRealPoint> points) {
  std::string text;
  for (const TRealPoint& point : points) {
    text += RoundTripText(point.X);
    text += ' ';
    text += RoundTripText(point.Y);
    text += '\n';
  }
  return text;
}

}  // namespace bestcircle::points_text
