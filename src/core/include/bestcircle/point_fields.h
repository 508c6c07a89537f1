#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The fields of one line of a point file, as spreadsheets, GIS tools and
// editors write them: separated by blanks (spaces or tabs), by one comma or by
// one semicolon with any blanks around it, each field bare or in double
// quotes.
namespace bestcircle::point_fields {

struct Layout {
  // "," is the decimal separator, so that only blanks and ";" separate fields.
  bool decimal_comma = false;
  // The 0-based fields that hold X and Y.
  std::size_t x_field = 0;
  std::size_t y_field = 1;
  // Lines may hold fields besides X and Y; otherwise exactly two.
  bool more_fields = false;
};

enum class Fault {
  kNone,
  kBlank,            // no field at all: a line that is skipped
  kFieldCount,       // not two fields, or fewer than the layout names
  kEmptyField,       // nothing between two separators, or before or after one
  kOpenQuote,        // a quoted field without its closing quote
  kAfterQuote,       // more text after a closing quote in the same field
  kMixedSeparators,  // fields separated in two ways, as in "1,5;2,5"
};

// What SplitLine found: X and Y without their quotes, or the fault.
struct Split {
  Fault fault = Fault::kNone;
  std::string_view x;
  std::string_view y;
  std::size_t field = 0;     // kEmptyField: which one, 1-based
  char separator = 0;        // kMixedSeparators: the first separator (' ' for blanks)
  char other_separator = 0;  // kMixedSeparators: the one that differs
};

// The decimal separator the layout's numbers are written with.
std::string_view DecimalSeparator(const Layout& layout);

// Cuts a line, without its line break, into fields and picks out X and Y.
Split SplitLine(std::string_view line, const Layout& layout);

// Why a line with this fault is no point: "expected two numbers", "field 2 is
// empty", ...
std::string FaultMessage(const Split& split, const Layout& layout);

// Whether one of the line's fields, up to a fault, is a text that no number
// is written as, as in a header row.
bool HoldsNonNumber(std::string_view line, const Layout& layout);

}  // namespace bestcircle::point_fields
