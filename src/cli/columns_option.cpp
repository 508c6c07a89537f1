/*
 * Turns the text of --columns into 0-based field indices in the reader's layout, so "2,3" gives 1
 * and 2, and throws a validation error that the command line's parse handler reports.
 */
#include "columns_option.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>

namespace bestcircle::cli {
namespace {

// The 0-based index of a field that --columns names from 1.
std::size_t FieldIndex(const std::string& text) {
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // All the text must be digits: "", "+2", " 2", "2x", 0 and numbers above 4294967295 are refused.
  if (error != std::errc() || end != text.data() + text.size() || number == 0) {
    throw CLI::ValidationError("--columns",
                               "'" + text + "' is not a field number (1 for the first field)");
  }
  return number - 1;
}

}  // namespace

void SetColumns(const std::string& text, point_fields::Layout& layout) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    throw CLI::ValidationError("--columns", "expected X,Y, such as 2,3");
  }
  layout.x_field = FieldIndex(text.substr(0, comma));
  // Everything after the first comma, so "1,2,3" fails here on "2,3".
  layout.y_field = FieldIndex(text.substr(comma + 1));
  if (layout.x_field == layout.y_field) {
    throw CLI::ValidationError("--columns", "X and Y must be different fields");
  }
  layout.more_fields = true;
}

}  // namespace bestcircle::cli
