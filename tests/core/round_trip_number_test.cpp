// The shortest text of a double that the number reader reads back exactly.

#include "bestcircle/round_trip_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "bestcircle/number_text.h"
#include "bestcircle/points_text.h"

namespace bestcircle {
namespace {

std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

bool ReadsBack(double value) {
  const auto parsed = number_text::parse(RoundTripText(value), ".");
  return parsed.ok() && Bits(parsed.value) == Bits(value);
}

TEST(RoundTripNumberTest, WritesTheShortestText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {123456789.0, "123456789"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      // The shortest texts "-1.706777165336792e-07" and "7.257868702803973e-208"
      // read back as a neighbour: read into extended precision first, they
      // round twice. Seventeen digits read back.
      {-1.7067771653367919e-07, "-1.7067771653367919e-07"},
      {7.2578687028039734e-208, "7.2578687028039734e-208"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundTripText(c.value), c.text);
    EXPECT_TRUE(ReadsBack(c.value)) << c.text;
  }
}

TEST(RoundTripNumberTest, EveryKindOfDoubleReadsBack) {
  std::mt19937_64 random(20240601);
  int checked = 0;
  while (checked < 200000) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    ASSERT_TRUE(ReadsBack(value)) << RoundTripText(value);
    ++checked;
  }
  // Values of the magnitudes that people type, with all their bits.
  std::uniform_real_distribution<double> unit(0, 1);
  for (int index = 0; index < 200000; ++index) {
    const double value = unit(random) * 1000 - 500;
    ASSERT_TRUE(ReadsBack(value)) << RoundTripText(value);
  }
}

TEST(PointsTextWriteTest, WritesAFileThatReadsBackTheSamePoints) {
  const std::vector<TRealPoint> points = {{0.1, -0.0}, {1e-310, 2.5}, {0.1 + 0.2, 1e22}};
  const std::string text = points_text::Write(points);
  EXPECT_EQ(text, "0.1 -0\n1e-310 2.5\n0.30000000000000004 1e+22\n");
  const auto read = points_text::Read(text, points_text::FileFormat());
  ASSERT_EQ(read.points.size(), points.size());
  for (std::size_t index = 0; index < points.size(); ++index) {
    EXPECT_EQ(Bits(read.points[index].point.X), Bits(points[index].X));
    EXPECT_EQ(Bits(read.points[index].point.Y), Bits(points[index].Y));
  }
}

}  // namespace
}  // namespace bestcircle
