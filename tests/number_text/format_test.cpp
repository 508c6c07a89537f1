/*
 * Checks the exact text that format gives for a double, as tables of cases that run through one
 * parameterised test. Each case carries a value, a precision, a number of decimals, a separator
 * and the expected text. The tables are grouped by the rule they pin down: rounding to significant
 * digits and to decimals, the switch to scientific form, the length of the exponent, the clamping
 * of arguments, the separator and values that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>

#include "bestcircle/number_text.h"

namespace bestcircle::number_text {
namespace {

struct FormatCase {
  double value;
  // Significant digits to keep. It also limits the integer digits of the fixed form: a rounded
  // value that needs more is written in scientific form.
  int precision;
  // Decimals in the fixed form, padded with zeros. In scientific form it sets the minimum length
  // of the exponent instead.
  int digits;
  // A string and not a character, because a separator can take more than one byte.
  std::string separator;
  std::string expected;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
  // Seventeen significant digits tell any two doubles apart. With the stream's default of six,
  // 999999999999999.9 would print as 1e+15.
  out.precision(17);
  return out << c.value << " precision " << c.precision << " digits " << c.digits << " '"
             << c.separator << "' -> '" << c.expected << "'";
}

class FormatTableTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTableTest, Text) {
  const FormatCase& c = GetParam();
  // Both limits apply, and the form is chosen after rounding. With precision 0, which acts as 2,
  // and three decimals, 9.96 becomes 10 and is padded to "10.000", while 99.7 becomes 100, whose
  // three integer digits exceed two, so the text is "1E002".
  EXPECT_EQ(format(c.value, c.precision, c.digits, c.separator), c.expected);
}

constexpr double kPi = std::numbers::pi;
// Rounded to two digits this gives "1.8E308", a text whose value is beyond the range of double.
constexpr double kDblMax = std::numeric_limits<double>::max();
// Far below half a unit of any decimal place shown, so it is written as zero, and its negative
// loses the minus sign.
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Two significant digits, three decimals: the result labels.
INSTANTIATE_TEST_SUITE_P(
    Labels, FormatTableTest,
    testing::Values(
        FormatCase{0.0, 0, 3, ".", "0.000"}, FormatCase{2.5, 0, 3, ".", "2.500"},
        FormatCase{std::sqrt(2.0), 0, 3, ".", "1.400"}, FormatCase{kPi, 0, 3, ".", "3.100"},
        FormatCase{9.96, 0, 3, ".", "10.000"}, FormatCase{12.3, 0, 3, ".", "12.000"},
        FormatCase{0.123, 0, 3, ".", "0.120"}, FormatCase{0.125, 0, 3, ".", "0.130"},
        FormatCase{-0.0004, 0, 3, ".", "0.000"}, FormatCase{-0.0006, 0, 3, ".", "-0.001"},
        FormatCase{0.0005, 0, 3, ".", "0.001"}, FormatCase{-0.0005, 0, 3, ".", "-0.001"},
        FormatCase{0.00049999, 0, 3, ".", "0.000"}, FormatCase{0.00006, 0, 3, ".", "0.000"},
        FormatCase{-0.0, 0, 3, ".", "0.000"}, FormatCase{123.45, 0, 3, ".", "1.2E002"},
        FormatCase{99.7, 0, 3, ".", "1E002"}, FormatCase{-250.0, 0, 3, ".", "-2.5E002"},
        FormatCase{1e300, 0, 3, ".", "1E300"}, FormatCase{kDblMax, 0, 3, ".", "1.8E308"},
        FormatCase{kDenormMin, 0, 3, ".", "0.000"}, FormatCase{-kDenormMin, 0, 3, ".", "0.000"}));

// Two significant digits, five decimals: the proposed coordinates.
INSTANTIATE_TEST_SUITE_P(Proposals, FormatTableTest,
                         testing::Values(FormatCase{0.123, 0, 5, ".", "0.12000"},
                                         FormatCase{0.0123, 0, 5, ".", "0.01200"},
                                         FormatCase{0.99999, 0, 5, ".", "1.00000"},
                                         FormatCase{0.57, 0, 5, ".", "0.57000"},
                                         FormatCase{0.000004, 0, 5, ".", "0.00000"},
                                         FormatCase{123.45, 0, 5, ".", "1.2E2"},
                                         FormatCase{-kDblMax, 0, 5, ".", "-1.8E308"}));

// Here the three decimals usually decide the rounding, not the precision. 123.45 stays fixed as
// "123.450", but 1.2345e20 has 21 integer digits, more than 15, and turns scientific. The minus
// sign survives only if a nonzero digit does: -0.0006 gives "-0.001", -0.0004 gives "0.000".
INSTANTIATE_TEST_SUITE_P(
    Precision15, FormatTableTest,
    testing::Values(
        FormatCase{kPi, 15, 3, ".", "3.142"}, FormatCase{12.3, 15, 3, ".", "12.300"},
        FormatCase{123.45, 15, 3, ".", "123.450"}, FormatCase{1.2345e20, 15, 3, ".", "1.2345E020"},
        FormatCase{-1.2345e20, 15, 3, ".", "-1.2345E020"}, FormatCase{-0.0004, 15, 3, ".", "0.000"},
        FormatCase{-0.0006, 15, 3, ".", "-0.001"}, FormatCase{-0.0, 15, 3, ".", "0.000"},
        // 999999999999999.875 carries into a sixteenth integer digit.
        FormatCase{999999999999999.9, 15, 3, ".", "1E015"},
        FormatCase{999999999999999.0, 15, 3, ".", "999999999999999.000"},
        FormatCase{kDblMax, 15, 3, ".", "1.79769313486232E308"}));

// The largest precision in effect. 1e17 has 18 integer digits and still fits the fixed form; 1e18
// has 19 and does not. The literal 123456789012345678 is not a double: the nearest one is
// 123456789012345680, which is what the text shows.
INSTANTIATE_TEST_SUITE_P(
    Precision18, FormatTableTest,
    testing::Values(
        // 0.1 is 0.1000000000000000055511...; its 18-digit expansion ends in 6.
        FormatCase{0.1, 18, 18, ".", "0.100000000000000006"},
        FormatCase{0.1, 17, 18, ".", "0.100000000000000010"},
        FormatCase{1.0 / 3.0, 18, 18, ".", "0.333333333333333315"},
        FormatCase{123456789012345678.0, 18, 3, ".", "123456789012345680.000"},
        FormatCase{1e17, 18, 1, ".", "100000000000000000.0"}, FormatCase{1e18, 18, 3, ".", "1E018"},
        FormatCase{kDenormMin, 18, 18, ".", "0.000000000000000000"}));

// Arguments out of range act as the nearest limit: precision 1 and -5 as 2, precision 30 as 18, 25
// decimals as 18 and -3 decimals as 0.
INSTANTIATE_TEST_SUITE_P(Clamping, FormatTableTest,
                         testing::Values(FormatCase{kPi, 1, 3, ".", "3.100"},
                                         FormatCase{kPi, -5, 3, ".", "3.100"},
                                         FormatCase{0.1, 30, 18, ".", "0.100000000000000006"},
                                         FormatCase{0.5, 2, 25, ".", "0.500000000000000000"},
                                         FormatCase{0.6, 2, -3, ".", "1"}));

// No decimals: no separator; the exponent has no minimum length.
INSTANTIATE_TEST_SUITE_P(
    NoDecimals, FormatTableTest,
    testing::Values(FormatCase{12.3, 0, 0, ".", "12"}, FormatCase{2.5, 0, 0, ".", "3"},
                    FormatCase{0.6, 0, 0, ".", "1"}, FormatCase{-0.6, 0, 0, ".", "-1"},
                    FormatCase{0.4, 0, 0, ".", "0"}, FormatCase{-0.4, 0, 0, ".", "0"},
                    FormatCase{123.45, 0, 0, ".", "1.2E2"}));

// The exponent has at least as many digits as the decimals, up to four.
INSTANTIATE_TEST_SUITE_P(ExponentDigits, FormatTableTest,
                         testing::Values(FormatCase{123.45, 0, 1, ".", "1.2E2"},
                                         FormatCase{123.45, 0, 2, ".", "1.2E02"},
                                         FormatCase{123.45, 0, 4, ".", "1.2E0002"},
                                         FormatCase{1e300, 0, 4, ".", "1E0300"},
                                         FormatCase{1e300, 0, 6, ".", "1E300"}));

// The separator appears only when digits follow it, so 99.7 gives "1E002" with none. In the
// two-byte case the expected text is split into adjacent literals because a hex escape takes in
// every hex digit after it, and would swallow the "500".
INSTANTIATE_TEST_SUITE_P(
    Separators, FormatTableTest,
    testing::Values(FormatCase{2.5, 0, 3, ",", "2,500"}, FormatCase{123.45, 0, 3, ",", "1,2E002"},
                    FormatCase{-0.0006, 0, 3, ",", "-0,001"}, FormatCase{99.7, 0, 3, ",", "1E002"},
                    FormatCase{kPi, 15, 3, ",", "3,142"}, FormatCase{0.0, 0, 5, ",", "0,00000"},
                    FormatCase{2.5, 0, 3, "\xD9\xAB",
                               "2\xD9\xAB"
                               "500"}));

// Never produced by the program; fixed texts instead of garbage.
INSTANTIATE_TEST_SUITE_P(NotFinite, FormatTableTest,
                         testing::Values(FormatCase{kNan, 0, 3, ".", "NAN"},
                                         FormatCase{-kNan, 15, 3, ".", "NAN"},
                                         FormatCase{kInf, 0, 3, ".", "INF"},
                                         FormatCase{-kInf, 0, 3, ".", "-INF"}));

}  // namespace
}  // namespace bestcircle::number_text
