// Fuzzes both number-text conversions.
//
// First byte: bit 0 picks the conversion, bits 1-6 the separator, bit 7 texts
// spelled only with the characters of number texts.
// Reading: the remaining bytes are the text. It must be accepted exactly when a
// separate recogniser (a state table, below) accepts it, unless it is beyond
// the extended range; accepted values must be, bit for bit, the C library's
// correctly rounded extended value rounded to double.
// Writing: eight bytes are the double, two more the precision and decimals
// (slightly outside their clamped ranges). The text must read back as a number
// within half a unit of its last shown place.
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "bestcircle/number_text.h"

namespace {

using bestcircle::number_text::format;
using bestcircle::number_text::parse;
using bestcircle::number_text::ParseResult;
using bestcircle::number_text::ParseStatus;

constexpr std::string_view kSeparators[] = {".", ",", "\xD9\xAB"};

void Require(bool condition, const char* what, std::string_view text) {
  if (condition) return;
  std::fprintf(stderr, "number_text_fuzzer: %s for '%.*s'\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// ---------------------------------------------------------------------------
// Reading

enum Symbol { kSpace, kSign, kDigit, kSeparator, kExponentMark, kOther, kSymbols };
enum State {
  kLead,
  kSigned,
  kInteger,
  kFraction,
  kMark,
  kExponentSign,
  kExponent,
  kTrail,
  kReject
};

// kTransitions[state][symbol]
constexpr State kTransitions[kReject][kSymbols] = {
    /* kLead */ {kLead, kSigned, kInteger, kFraction, kReject, kReject},
    /* kSigned */ {kReject, kReject, kInteger, kFraction, kReject, kReject},
    /* kInteger */ {kTrail, kReject, kInteger, kFraction, kMark, kReject},
    /* kFraction */ {kTrail, kReject, kFraction, kReject, kMark, kReject},
    /* kMark */ {kTrail, kExponentSign, kExponent, kReject, kReject, kReject},
    /* kExponentSign */ {kTrail, kReject, kExponent, kReject, kReject, kReject},
    /* kExponent */ {kTrail, kReject, kExponent, kReject, kReject, kReject},
    /* kTrail */ {kTrail, kReject, kReject, kReject, kReject, kReject},
};

struct Recognised {
  bool accepted = false;
  bool negative = false;
  long long integer_digits = 0;  // digits before the separator, zeros included
  long long exponent = 0;        // signed, as written
  std::string plain;             // trimmed, separator turned into "."
};

Recognised Recognise(std::string_view text, std::string_view separator) {
  Recognised r;
  State state = kLead;
  std::string exponent_digits;
  bool negative_exponent = false;
  for (std::size_t i = 0; i < text.size() && state != kReject;) {
    Symbol symbol = kOther;
    std::size_t length = 1;
    const char c = text[i];
    if (text.substr(i, separator.size()) == separator) {
      symbol = kSeparator;
      length = separator.size();
    } else if (c == ' ') {
      symbol = kSpace;
    } else if (c == '+' || c == '-') {
      symbol = kSign;
    } else if (c >= '0' && c <= '9') {
      symbol = kDigit;
    } else if (c == 'e' || c == 'E') {
      symbol = kExponentMark;
    }
    const State next = kTransitions[state][symbol];
    if (next == kSigned) r.negative = c == '-';
    if (next == kExponentSign) negative_exponent = c == '-';
    if (next == kInteger) ++r.integer_digits;
    if (next == kExponent) exponent_digits.push_back(c);
    if (next != kLead && next != kTrail)
      r.plain.append(symbol == kSeparator ? "." : text.substr(i, length));
    state = next;
    i += length;
  }
  if (state == kLead || state == kSigned || state == kReject) return r;

  // The exponent's next digit is read only while the value read so far is
  // below 500. Leading zeros keep it at 0, three digits reach at most 999, and
  // a fourth is read only after three that stay below 500, that is, that begin
  // with 1 to 4; any other digit is left over.
  const std::size_t nonzero = exponent_digits.find_first_not_of('0');
  const std::string significant =
      nonzero == std::string::npos ? std::string() : exponent_digits.substr(nonzero);
  if (significant.size() > 4 || (significant.size() == 4 && significant[0] >= '5')) return r;
  r.exponent = significant.empty() ? 0 : std::atoi(significant.c_str());
  if (negative_exponent) r.exponent = -r.exponent;
  r.accepted = true;
  return r;
}

// Random bytes rarely spell a number; this maps each byte to a character that
// number texts use, or to one of their near misses.
std::string InAlphabet(std::string_view bytes, std::string_view separator) {
  constexpr std::string_view kAlphabet = "0123456789012345678900000  +-eE.,\t";
  std::string text;
  for (const char byte : bytes) {
    const char c = kAlphabet[static_cast<unsigned char>(byte) % kAlphabet.size()];
    if (c == '.') {
      text.append(separator);
    } else {
      text.push_back(c);
    }
  }
  return text;
}

void CheckParse(std::string_view text, std::string_view separator) {
  const ParseResult result = parse(text, separator);
  const Recognised r = Recognise(text, separator);
  // The value is below 10^(integer digits + exponent).
  const long long magnitude_bound = r.integer_digits + r.exponent;

  switch (result.status) {
    case ParseStatus::kInvalid:
      Require(!r.accepted || magnitude_bound > 4932, "rejected a number text", text);
      Require(result.message == "'" + std::string(text) + "' is not a valid floating point value",
              "wrong message", text);
      return;
    case ParseStatus::kOverflow:
      Require(r.accepted, "accepted a non-number", text);
      Require(magnitude_bound > 308, "overflow below DBL_MAX", text);
      Require(result.message == "Floating point overflow", "wrong message", text);
      break;
    case ParseStatus::kOk:
      Require(r.accepted, "accepted a non-number", text);
      Require(std::isfinite(result.value), "value not finite", text);
      Require(std::signbit(result.value) == r.negative, "wrong sign", text);
      Require(result.message.empty(), "message on success", text);
      break;
  }

  // The value is the C library's correctly rounded extended value, rounded to
  // double, whichever way the conversion took.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const auto through_extended = static_cast<double>(strtold_l(r.plain.c_str(), nullptr, c_locale));
  if (result.status == ParseStatus::kOverflow) {
    Require(std::isinf(through_extended), "overflow where double fits", text);
  } else {
    // Equal as numbers: the sign of a zero is checked above, and the C
    // library reads a mantissa without digits ("-.") as +0.
    Require(through_extended == result.value, "value not the extended value rounded to double",
            text);
  }
}

// ---------------------------------------------------------------------------
// Writing

// Significant digits shown: mantissa digits without leading and trailing zeros.
int SignificantDigits(std::string_view mantissa) {
  std::string digits;
  for (const char c : mantissa) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

void CheckFormat(double value, int precision, int digits, std::string_view separator) {
  const std::string text = format(value, precision, digits, separator);
  if (std::isnan(value)) return Require(text == "NAN", "NaN text", text);
  if (std::isinf(value)) return Require(text == (value < 0 ? "-INF" : "INF"), "inf text", text);

  const int shown_precision = std::clamp(precision, 2, 18);
  const int decimals = std::clamp(digits, 0, 18);
  const ParseResult back = parse(text, separator);
  Require(back.status != ParseStatus::kInvalid, "text does not read back", text);

  const std::size_t mark = text.find('E');
  const std::string_view mantissa = std::string_view(text).substr(0, mark);
  Require(SignificantDigits(mantissa) <= shown_precision, "too many significant digits", text);
  const std::size_t point = mantissa.find(separator);
  const std::size_t integer_end = point == std::string_view::npos ? mantissa.size() : point;
  const std::size_t integer_begin = text[0] == '-' ? 1 : 0;
  if (mark == std::string::npos) {
    const std::size_t shown_decimals =
        point == std::string_view::npos ? 0 : mantissa.size() - point - separator.size();
    Require(shown_decimals == static_cast<std::size_t>(decimals), "wrong number of decimals", text);
    Require(integer_end - integer_begin <= static_cast<std::size_t>(shown_precision),
            "fixed form with too many integer digits", text);
  } else {
    Require(integer_end - integer_begin == 1, "scientific form without one leading digit", text);
    Require(std::atoi(text.c_str() + mark + 1) + 1 > shown_precision,
            "scientific form for a value that fits", text);
    // At least as many exponent digits as decimals up to four, else at least one.
    const std::string_view exponent = std::string_view(text).substr(mark + 1);
    const std::size_t min_digits = decimals <= 4 ? static_cast<std::size_t>(decimals) : 1;
    Require(exponent.size() >= min_digits && (exponent.size() == min_digits || exponent[0] != '0'),
            "wrong exponent digits", text);
  }

  const double magnitude = std::fabs(value);
  if (back.status == ParseStatus::kOverflow) {
    // Rounding to the shown digits went past DBL_MAX.
    return Require(magnitude > 1.7e308 && (text[0] == '-') == (value < 0), "overflow read back",
                   text);
  }
  Require((text[0] == '-') == (value < 0 && back.value != 0), "wrong sign", text);
  if (magnitude == 0) return Require(back.value == 0, "zero not shown as zero", text);

  // Half a unit of the last place kept: the precision limits it to
  // 10^(E - precision), the decimals to 10^-decimals, where 10^(E-1) <= |v| <
  // 10^E. upper_exponent is E or, next to a power of ten, E + 1.
  const long double upper_exponent = std::floor(std::log10(magnitude) + 1e-9) + 1;
  const long double unit =
      std::max(std::pow(10.0L, upper_exponent - shown_precision), std::pow(10.0L, -decimals));
  // Plus the 18-digit expansion's own rounding and a unit of the double read.
  const long double expansion_rounding = std::pow(10.0L, upper_exponent - 18);
  const long double read_rounding =
      std::max(std::fabs(static_cast<long double>(back.value)) * 0x1p-52L,
               static_cast<long double>(std::numeric_limits<double>::denorm_min()));
  const long double tolerance = (unit / 2 + expansion_rounding + read_rounding) * (1 + 1e-9L);
  const long double error =
      std::fabs(static_cast<long double>(back.value) - static_cast<long double>(value));
  Require(error <= tolerance, "read back too far from the value", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view separator = kSeparators[((data[0] & 0x7f) >> 1) % std::size(kSeparators)];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    if ((data[0] & 0x80) == 0) {
      CheckParse(rest, separator);
    } else {
      CheckParse(InAlphabet(rest, separator), separator);
    }
    return 0;
  }
  if (size < 11) return 0;
  double value = 0;
  std::memcpy(&value, data + 1, sizeof value);
  const int precision = data[9] % 24 - 2;
  const int digits = data[10] % 24 - 2;
  CheckFormat(value, precision, digits, separator);
  return 0;
}
