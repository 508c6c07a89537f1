#pragma once

#include <string>
#include <string_view>

// Conversions between numbers and the texts the user types and reads, with an
// explicit decimal separator. Independent of the C library's locale.
namespace bestcircle::number_text {

enum class ParseStatus {
  kOk,        // value holds the number, rounded to double
  kInvalid,   // not a number text, or beyond the extended range
  kOverflow,  // a valid number text whose value does not fit a double
};

struct ParseResult {
  ParseStatus status = ParseStatus::kInvalid;
  double value = 0;
  // Without a final full stop: "'abc' is not a valid floating point value" or
  // "Floating point overflow"; empty when status is kOk.
  std::string message;

  bool ok() const { return status == ParseStatus::kOk; }
};

// Reads text: spaces (code 32 only), an optional sign, digits with at most one
// separator, an optional exponent ("E" or "e", optional sign, digits, the
// next one read only while the value read so far is below 500, so that
// "1e4999" has an exponent of 4999 and "1e5000" a digit left over), spaces,
// end of text. The value is read into extended precision, then rounded to
// double. separator is one character, UTF-8 encoded.
ParseResult parse(std::string_view text, std::string_view separator);

// Of the two coordinates of a point, read together, the one whose message is
// reported: a text that does not convert comes before a value that overflows,
// and the first before the second. Null when both are numbers that fit.
const ParseResult* FirstFailure(const ParseResult& first, const ParseResult& second);

// Fixed-point text with `digits` decimals and at most `precision` significant
// digits (clamped to 2..18), switching to the scientific form when the value
// has more integer digits than the precision.
std::string format(double value, int precision, int digits, std::string_view separator);

}  // namespace bestcircle::number_text
