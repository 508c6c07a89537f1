// The --json result, read back with a JSON library as a script would.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tool_process.h"
#include "tool_test_dir.h"

namespace {

using bestcircle::testing_support::Launch;
using bestcircle::testing_support::Outcome;
using bestcircle::testing_support::RunTool;
using bestcircle::testing_support::ToolDirTest;
using nlohmann::json;

// Fixture for running the tool in `dir_` with text on standard input. Each test parses or compares
// the `out` of the Outcome it gets back.
class JsonOutputTest : public ToolDirTest {
 protected:
  JsonOutputTest() : ToolDirTest("bestcircle-json-") {}

  // Demands status 0 and a silent standard error on each run, so a test that goes through here
  // also checks that. These are EXPECT and not ASSERT because ASSERT needs a void function.
  Outcome Exec(std::vector<std::string> args, const std::string& input) {
    Launch launch;
    launch.args = std::move(args);
    launch.input = input;
    const Outcome run = RunTool(dir_, launch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
  }
};

// Comparing bit patterns is stricter than ==, which takes -0 and 0 as equal.
std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

TEST_F(JsonOutputTest, WritesTheObjectOnOneLine) {
  const Outcome run = Exec({"--header", "--json"}, "x,y\n0,0\n4,0\n0,3\n");
  // Pins key order, spacing and the final newline, which a parser would drop. The sides 4 and 3
  // meet at a right angle, so the circle's centre is the middle of the longest side, (2, 1.5), and
  // the radius is half of 5. The header is not counted: the first point is 0.
  EXPECT_EQ(run.out,
            "{\"i\": 0, \"j\": 1, \"k\": 2, \"inside\": 0, \"center\": [2, 1.5], \"radius\": 2.5, "
            "\"corners\": [[0, 0], [4, 0], [0, 3]]}\n");
}

// The same result as the plain output, every number to the bit, and the
// corners as they were read.
TEST_F(JsonOutputTest, ReadsBackAsThePlainResult) {
  // These must stay one point per line, split by blanks, with no header, since the loop below
  // reads them itself. With just three points each one is a corner, so "-0 5" checks that the sign
  // of zero survives, and 0.30000000000000004 needs all 17 digits.
  const char* inputs[] = {
      "0 0\n4 0\n0 3\n1 1\n",           "3000000 3000000\n3000001 3000000\n3000000 3000001\n",
      "9 9\n0 0\n0 2\n2 0\n1 1\n",      "-0 5\n-5 0\n5 0\n",
      "1e-3 0\n0 1e-3\n-1e-3 0\n5 5\n", "0.1 0.2\n0.30000000000000004 0.7\n-0.5 1e5\n",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    std::istringstream plain(Exec({}, input).out);
    long i = 0, j = 0, k = 0, inside = 0;
    // Kept as text so that strtod does the conversion, as it does for the input points.
    std::string xc, yc, r;
    plain >> i >> j >> k >> inside >> xc >> yc >> r;
    ASSERT_TRUE(plain) << plain.str();

    const json object = json::parse(Exec({"--json"}, input).out);
    EXPECT_EQ(object.size(), 7u) << object.dump();
    EXPECT_EQ(object.at("i"), i);
    EXPECT_EQ(object.at("j"), j);
    EXPECT_EQ(object.at("k"), k);
    EXPECT_EQ(object.at("inside"), inside);
    EXPECT_EQ(Bits(object.at("center").at(0).get<double>()),
              Bits(std::strtod(xc.c_str(), nullptr)));
    EXPECT_EQ(Bits(object.at("center").at(1).get<double>()),
              Bits(std::strtod(yc.c_str(), nullptr)));
    EXPECT_EQ(Bits(object.at("radius").get<double>()), Bits(std::strtod(r.c_str(), nullptr)));

    std::istringstream lines(input);
    std::vector<std::pair<double, double>> points;
    for (std::string x, y; lines >> x >> y;) {
      points.emplace_back(std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr));
    }
    const json& corners = object.at("corners");
    ASSERT_EQ(corners.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
      // Corner c must be the input point numbered i, j or k, in that order. A number out of range,
      // or a negative one turned huge by the cast, makes at() throw.
      const auto& point = points.at(static_cast<std::size_t>(std::vector{i, j, k}[c]));
      EXPECT_EQ(Bits(corners[c].at(0).get<double>()), Bits(point.first)) << c;
      EXPECT_EQ(Bits(corners[c].at(1).get<double>()), Bits(point.second)) << c;
    }
  }
}

TEST_F(JsonOutputTest, LabelsAreTheWindowsTexts) {
  // The right angle is at the origin, so the centre is (123.45, 5) and the radius sqrt(123.45² +
  // 5²) = 123.5512, shown to three places.
  const json object = json::parse(Exec({"--json", "--labels"}, "0 0\n246.9 0\n0 10\n").out);
  EXPECT_EQ(object.at("labels"), json({"Xc = 123.450", "Yc = 5.000", "R = 123.551"}));
}

// Having no circle is no error: Exec still demands status 0 and nothing on standard error. Objects
// compare without regard to key order.
TEST_F(JsonOutputTest, NoResultSaysWhy) {
  const struct {
    const char* input;
    const char* reason;
    const char* label;
  } cases[] = {
      {"", "fewer than three points", "Недостаточно точек"},
      {"1 2\n3 4\n", "fewer than three points", "Недостаточно точек"},
      {"0 0\n1 1\n2 2\n", "no triple has a circle", "Нет окружности через три точки"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(json::parse(Exec({"--json"}, c.input).out),
              json({{"result", nullptr}, {"reason", c.reason}}));
    EXPECT_EQ(json::parse(Exec({"--json", "--labels"}, c.input).out),
              json({{"result", nullptr}, {"reason", c.reason}, {"labels", {c.label}}}));
  }
}

}  // namespace
