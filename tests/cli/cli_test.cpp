/*
 * Runs the command-line tool on small inputs and compares its exit status, standard output and
 * standard error with exact expected text. The path is the same throughout: arguments and input go
 * through Exec into a Launch, RunTool runs the tool in the test's directory, and the returned
 * Outcome is checked. One table of cases covers runs that succeed with status 0 and a silent
 * standard error, another covers input refused with status 2 and an empty standard output. Single
 * tests after them cover file arguments, very long lines, bad options and the help text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool_process.h"
#include "tool_test_dir.h"

namespace {

namespace fs = std::filesystem;
using bestcircle::testing_support::Launch;
using bestcircle::testing_support::Outcome;
using bestcircle::testing_support::RunTool;
using bestcircle::testing_support::ToolDirTest;

class CliTest : public ToolDirTest {
 protected:
  CliTest() : ToolDirTest("bestcircle-cli-") {}

  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // caller hands the path to the tool. Binary mode keeps the line ends exactly as the test wrote
  // them.
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the tool with `args` and `input` on standard input.
  Outcome Exec(std::vector<std::string> args, const std::string& input = "") {
    // Only the arguments and the input are set; the other Launch fields keep their defaults.
    Launch launch;
    launch.args = std::move(args);
    launch.input = input;
    return RunTool(dir_, launch);
  }
};

// `args` is a single string that the test splits at whitespace, so no argument in it can be empty
// or hold a space. `name` becomes part of the test's name, so it must be unique in the table and
// use only letters, digits and underscores. `out` is the whole expected output, final newline
// included.
struct OutputCase {
  const char* name;
  const char* args;
  const char* input;
  const char* out;
};

// Takes WithParamInterface rather than TestWithParam, because CliTest already brings in the
// googletest base class and a second one would clash.
class CliOutputTest : public CliTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CliOutputTest, PrintsTheResult) {
  const OutputCase& c = GetParam();
  std::vector<std::string> args;
  std::istringstream words(c.args);
  // Reading word by word turns "--header --columns 3,2" into three arguments and an empty string
  // into none.
  for (std::string word; words >> word;) args.push_back(word);
  const Outcome run = Exec(args, c.input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, "");
}

// A plain result line holds three point positions counted from 0, the number of points inside, the
// centre and the radius. In "one_inside" the point (1, 1) is about 1.118 from the centre (2, 1.5),
// less than the radius 2.5, so the count is 1. In "columns" the order 3,2 takes X from the third
// field and Y from the second, so "2;0;4" is (4, 0). Finding no circle is still a success: the
// text says so and the status stays 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CliOutputTest,
    ::testing::Values(
        OutputCase{"triangle", "", "0 0\n4 0\n0 3\n", "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"triangle_reference", "--reference", "0 0\n4 0\n0 3\n", "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"tabs_blank_lines_and_crlf", "", "\n0\t0\r\n  4   0\n\n\t\n0 3",
                   "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"one_inside", "", "0 0\n4 0\n0 3\n1 1\n", "0 1 2 1 2 1.5 2.5\n"},
        // 17 significant digits round-trip the stored double.
        OutputCase{"full_precision", "", "0 0\n0 2\n2 0\n", "0 1 2 0 1 1 1.4142135623730951\n"},
        OutputCase{"zero_centre", "", "5 0\n0 5\n-5 0\n", "0 1 2 0 0 0 5\n"},
        // A negative zero first X plus a negative zero quotient stays negative.
        OutputCase{"negative_zero", "", "-0 5\n-5 0\n5 0\n", "0 1 2 0 -0 0 5\n"},
        OutputCase{"far_from_the_origin", "", "3000000 3000000\n3000001 3000000\n3000000 3000001\n",
                   "0 1 2 0 3000000.5 3000000.5 0.70710678118654757\n"},
        OutputCase{"too_few", "", "1 2\n3 4\n", "none\n"}, OutputCase{"empty", "", "", "none\n"},
        OutputCase{"collinear", "", "0 0\n1 1\n2 2\n3 3\n", "none\n"},
        // Too thin for a circle: the angle at the first point is about 5e-11.
        OutputCase{"too_thin", "", "0 0\n1 0\n2 0.0000000001\n", "none\n"},
        OutputCase{"thin_with_a_circle", "", "0 0\n1 0\n2 0.000001\n",
                   "0 1 2 0 0.5 1000000.0000005 1000000.000000625\n"},
        OutputCase{"labels", "--labels", "0 0\n4 0\n0 3\n", "Xc = 2.000\nYc = 1.500\nR = 2.500\n"},
        OutputCase{"labels_three_decimals", "--labels", "0 0\n246.9 0\n0 10\n",
                   "Xc = 123.450\nYc = 5.000\nR = 123.551\n"},
        OutputCase{"labels_negative_zero", "--labels", "-0 5\n-5 0\n5 0\n",
                   "Xc = 0.000\nYc = 0.000\nR = 5.000\n"},
        OutputCase{"labels_too_few", "--labels", "1 2\n", "Недостаточно точек\n"},
        OutputCase{"labels_no_circle", "--labels", "0 0\n1 1\n2 2\n",
                   "Нет окружности через три точки\n"},
        // Files as spreadsheets write them.
        OutputCase{"semicolons", "", "0;0\n4;0\n0;3\n", "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"commas", "", "0,0\n4,0\n0,3\n", "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"decimal_comma", "--decimal-comma", "0,0;0\n4;0\n0;3,0\n",
                   "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"header_json", "--header --json", "x,y\n0,0\n4,0\n0,3\n",
                   "{\"i\": 0, \"j\": 1, \"k\": 2, \"inside\": 0, \"center\": [2, 1.5], "
                   "\"radius\": 2.5, \"corners\": [[0, 0], [4, 0], [0, 3]]}\n"},
        OutputCase{"columns", "--header --columns 3,2", "id;lat;lon\n1;0;0\n2;0;4\n3;3;0\n",
                   "0 1 2 0 2 1.5 2.5\n"},
        OutputCase{"columns_and_decimal_comma", "--decimal-comma --columns 2,3",
                   "a;0;0\nb;4,0;0\nc;0;3\n", "0 1 2 0 2 1.5 2.5\n"}),
    [](const ::testing::TestParamInfo<OutputCase>& param) {
      return std::string(param.param.name);
    });

// Has no arguments field, as these cases run with the default options. `err` is the complete
// standard error text.
struct ErrorCase {
  const char* name;
  const char* input;
  const char* err;
};

class CliErrorTest : public CliTest, public ::testing::WithParamInterface<ErrorCase> {};

// Comparing the whole text also proves that reading ends at the first bad line: for "0 0\na 0\nb
// 0\n" a second message about 'b' would fail the test.
TEST_P(CliErrorTest, RejectsTheFirstBadLine) {
  const ErrorCase& c = GetParam();
  const Outcome run = Exec({}, c.input);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliErrorTest,
    ::testing::Values(ErrorCase{"not_a_number", "0 0\n1 abc\n2 2\n",
                                "line 2: 'abc' is not a valid floating point value\n"},
                      ErrorCase{"decimal_comma_without_the_option", "0,5 1\n",
                                "line 1: fields separated both by ',' and by spaces\n"},
                      ErrorCase{"one_field", "0 0\n\n7\n", "line 3: expected two numbers\n"},
                      ErrorCase{"three_fields", "1 2 3\n", "line 1: expected two numbers\n"},
                      ErrorCase{"overflow", "0 0\n1e400 0\n", "line 2: Floating point overflow\n"},
                      // A bad text is reported before an overflowing one on the same line.
                      ErrorCase{"bad_text_beats_overflow", "0 0\n1e400 x\n",
                                "line 2: 'x' is not a valid floating point value\n"},
                      // An exponent digit left over, and one read that overflows.
                      ErrorCase{"exponent_digit_left_over", "0 0\n1e5000 0\n",
                                "line 2: '1e5000' is not a valid floating point value\n"},
                      ErrorCase{"exponent_overflow", "0 1e500\n",
                                "line 1: Floating point overflow\n"},
                      // A byte order mark is skipped at the start of the input only.
                      ErrorCase{"byte_order_mark_later",
                                "0 0\n\xEF\xBB\xBF"
                                "4 0\n",
                                "line 2: '\\uFEFF4' is not a valid floating point value\n"},
                      ErrorCase{"first_bad_line_wins", "0 0\na 0\nb 0\n",
                                "line 2: 'a' is not a valid floating point value\n"},
                      // A first line that is not numbers is most likely a header.
                      ErrorCase{"header_hint", "x,y\n0,0\n",
                                "line 1: 'x' is not a valid floating point value (a header? "
                                "use --header)\n"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

// Standard input is empty here, which would give "none", so the expected circle can only come from
// the file.
TEST_F(CliTest, ReadsAFile) {
  const fs::path file = Write("points.txt", "0 0\n4 0\n0 3\n1 1\n");
  const Outcome run = Exec({file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0 1 2 1 2 1.5 2.5\n");
}

// The third line is a 0, 300000 spaces and a 3, over four and a half reads long, and must still
// give the point (0, 3).
TEST_F(CliTest, ReadsALineLongerThanAReadsWorth) {
  // The reader takes 64 KiB at a time; this line needs several.
  const Outcome run = Exec({}, "0 0\n4 0\n0" + std::string(300000, ' ') + "3\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0 1 2 0 2 1.5 2.5\n");
}

TEST_F(CliTest, BadColumnsAreABadCommandLine) {
  // 4294967296 is 2^32, which would wrap to 0 in 32 bits, so it checks that a large number is
  // refused and not cut down. "1,2,3" is split at its first comma, which is why the message quotes
  // '2,3' as the second field.
  const struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"0,2", "--columns: '0' is not a field number (1 for the first field)"},
      {"-1,2", "--columns: '-1' is not a field number (1 for the first field)"},
      {"2,x", "--columns: 'x' is not a field number (1 for the first field)"},
      {"4294967296,1", "--columns: '4294967296' is not a field number (1 for the first field)"},
      {"2,2", "--columns: X and Y must be different fields"},
      {"2", "--columns: expected X,Y, such as 2,3"},
      {"1,2,3", "--columns: '2,3' is not a field number (1 for the first field)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The points are a valid triangle, so only the option can make the run fail. The value is an
    // argument of its own, and "-1,2" must be taken as that value despite its leading dash.
    const Outcome run = Exec({"--columns", c.value}, "0 0\n4 0\n0 3\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("bestcircle: ") + c.message + "\nRun with --help for usage.\n");
  }
}

TEST_F(CliTest, UnknownOptionIsAnError) {
  const Outcome run = Exec({"--bogus"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // Looks only for the option's name, so the wording around it may change.
  EXPECT_NE(run.err.find("--bogus"), std::string::npos) << run.err;
}

// Help that was asked for is a success and belongs on standard output. Only fragments are checked,
// so the usage text can grow without breaking the test.
TEST_F(CliTest, HelpPrintsTheUsage) {
  const Outcome run = Exec({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: bestcircle"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--labels"), std::string::npos);
  EXPECT_NE(run.out.find("--reference"), std::string::npos);
}

}  // namespace
