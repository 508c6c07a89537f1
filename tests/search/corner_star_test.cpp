// A first corner's star on small convex sets: where every other position lies
// within a half-turn, the first witness of each entry j gives a circle through
// the corner, j and it that holds every position left of the line from the
// corner to j, and the second one likewise on the right; and there is such a
// witness wherever that side holds any position at all.

#include "fast/corner_star.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "fast/error_model.h"
#include "fast/hull_chain.h"
#include "fast/positions.h"
#include "near_line.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Unit;
using testing_support::ExtendedCross;
using L = long double;

// Whether every position on one side of the line from a to j (sign +1: left)
// lies inside the circle through a, j and w, up to `tolerance` of its radius.
::testing::AssertionResult HoldsTheSide(const Positions& positions, std::int32_t qa,
                                        std::int32_t qj, std::int32_t qw, int sign, L tolerance) {
  const TRealPoint &a = positions.xy[static_cast<std::size_t>(qa)],
                   &j = positions.xy[static_cast<std::size_t>(qj)],
                   &w = positions.xy[static_cast<std::size_t>(qw)];
  const L bx = L{j.X} - a.X, by = L{j.Y} - a.Y, cx = L{w.X} - a.X, cy = L{w.Y} - a.Y;
  const L d = 2 * (bx * cy - by * cx);
  const L b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const L ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  const L r = std::sqrt(ux * ux + uy * uy);
  for (std::size_t q = 0; q < positions.size(); ++q) {
    const auto id = static_cast<std::int32_t>(q);
    if (id == qa || id == qj || id == qw || sign * ExtendedCross(a, j, positions.xy[q]) <= 0)
      continue;
    const L dx = L{positions.xy[q].X} - a.X - ux, dy = L{positions.xy[q].Y} - a.Y - uy;
    if (std::sqrt(dx * dx + dy * dy) > r * (1 + tolerance)) {
      return ::testing::AssertionFailure()
             << "position " << q << " lies outside the circle through " << qa << ", " << qj
             << " and " << qw << " by " << (std::sqrt(dx * dx + dy * dy) / r - 1) << " of it";
    }
  }
  return ::testing::AssertionSuccess();
}

bool AnyOnSide(const Positions& positions, std::int32_t qa, std::int32_t qj, int sign) {
  const TRealPoint &a = positions.xy[static_cast<std::size_t>(qa)],
                   &j = positions.xy[static_cast<std::size_t>(qj)];
  for (const TRealPoint& w : positions.xy) {
    if (sign * ExtendedCross(a, j, w) > 0) return true;
  }
  return false;
}

TEST(CornerStarTest, SideWitnessesHoldTheirSide) {
  std::mt19937_64 rng(21);
  int cones = 0;
  for (int s = 0; s < 40; ++s) {
    // Ellipses and arcs of them, some far from the origin.
    const std::size_t n = 6 + rng() % 20;
    const double squash = 0.2 + 0.8 * Unit(rng), arc = (0.5 + 1.5 * Unit(rng)) * std::numbers::pi;
    const double offset = s % 4 == 0 ? 1e6 : 0, scale = s % 3 == 0 ? 1000 : 1;
    std::vector<TRealPoint> points;
    for (std::size_t t = 0; t < n; ++t) {
      const double angle = arc * Unit(rng);
      points.push_back(
          {offset + scale * std::cos(angle), offset + scale * squash * std::sin(angle)});
    }
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const SetFacts set = StudySet(positions);
    for (std::size_t qa = 0; qa < positions.size(); ++qa) {
      const auto a = static_cast<std::int32_t>(qa);
      const std::optional<CornerStar> star = StarAround(positions, a, set.span);
      ASSERT_TRUE(star);
      ASSERT_EQ(star->ids.size(), positions.size() - 1);
      if (!star->cone) continue;
      ++cones;
      for (std::size_t r = 0; r < star->ids.size(); ++r) {
        const std::int32_t j = star->ids[r];
        for (const int side : {0, 1}) {
          const int sign = side == 0 ? 1 : -1;
          const std::int32_t w = star->witnesses[r][static_cast<std::size_t>(side)];
          if (w < 0) {
            EXPECT_FALSE(AnyOnSide(positions, a, j, sign)) << "set " << s << ", corner " << a;
            continue;
          }
          EXPECT_GT(
              sign * ExtendedCross(positions.xy[qa], positions.xy[static_cast<std::size_t>(j)],
                                   positions.xy[static_cast<std::size_t>(w)]),
              0);
          EXPECT_TRUE(HoldsTheSide(positions, a, j, w, sign, 1e-9L))
              << "set " << s << ", corner " << a << ", side " << side;
        }
      }
    }
  }
  // Else the sets no longer test the cones.
  EXPECT_GT(cones, 200);
}

}  // namespace
}  // namespace bestcircle::fast
