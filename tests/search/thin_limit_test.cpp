// Triples too thin for a circle never win, however many points their
// computed circle would hold; one just wide enough to keep its circle wins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bestcircle/best_circle.h"
#include "point_families.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

using testing_support::Difference;

// (0, 0), (1, 0), (2, y) and points well inside their huge circle, enough of
// them for the search to rule corners out by depth. Their circle holds every
// other point, so it wins whenever it exists.
std::vector<TRealPoint> ThinTripleAndInsidePoints(double y) {
  std::mt19937_64 rng(3);
  std::vector<TRealPoint> points{{0, 0}, {1, 0}, {2, y}};
  while (points.size() < 70) {
    points.push_back({0.2 + 1.6 * families::Unit(rng), 0.1 + families::Unit(rng)});
  }
  return points;
}

TEST(ThinLimitTest, JustWideEnoughWins) {
  const auto points = ThinTripleAndInsidePoints(0x1p-31);
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(reference->i, 0);
  EXPECT_EQ(reference->j, 1);
  EXPECT_EQ(reference->k, 2);
  EXPECT_EQ(reference->count, 67);
  const auto difference = Difference(FindBestCircle(points), reference);
  EXPECT_FALSE(difference) << *difference;
}

TEST(ThinLimitTest, JustTooThinHasNoCircleAndLoses) {
  const auto points = ThinTripleAndInsidePoints(std::nextafter(0x1p-31, 0.0));
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference.has_value());
  EXPECT_FALSE(reference->i == 0 && reference->j == 1 && reference->k == 2);
  const auto difference = Difference(FindBestCircle(points), reference);
  EXPECT_FALSE(difference) << *difference;
}

// Two parallel lines of slope 3/7 with x in hundredths: three points of one
// line are never a circle's corners (their angle is within rounding of a
// straight one), so the winner holds every other point through three of the
// lines' four ends.
TEST(ThinLimitTest, SlopedParallelLinesWinThroughTheirEnds) {
  std::mt19937_64 rng(11);
  const auto points = families::Generate(families::Family::kSlopedLines, 240, rng);
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference.has_value());
  const auto difference = Difference(FindBestCircle(points), reference);
  EXPECT_FALSE(difference) << *difference;

  // The ends: the least and the largest X on each line.
  const auto line = [&](std::int32_t t) {
    return points[static_cast<std::size_t>(t)].Y >
           3 * points[static_cast<std::size_t>(t)].X / 7 + 2.5;
  };
  const auto is_end = [&](std::int32_t t) {
    const double x = points[static_cast<std::size_t>(t)].X;
    bool least = true, largest = true;
    for (std::size_t u = 0; u < points.size(); ++u) {
      if (line(static_cast<std::int32_t>(u)) != line(t)) continue;
      least = least && points[u].X >= x;
      largest = largest && points[u].X <= x;
    }
    return least || largest;
  };
  EXPECT_TRUE(is_end(reference->i));
  EXPECT_TRUE(is_end(reference->j));
  EXPECT_TRUE(is_end(reference->k));
  EXPECT_FALSE(line(reference->i) == line(reference->j) &&
               line(reference->j) == line(reference->k));
  EXPECT_EQ(reference->count, static_cast<std::int32_t>(points.size()) - 3);
}

}  // namespace
}  // namespace bestcircle
