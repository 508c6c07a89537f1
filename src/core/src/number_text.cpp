#include "bestcircle/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Both directions avoid every locale-dependent C library call: the window sets
// the process locale from the environment, and strtod/printf would then read
// and write its separator instead of ours. std::from_chars and std::to_chars
// are locale-independent, and libstdc++ converts long double correctly rounded.
namespace bestcircle::number_text {
namespace {

// ---------------------------------------------------------------------------
// Text to number

// An accepted text reduced to its parts: the value is
// (negative ? -1 : 1) * digits * 10^(exponent - fraction_digits.size()), with
// digits the integer and fraction digits read as one integer.
struct ScannedNumber {
  bool negative = false;
  std::string_view integer_digits;   // before the separator
  std::string_view fraction_digits;  // after it
  int exponent = 0;                  // as written
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The exponent's next digit is read only while the value read so far is below
// this, so the exponent is at most 4999; a digit left over makes the text
// invalid.
constexpr int kExponentLimit = 500;

// Recognises the number grammar; empty when text is not a number text.
std::optional<ScannedNumber> Scan(std::string_view text, std::string_view separator) {
  ScannedNumber number;
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto skip_spaces = [&] {
    while (i < n && text[i] == ' ') ++i;
  };

  skip_spaces();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i] == '-';
    ++i;
  }

  const auto digits_from = [&] {
    const std::size_t start = i;
    while (i < n && IsDigit(text[i])) ++i;
    return text.substr(start, i - start);
  };
  number.integer_digits = digits_from();
  bool seen_separator = false;
  if (!separator.empty() && text.substr(i).starts_with(separator)) {
    seen_separator = true;
    i += separator.size();
    number.fraction_digits = digits_from();
  }
  if (number.integer_digits.empty() && !seen_separator) return std::nullopt;

  int exponent = 0;
  bool negative_exponent = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i] == '-';
      ++i;
    }
    while (i < n && IsDigit(text[i]) && exponent < kExponentLimit) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
  }

  skip_spaces();
  if (i != n) return std::nullopt;
  number.exponent = negative_exponent ? -exponent : exponent;
  return number;
}

// Clinger's fast path, in extended precision. An integer below 2^64 is exact
// in the extended format's 64-bit significand, and so is every power of ten
// up to 10^27 (5^27 < 2^64), so one multiplication or division, correctly
// rounded, gives the extended value that the full conversion gives. Empty when
// the digits do not fit or the power is out of that range.
constexpr int kMaxExactPowerOfTen = 27;

constexpr std::array<long double, kMaxExactPowerOfTen + 1> kExactPowersOfTen = [] {
  std::array<long double, kMaxExactPowerOfTen + 1> powers{};
  long double power = 1;
  for (long double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

std::optional<long double> FastValue(const ScannedNumber& number) {
  std::uint64_t significand = 0;
  for (const std::string_view part : {number.integer_digits, number.fraction_digits}) {
    for (const char c : part) {
      if (__builtin_mul_overflow(significand, 10, &significand) ||
          __builtin_add_overflow(significand, static_cast<std::uint64_t>(c - '0'), &significand)) {
        return std::nullopt;
      }
    }
  }
  const long long power = number.exponent - static_cast<long long>(number.fraction_digits.size());
  if (power < -kMaxExactPowerOfTen || power > kMaxExactPowerOfTen) return std::nullopt;
  const auto exact = static_cast<long double>(significand);
  const long double magnitude = power >= 0
                                    ? exact * kExactPowersOfTen[static_cast<std::size_t>(power)]
                                    : exact / kExactPowersOfTen[static_cast<std::size_t>(-power)];
  return number.negative ? -magnitude : magnitude;
}

// Largest decimal exponent of the extended format: 1e4932 < LDBL_MAX < 1e4933.
constexpr long long kMaxExtendedExponent = 4932;
// Below 1e-400 a value is far under half the smallest double denormal, so it
// reads as zero; skipping the conversion also keeps clear of extended
// denormals, which from_chars reports as out of range.
constexpr long long kZeroBelowExponent = -400;
// Extended values from here on round to an infinite double: DBL_MAX plus half
// its unit in the last place (ties go to the even neighbour, which is infinity).
constexpr long double kDoubleOverflowThreshold = 0x1.fffffffffffff8p1023L;

ParseResult Invalid(std::string_view text) {
  return {ParseStatus::kInvalid, 0,
          "'" + std::string(text) + "' is not a valid floating point value"};
}

ParseResult Valid(double value) {
  return {ParseStatus::kOk, value, {}};
}

}  // namespace

ParseResult parse(std::string_view text, std::string_view separator) {
  const std::optional<ScannedNumber> scanned = Scan(text, separator);
  if (!scanned) return Invalid(text);
  // Zero, or within [1e-27, 2^64 * 1e27): no overflow, no denormal.
  if (const std::optional<long double> fast = FastValue(*scanned)) {
    return Valid(static_cast<double>(*fast));
  }

  const double zero = scanned->negative ? -0.0 : 0.0;
  std::string digits;
  digits.reserve(scanned->integer_digits.size() + scanned->fraction_digits.size());
  digits.append(scanned->integer_digits).append(scanned->fraction_digits);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Valid(zero);
  const std::size_t last = digits.find_last_not_of('0');

  // Canonical ASCII text: significant digits only, integer mantissa.
  const std::string_view significant = std::string_view(digits).substr(first, last - first + 1);
  const long long exponent = scanned->exponent -
                             static_cast<long long>(scanned->fraction_digits.size()) +
                             static_cast<long long>(digits.size() - 1 - last);
  const long long leading_exponent =
      exponent + static_cast<long long>(significant.size()) - 1;  // d.ddd * 10^this
  if (leading_exponent > kMaxExtendedExponent) return Invalid(text);
  if (leading_exponent < kZeroBelowExponent) return Valid(zero);

  std::string canonical;
  canonical.reserve(significant.size() + 24);
  if (scanned->negative) canonical.push_back('-');
  canonical.append(significant);
  canonical.push_back('e');
  canonical.append(std::to_string(exponent));

  long double extended = 0;
  const auto [end, error] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), extended);
  // Only an extended overflow can fail here: the text is well formed and its
  // magnitude is above the extended denormals.
  if (error != std::errc() || end != canonical.data() + canonical.size()) return Invalid(text);

  if (std::fabs(extended) >= kDoubleOverflowThreshold) {
    return {ParseStatus::kOverflow, 0, "Floating point overflow"};
  }
  return Valid(static_cast<double>(extended));
}

const ParseResult* FirstFailure(const ParseResult& first, const ParseResult& second) {
  for (const ParseStatus status : {ParseStatus::kInvalid, ParseStatus::kOverflow}) {
    for (const ParseResult* result : {&first, &second}) {
      if (result->status == status) return result;
    }
  }
  return nullptr;
}

namespace {

// ---------------------------------------------------------------------------
// Number to text

constexpr int kExpansionDigits = 18;
constexpr int kMinPrecision = 2;
constexpr int kMaxPrecision = kExpansionDigits;
// More decimals than the expansion has digits would only ever show zeros past
// the 18th place of a value below one; asking for fewer than none shows none.
constexpr int kMaxDecimals = kExpansionDigits;
// The scientific exponent has at least as many digits as the decimals asked
// for, up to four: 3 decimals give "1.2E002"; with 5 or more one digit is the
// minimum: "1.2E2". No decimals means no minimum.
constexpr int kMaxExponentDigitsFromDecimals = 4;

// A positive value as 0.d1 d2 ... d18 * 10^exponent, d1 != 0, digits as 0..9.
struct Expansion {
  std::array<int, kExpansionDigits> digits{};
  int exponent = 0;
};

// The 18-significant-digit expansion of the double, rounded to nearest.
Expansion Expand(double magnitude) {
  // "d.ddddddddddddddddde+XXXX" with 17 digits after the point.
  std::array<char, 64> text{};
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), static_cast<long double>(magnitude),
                    std::chars_format::scientific, kExpansionDigits - 1);
  Expansion expansion;
  int d = 0;
  const char* p = text.data();
  for (; p != written.ptr && *p != 'e'; ++p) {
    if (IsDigit(*p) && d < kExpansionDigits)
      expansion.digits[static_cast<std::size_t>(d++)] = *p - '0';
  }
  // p is at 'e'; from_chars reads no '+'.
  ++p;
  if (p != written.ptr && *p == '+') ++p;
  int power = 0;
  std::from_chars(p, written.ptr, power);
  expansion.exponent = power + 1;
  return expansion;
}

// Significant digits as characters, trailing zeros dropped; empty for zero.
struct Rounded {
  std::string digits;
  int exponent = 0;  // the value is 0.digits * 10^exponent
};

// Keeps `keep` significant digits, half up on the next digit of the expansion.
Rounded RoundHalfUp(const Expansion& expansion, int keep) {
  Rounded rounded;
  rounded.exponent = expansion.exponent;
  if (keep < 0) return {};
  for (int k = 0; k < keep; ++k) {
    rounded.digits.push_back(
        static_cast<char>('0' + expansion.digits[static_cast<std::size_t>(k)]));
  }
  if (keep < kExpansionDigits && expansion.digits[static_cast<std::size_t>(keep)] >= 5) {
    std::size_t k = rounded.digits.size();
    while (k > 0 && rounded.digits[k - 1] == '9') rounded.digits[--k] = '0';
    if (k == 0) {
      // All nines (or nothing kept): the carry gives a leading 1, one place up.
      rounded.digits = "1";
      ++rounded.exponent;
    } else {
      ++rounded.digits[k - 1];
    }
  }
  while (!rounded.digits.empty() && rounded.digits.back() == '0') rounded.digits.pop_back();
  if (rounded.digits.empty()) return {};
  return rounded;
}

std::string Scientific(bool negative, const Rounded& rounded, int decimals,
                       std::string_view separator) {
  std::string text = negative ? "-" : "";
  text.push_back(rounded.digits[0]);
  if (rounded.digits.size() > 1) {
    text.append(separator);
    text.append(rounded.digits, 1);
  }
  text.push_back('E');
  const int power = rounded.exponent - 1;
  if (power < 0) text.push_back('-');
  const std::string magnitude = std::to_string(power < 0 ? -power : power);
  const int min_digits = decimals <= kMaxExponentDigitsFromDecimals ? decimals : 1;
  const int padding = min_digits - static_cast<int>(magnitude.size());
  if (padding > 0) text.append(static_cast<std::size_t>(padding), '0');
  text.append(magnitude);
  return text;
}

// The rounded digit at decimal place `place` (0 = the first digit), else zero.
char DigitAt(const Rounded& rounded, int place) {
  if (place < 0 || place >= static_cast<int>(rounded.digits.size())) return '0';
  return rounded.digits[static_cast<std::size_t>(place)];
}

// Zero has no digits and prints as "0" with zero decimals and no sign.
std::string Fixed(bool negative, const Rounded& rounded, int decimals, std::string_view separator) {
  const bool zero = rounded.digits.empty();
  std::string text = negative && !zero ? "-" : "";
  const int integer_digits = zero ? 0 : rounded.exponent;
  if (integer_digits <= 0) {
    text.push_back('0');
  } else {
    for (int k = 0; k < integer_digits; ++k) text.push_back(DigitAt(rounded, k));
  }
  // No separator without decimals: "12", not "12.".
  if (decimals > 0) text.append(separator);
  for (int k = 0; k < decimals; ++k) text.push_back(DigitAt(rounded, integer_digits + k));
  return text;
}

}  // namespace

// Never called with NaN or infinity by the program; they get fixed texts so a
// stray one shows up instead of breaking the conversion.
std::string format(double value, int precision, int digits, std::string_view separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  precision = std::clamp(precision, kMinPrecision, kMaxPrecision);
  digits = std::clamp(digits, 0, kMaxDecimals);
  const bool negative = std::signbit(value);
  if (value == 0) return Fixed(false, {}, digits, separator);

  const Expansion expansion = Expand(std::fabs(value));
  const int keep = std::min(precision, expansion.exponent + digits);
  const Rounded rounded = RoundHalfUp(expansion, keep);
  if (!rounded.digits.empty() && rounded.exponent > precision) {
    return Scientific(negative, rounded, digits, separator);
  }
  return Fixed(negative, rounded, digits, separator);
}

}  // namespace bestcircle::number_text
