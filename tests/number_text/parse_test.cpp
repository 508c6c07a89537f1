#include <gtest/gtest.h>
#include <locale.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

#include "bestcircle/number_text.h"

namespace bestcircle::number_text {
namespace {

struct ParseCase {
  std::string text;
  std::string separator;
  ParseStatus status;
  double value = 0;  // compared bit for bit when status is kOk
};

// Readable in failure messages.
std::string Name(ParseStatus status) {
  switch (status) {
    case ParseStatus::kOk:
      return "kOk";
    case ParseStatus::kInvalid:
      return "kInvalid";
    case ParseStatus::kOverflow:
      return "kOverflow";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
  const std::string shown = c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text;
  return out << "'" << shown << "' (" << c.text.size() << " chars) with '" << c.separator << "'";
}

constexpr ParseStatus kOk = ParseStatus::kOk;
constexpr ParseStatus kInvalid = ParseStatus::kInvalid;
constexpr ParseStatus kOverflow = ParseStatus::kOverflow;
constexpr double kDblMax = std::numeric_limits<double>::max();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

class ParseTableTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTableTest, StatusValueAndMessage) {
  const ParseCase& c = GetParam();
  const ParseResult result = parse(c.text, c.separator);
  ASSERT_EQ(Name(result.status), Name(c.status));
  switch (c.status) {
    case kOk:
      EXPECT_EQ(std::bit_cast<std::uint64_t>(result.value), std::bit_cast<std::uint64_t>(c.value))
          << "got " << result.value << ", want " << c.value;
      EXPECT_EQ(result.message, "");
      break;
    case kInvalid:
      EXPECT_EQ(result.message, "'" + c.text + "' is not a valid floating point value");
      break;
    case kOverflow:
      EXPECT_EQ(result.message, "Floating point overflow");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ParseTableTest,
    testing::Values(ParseCase{" 1.5 ", ".", kOk, 1.5}, ParseCase{"   -2.25   ", ".", kOk, -2.25},
                    ParseCase{"\t1", ".", kInvalid}, ParseCase{"1\t", ".", kInvalid},
                    ParseCase{"1 e5", ".", kInvalid}, ParseCase{"- 1", ".", kInvalid},
                    ParseCase{"1 2", ".", kInvalid}, ParseCase{"", ".", kInvalid},
                    ParseCase{"  ", ".", kInvalid}));

INSTANTIATE_TEST_SUITE_P(
    Mantissa, ParseTableTest,
    testing::Values(ParseCase{"0", ".", kOk, 0.0}, ParseCase{"-0", ".", kOk, -0.0},
                    ParseCase{"+7", ".", kOk, 7.0}, ParseCase{".", ".", kOk, 0.0},
                    ParseCase{"-.", ".", kOk, -0.0}, ParseCase{".5", ".", kOk, 0.5},
                    ParseCase{"5.", ".", kOk, 5.0}, ParseCase{"007.250", ".", kOk, 7.25},
                    ParseCase{"0.1", ".", kOk, 0.1}, ParseCase{"+", ".", kInvalid},
                    ParseCase{"-", ".", kInvalid}, ParseCase{"+-1", ".", kInvalid},
                    ParseCase{"--1", ".", kInvalid}, ParseCase{"1-", ".", kInvalid},
                    ParseCase{"1.2.3", ".", kInvalid}, ParseCase{"..", ".", kInvalid},
                    ParseCase{"1,000", ".", kInvalid}, ParseCase{"1.000,5", ".", kInvalid},
                    ParseCase{"abc", ".", kInvalid}, ParseCase{"1x", ".", kInvalid},
                    ParseCase{"0x10", ".", kInvalid}, ParseCase{"inf", ".", kInvalid},
                    ParseCase{"nan", ".", kInvalid}));

INSTANTIATE_TEST_SUITE_P(
    Exponent, ParseTableTest,
    testing::Values(ParseCase{"1E", ".", kOk, 1.0}, ParseCase{"1e+", ".", kOk, 1.0},
                    ParseCase{"1e-", ".", kOk, 1.0}, ParseCase{"1e-5", ".", kOk, 1e-5},
                    ParseCase{"2.5E+3", ".", kOk, 2500.0}, ParseCase{"5.e-1", ".", kOk, 0.5},
                    ParseCase{".e5", ".", kOk, 0.0}, ParseCase{"e5", ".", kInvalid},
                    ParseCase{"E", ".", kInvalid}, ParseCase{"-e1", ".", kInvalid},
                    ParseCase{"1e--5", ".", kInvalid}, ParseCase{"1e5.5", ".", kInvalid},
                    ParseCase{"1e5e5", ".", kInvalid}, ParseCase{"1e0499", ".", kOverflow},
                    ParseCase{"1e00000000000000000001", ".", kOk, 10.0},
                    ParseCase{"1e-499", ".", kOk, 0.0}, ParseCase{"-1e-499", ".", kOk, -0.0}));

// The exponent's next digit is read only while the value read so far is below
// 500: up to four digits, the fourth only after a value below 500.
INSTANTIATE_TEST_SUITE_P(
    ExponentDigits, ParseTableTest,
    testing::Values(ParseCase{"1e499", ".", kOverflow}, ParseCase{"1e500", ".", kOverflow},
                    ParseCase{"1E+500", ".", kOverflow}, ParseCase{"1e0500", ".", kOverflow},
                    ParseCase{"1e-500", ".", kOk, 0.0}, ParseCase{"-1e-4999", ".", kOk, -0.0},
                    ParseCase{"0e4999", ".", kOk, 0.0}, ParseCase{"1e4932", ".", kOverflow},
                    // Beyond the extended range.
                    ParseCase{"1e4933", ".", kInvalid}, ParseCase{"1e4999", ".", kInvalid},
                    // A digit left over.
                    ParseCase{"1e5000", ".", kInvalid}, ParseCase{"0e5000", ".", kInvalid},
                    ParseCase{"1e-5000", ".", kInvalid}, ParseCase{"1e49999", ".", kInvalid},
                    ParseCase{"1e50000", ".", kInvalid}, ParseCase{"1e5000 ", ".", kInvalid},
                    // Long mantissas bring a four-digit exponent back into range.
                    ParseCase{"1" + Repeat('0', 4999) + "e-4999", ".", kOk, 1.0},
                    ParseCase{"0." + Repeat('0', 4000) + "25e4001", ".", kOk, 2.5},
                    ParseCase{"0." + Repeat('0', 4000) + "1e4500", ".", kOverflow}));

INSTANTIATE_TEST_SUITE_P(
    DoubleRange, ParseTableTest,
    testing::Values(ParseCase{"1e309", ".", kOverflow}, ParseCase{"1.8e308", ".", kOverflow},
                    ParseCase{"-1.8e308", ".", kOverflow},
                    ParseCase{"1.7976931348623157e308", ".", kOk, kDblMax},
                    // Just below and just above DBL_MAX plus half its last unit.
                    ParseCase{"1.7976931348623158e308", ".", kOk, kDblMax},
                    ParseCase{"-1.7976931348623158e308", ".", kOk, -kDblMax},
                    ParseCase{"1.7976931348623159e308", ".", kOverflow},
                    ParseCase{"4.9406564584124654e-324", ".", kOk, kDenormMin},
                    // Half the smallest denormal is 2.47032822920623272088e-324.
                    ParseCase{"2.4703282292062328e-324", ".", kOk, kDenormMin},
                    ParseCase{"2.4703282292062327e-324", ".", kOk, 0.0},
                    ParseCase{"1e-400", ".", kOk, 0.0}));

INSTANTIATE_TEST_SUITE_P(
    LongDigitStrings, ParseTableTest,
    testing::Values(ParseCase{"1" + Repeat('0', 308), ".", kOk, 1e308},
                    ParseCase{"1" + Repeat('0', 400), ".", kOverflow},
                    ParseCase{"1" + Repeat('0', 4932), ".", kOverflow},
                    ParseCase{"1" + Repeat('0', 800) + "e-499", ".", kOk, 1e301},
                    // Beyond the extended range by digits, not by exponent.
                    ParseCase{"1" + Repeat('0', 4933), ".", kInvalid},
                    ParseCase{"1" + Repeat('0', 5000), ".", kInvalid},
                    ParseCase{"1" + Repeat('0', 4500) + "e499", ".", kInvalid},
                    ParseCase{"0." + Repeat('0', 5000) + "1", ".", kOk, 0.0},
                    ParseCase{"0." + Repeat('0', 500) + "1e499", ".", kOk, 1e-2},
                    ParseCase{"0." + Repeat('3', 3000), ".", kOk, 1.0 / 3.0},
                    ParseCase{Repeat('0', 3000) + "2.5", ".", kOk, 2.5}));

INSTANTIATE_TEST_SUITE_P(
    Separators, ParseTableTest,
    testing::Values(ParseCase{"1,5", ",", kOk, 1.5}, ParseCase{",5", ",", kOk, 0.5},
                    ParseCase{",", ",", kOk, 0.0}, ParseCase{" -1,5E1 ", ",", kOk, -15.0},
                    ParseCase{"1.5", ",", kInvalid}, ParseCase{"1,2,3", ",", kInvalid},
                    ParseCase{"1.000,5", ",", kInvalid}, ParseCase{"1,5", ".", kInvalid},
                    // A separator of two UTF-8 bytes (U+066B), and half of it.
                    ParseCase{"1\xD9\xAB"
                              "5",
                              "\xD9\xAB", kOk, 1.5},
                    ParseCase{"1\xD9", "\xD9\xAB", kInvalid},
                    ParseCase{"1.5", "\xD9\xAB", kInvalid}));

TEST(ParseTest, RoundsThroughExtendedPrecision) {
  // Just above the midpoint between 1 and the next double, by far less than
  // half an extended unit: extended rounds to the midpoint itself, which then
  // ties to the even double 1. Rounding straight to double would go up.
  const std::string text =
      "1.00000000000000011102230246251565404236316680908203125"
      "000000000001";
  double direct = 0;
  std::from_chars(text.data(), text.data() + text.size(), direct);
  ASSERT_EQ(direct, std::nextafter(1.0, 2.0)) << "the case no longer tells the two apart";

  const ParseResult result = parse(text, ".");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(result.value), std::bit_cast<std::uint64_t>(1.0));
}

// Texts on both sides of the fast path's limits: an integer significand below
// 2^64, and a power of ten up to 10^27, which extended holds exactly. Each must
// read as the C library's correctly rounded extended value, rounded to double.
TEST(ParseTest, AgreesWithTheFullConversionAtTheFastPathsLimits) {
  const char* const texts[] = {
      // 19 and 20 significant digits, around 2^64 = 18446744073709551616.
      "9999999999999999999", "18446744073709551615", "18446744073709551616", "18446744073709551617",
      "99999999999999999999", "1844674407370955161.5", "0.18446744073709551617",
      "00000000000000000000018446744073709551615",
      // Powers up to 10^27 and beyond, where a rounded 10^28 gives another double.
      "1e27", "1e28", "123456789e27", "2025496452037e27", "2025496452037e28",
      "1719437323606483139e28", "1e-27", "1e-28", "22689646368812e-27", "22689646368812e-28",
      "570278345037806996e-28", "1.5e-27", "0.000000000000000000000000001",
      // Halfway between two doubles, exact in extended: ties go to even.
      "9007199254740993", "9007199254740995", "9223372036854776832", "-9223372036854778880",
      // Denormal and near-overflow results, beyond the fast path.
      "4.9406564584124654e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
      "1.7976931348623157e308", "17976931348623157e292"};
  // Another test may have set a locale with a decimal comma.
  const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  ASSERT_NE(c_locale, locale_t{});
  for (const char* text : texts) {
    const double expected = static_cast<double>(strtold_l(text, nullptr, c_locale));
    const ParseResult result = parse(text, ".");
    ASSERT_TRUE(result.ok()) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result.value), std::bit_cast<std::uint64_t>(expected))
        << text << ": " << result.value << " instead of " << expected;
  }
  freelocale(c_locale);
}

TEST(ParseTest, MessageQuotesTheWholeText) {
  EXPECT_EQ(parse("  12a ", ".").message, "'  12a ' is not a valid floating point value");
  EXPECT_EQ(parse("", ",").message, "'' is not a valid floating point value");
}

}  // namespace
}  // namespace bestcircle::number_text

namespace bestcircle::number_text {
namespace {

TEST(FirstFailureTest, ConversionBeatsOverflowAndFirstBeatsSecond) {
  const struct {
    const char* x;
    const char* y;
    const char* reported;  // nullptr: both fine
  } cases[] = {
      {"1", "2", nullptr},     {"a", "2", "a"},
      {"1", "b", "b"},         {"a", "b", "a"},
      {"1e400", "2", "1e400"}, {"1", "1e400", "1e400"},
      {"1e400", "b", "b"},     {"-1e400", "1e401", "-1e400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    const ParseResult x = parse(c.x, ".");
    const ParseResult y = parse(c.y, ".");
    const ParseResult* failed = FirstFailure(x, y);
    if (c.reported == nullptr) {
      EXPECT_EQ(failed, nullptr);
      continue;
    }
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed, std::string(c.reported) == c.x ? &x : &y);
  }
}

}  // namespace
}  // namespace bestcircle::number_text
