/*
 * Splits a line into fields set apart by blanks, semicolons or commas, and picks out the two whose
 * indexes the layout gives for x and y. A single walk does the splitting, led by a character table
 * chosen by the decimal separator, and hands over each field as it is found, before the rest of
 * the line is judged. The same walk serves to test the fields as numbers. A fault is recorded with
 * its details first and put into words only on request.
 */
#include "bestcircle/point_fields.h"

#include <algorithm>
#include <array>

#include "bestcircle/number_text.h"

namespace bestcircle::point_fields {
namespace {

// What a character is to the splitter. A bare field runs on over kPlain and
// kQuote, so that a stray quote is left to the number to reject.
enum CharKind : unsigned char { kPlain, kQuote, kBlankChar, kSeparatorChar };

using KindTable = std::array<unsigned char, 256>;

// Characters not set here stay kPlain, the zero value. With a decimal comma, "3,5;4" therefore
// splits into "3,5" and "4".
constexpr KindTable MakeTable(bool decimal_comma) {
  KindTable kinds{};
  kinds[' '] = kBlankChar;
  kinds['\t'] = kBlankChar;
  kinds[';'] = kSeparatorChar;
  kinds[','] = decimal_comma ? kPlain : kSeparatorChar;
  kinds['"'] = kQuote;
  return kinds;
}

constexpr KindTable kPointKinds = MakeTable(false);
constexpr KindTable kCommaKinds = MakeTable(true);

// Calls on_field(index, text) for each field in turn and returns the first
// fault.
template <typename OnField>
Fault Walk(std::string_view line, const Layout& layout, Split& split, OnField&& on_field) {
  const KindTable& kinds = layout.decimal_comma ? kCommaKinds : kPointKinds;
  const std::size_t size = line.size();
  // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
  const auto kind = [&](std::size_t at) { return kinds[static_cast<unsigned char>(line[at])]; };
  const auto skip_blanks = [&](std::size_t& at) {
    while (at < size && kind(at) == kBlankChar) ++at;
  };

  std::size_t pos = 0;
  skip_blanks(pos);
  if (pos == size) return Fault::kBlank;
  char separator = 0;  // how the fields so far are separated; ' ' for blanks
  std::size_t count = 0;
  while (true) {
    std::string_view field;
    if (pos < size && kind(pos) == kQuote) {
      const std::size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos) return Fault::kOpenQuote;
      field = line.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      // Relies on the order of CharKind: below kBlankChar are just kPlain and kQuote.
      if (pos < size && kind(pos) < kBlankChar) return Fault::kAfterQuote;
    } else {
      const std::size_t start = pos;
      while (pos < size && kind(pos) < kBlankChar) ++pos;
      field = line.substr(start, pos - start);
    }
    // Reached by "" in quotes and by a separator with no field beside it: "1;;2" reports field 2,
    // "1;2;" field 3.
    if (field.empty()) {
      split.field = count + 1;
      return Fault::kEmptyField;
    }
    on_field(count, field);
    ++count;

    skip_blanks(pos);
    if (pos == size) break;
    // Blanks around a separator don't count as a gap of their own: "1 ; 2" is separated by ';',
    // while "1 2;3" mixes two kinds.
    char gap = ' ';
    if (kind(pos) == kSeparatorChar) {
      gap = line[pos++];
      skip_blanks(pos);  // a field must follow, be it empty
    }
    if (separator == 0) separator = gap;
    if (gap != separator) {
      split.separator = separator;
      split.other_separator = gap;
      return Fault::kMixedSeparators;
    }
  }
  // Field indexes are 0-based, so x in 0 and y in 3 need four fields.
  const std::size_t needed = std::max(layout.x_field, layout.y_field) + 1;
  if (layout.more_fields ? count < needed : count != 2) return Fault::kFieldCount;
  return Fault::kNone;
}

std::string SeparatorName(char separator) {
  if (separator == ' ') return "spaces";
  return std::string("'") + separator + "'";
}

}  // namespace

std::string_view DecimalSeparator(const Layout& layout) {
  return layout.decimal_comma ? "," : ".";
}

Split SplitLine(std::string_view line, const Layout& layout) {
  Split split;
  // x and y may already be set when a later fault is returned, so check the fault before using
  // them.
  split.fault = Walk(line, layout, split, [&](std::size_t index, std::string_view field) {
    if (index == layout.x_field) split.x = field;
    if (index == layout.y_field) split.y = field;
  });
  return split;
}

std::string FaultMessage(const Split& split, const Layout& layout) {
  switch (split.fault) {
    case Fault::kNone:
    case Fault::kBlank:
      break;
    case Fault::kFieldCount:
      if (!layout.more_fields) return "expected two numbers";
      return "expected at least " + std::to_string(std::max(layout.x_field, layout.y_field) + 1) +
             " fields";
    case Fault::kEmptyField:
      return "field " + std::to_string(split.field) + " is empty";
    case Fault::kOpenQuote:
      return "a quoted field has no closing quote";
    case Fault::kAfterQuote:
      return "text after a closing quote";
    case Fault::kMixedSeparators:
      return "fields separated both by " + SeparatorName(split.separator) + " and by " +
             SeparatorName(split.other_separator);
  }
  return {};
}

// The walk's fault is ignored: fields before it still count, those after it are not seen. A number
// that overflows is still a number here.
bool HoldsNonNumber(std::string_view line, const Layout& layout) {
  Layout every_field = layout;
  every_field.more_fields = true;
  bool found = false;
  Split split;
  Walk(line, every_field, split, [&](std::size_t, std::string_view field) {
    const auto number = number_text::parse(field, DecimalSeparator(layout));
    if (number.status == number_text::ParseStatus::kInvalid) found = true;
  });
  return found;
}

}  // namespace bestcircle::point_fields
