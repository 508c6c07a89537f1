// Which second corners a first corner may have in a triple whose circle holds
// every other point: every such triple the circle routine gives, found by
// trying them all, has its second corner in the first corner's list; most
// positions inside have no partner at all, those near the hull only each
// other and those on lines that nearly support the hull, and a pair at one X
// only where both lie within its margin.

#include "fast/corner_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/circle.h"
#include "fast/error_model.h"
#include "fast/hull_chain.h"
#include "fast/hull_depth.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Unit;

enum class Shape {
  kSquare,
  kClusterAndOutliers,
  kColumns,
  kSlimTriangle,
  kCentimetreColumns,
  kBand
};

std::vector<TRealPoint> Draw(Shape shape, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  const std::size_t n = 30 + rng() % 40;
  if (shape == Shape::kClusterAndOutliers) {
    return families::Generate(families::Family::kClusterOutliers, n, rng);
  }
  for (std::size_t t = 0; t < n; ++t) {
    switch (shape) {
      case Shape::kSquare:
        points.push_back({Unit(rng), Unit(rng)});
        break;
      case Shape::kClusterAndOutliers:
        break;  // the family's, above
      case Shape::kColumns:
        // Pairs a rounding apart in X, nearly above one another: the
        // largest amplifications.
        points.push_back(
            {std::nextafter(0.25 * static_cast<double>(rng() % 5), t % 2 == 0 ? 0.0 : 1.0),
             Unit(rng)});
        break;
      case Shape::kCentimetreColumns:
        // Ten columns a centimetre apart, some points twice, inside four
        // far ones: every position shares its X, yet most lie too deep for
        // any pair.
        points.push_back(t < 4 ? TRealPoint{t % 2 == 0 ? -1000.0 : 1000.0, t < 2 ? -1000.0 : 1000.0}
                         : t % 7 == 0
                             ? points[t - 1]
                             : TRealPoint{static_cast<double>(rng() % 10) / 100, Unit(rng)});
        break;
      case Shape::kBand:
        // A band a nanometre high along the foot of a square: the circles
        // through three of the band are far larger than the set, and hold
        // the rest by rounding, however deep inside their first corner lies.
        points.push_back(t % 5 == 0 ? TRealPoint{Unit(rng), 1e-9 * Unit(rng)}
                                    : TRealPoint{Unit(rng), Unit(rng)});
        break;
      case Shape::kSlimTriangle:
        // Positions within rounding of the sides of a flat triangle.
        points.push_back(t < 3 ? TRealPoint{0.5 * static_cast<double>(t), t == 1 ? 1e-6 : 0}
                               : TRealPoint{Unit(rng), 1e-6 * Unit(rng) * 0.999});
        break;
    }
  }
  return points;
}

// Whether some first corners of the shape lie too deep for every pair: not
// where every position has another at its X, or lies within rounding of the
// hull.
struct Case {
  Shape shape;
  bool skips;
  // Whether some winner's first corner lies too deep for small circles, so
  // that only the lines through it that nearly support the hull keep its
  // second corner.
  bool deep_winners = false;
};

// Whether pk lies within `angle` of the line through pi and pj, seen from pi.
bool WithinAngleOfLine(const TRealPoint& pi, const TRealPoint& pj, const TRealPoint& pk,
                       double angle) {
  const long double gx = pj.X - pi.X, gy = pj.Y - pi.Y, wx = pk.X - pi.X, wy = pk.Y - pi.Y;
  const long double cross = gx * wy - gy * wx, dot = gx * wx + gy * wy;
  return std::atan2(std::fabs(cross), std::fabs(dot)) <= angle;
}

class CornerReachTest : public ::testing::TestWithParam<Case> {};

TEST_P(CornerReachTest, ListsTheSecondCornerOfEveryTripleThatHoldsEveryOtherPoint) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(GetParam().shape) + 77);
  // The star near the supporting lines holds every third corner this close
  // to a second corner's line.
  constexpr double kWindow = 0x1p-16;
  int winners = 0, skipped = 0, listed = 0, deep = 0, stars = 0;
  for (int set = 0; set < 10; ++set) {
    const std::vector<TRealPoint> points = Draw(GetParam().shape, rng);
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const SetFacts facts = StudySet(positions);
    const CornerReach reach(positions, facts, PositionsHull(positions));
    ASSERT_TRUE(reach.Used());
    const auto n = static_cast<std::int32_t>(points.size());
    for (std::int32_t i = 0; i < n; ++i) {
      const std::optional<std::vector<std::int32_t>> partners =
          reach.Partners(positions.PositionOf(i));
      // However long, the list is the same where it is short enough.
      const std::optional<std::vector<std::int32_t>> every =
          reach.Partners(positions.PositionOf(i), true);
      ASSERT_TRUE(every.has_value());
      if (partners) {
        EXPECT_EQ(*every, *partners);
      }
      std::optional<std::vector<std::int32_t>> near;
      if (partners) near = reach.NearLines(positions.PositionOf(i), kWindow, *partners);
      skipped += partners && partners->empty();
      listed += partners && !partners->empty();
      if (near) {
        // The star near the supporting lines holds every position within
        // the window of a partner's line, whatever the triple's count.
        ++stars;
        const TRealPoint& p = positions.xy[static_cast<std::size_t>(positions.PositionOf(i))];
        for (const std::int32_t qj : *partners) {
          EXPECT_TRUE(std::binary_search(near->begin(), near->end(), qj)) << "set " << set;
          for (std::size_t qk = 0; qk < positions.size(); ++qk) {
            const TRealPoint& w = positions.xy[qk];
            if (static_cast<std::int32_t>(qk) == positions.PositionOf(i) ||
                !WithinAngleOfLine(p, positions.xy[static_cast<std::size_t>(qj)], w, kWindow)) {
              continue;
            }
            EXPECT_TRUE(
                std::binary_search(near->begin(), near->end(), static_cast<std::int32_t>(qk)))
                << "set " << set << ": first corner " << i << ", partner " << qj << ", third "
                << qk;
          }
        }
      }
      for (std::int32_t j = i + 1; j < n; ++j) {
        for (std::int32_t k = j + 1; k < n; ++k) {
          const auto& pi = points[static_cast<std::size_t>(i)];
          const auto circle = CircleThrough(pi, points[static_cast<std::size_t>(j)],
                                            points[static_cast<std::size_t>(k)]);
          if (!circle ||
              CountInside(points, *circle, static_cast<std::size_t>(i), static_cast<std::size_t>(j),
                          static_cast<std::size_t>(k)) != n - 3) {
            continue;
          }
          ++winners;
          const std::int32_t qj = positions.PositionOf(j);
          EXPECT_TRUE(std::binary_search(every->begin(), every->end(), qj))
              << "set " << set << ": triple (" << i << ", " << j << ", " << k << ")";
          if (!partners) continue;
          EXPECT_TRUE(std::binary_search(partners->begin(), partners->end(), qj))
              << "set " << set << ": triple (" << i << ", " << j << ", " << k << ")";
          deep += near.has_value();
        }
      }
    }
  }
  EXPECT_GT(winners, 0);
  if (GetParam().deep_winners) {
    EXPECT_GT(deep, 0) << "no winner had a deep first corner";
  }
  if (GetParam().skips) {
    EXPECT_GT(skipped, 0) << "no first corner was ruled out";
    // The corners near the hull pair only with others near it.
    EXPECT_GT(listed, 0) << "no first corner got a list of partners";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CornerReachTest,
    ::testing::Values(Case{Shape::kSquare, true}, Case{Shape::kClusterAndOutliers, true},
                      Case{Shape::kColumns, false}, Case{Shape::kSlimTriangle, false},
                      Case{Shape::kCentimetreColumns, true}, Case{Shape::kBand, false, true}));

TEST(CornerReachTest, KeepsAPartnerAtTheSameXOnlyWhereBothLieWithinItsMargin) {
  // The pair at one X takes its centre's X from the other pair, whose
  // amplification is at most the widest of the set, and its pencil margin
  // with it: a pair deep inside a square has no circle that holds the rest,
  // a pair at one X just inside two sides may.
  std::vector<TRealPoint> points = {{0, 0},      {1, 0},       {1, 1},
                                    {0, 1},      {0.5, 0.3},   {0.5, 0.6},
                                    {0.3, 0.45}, {0.6, 1e-12}, {0.6, 1 - 1e-12}};
  for (int t = 0; t < 40; ++t) points.push_back({0.013 + 0.97 * t / 40, t % 2 ? 0.02 : 0.98});
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  const SetFacts facts = StudySet(positions);
  const CornerReach reach(positions, facts, PositionsHull(positions));
  const auto at = [&](std::int32_t index) { return positions.PositionOf(index); };
  EXPECT_EQ(reach.Partners(at(4)), std::vector<std::int32_t>{});
  EXPECT_EQ(reach.Partners(at(6)), std::vector<std::int32_t>{});
  const std::optional<std::vector<std::int32_t>> partners = reach.Partners(at(7));
  ASSERT_TRUE(partners.has_value());
  EXPECT_TRUE(std::binary_search(partners->begin(), partners->end(), at(8)));
}

TEST(CornerReachTest, NearTheSupportingLinesHoldsTheThirdCornersNearEveryPartnersLine) {
  // A pair a rounding apart in X across a disc keeps its corners for its
  // amplification alone, off every line that nearly supports the hull: the
  // positions along it, third corners of thin triples, lie off those lines
  // too.
  std::mt19937_64 rng(9);
  std::vector<TRealPoint> points = {{0.5, 0.1}, {0.5 + 0x1p-47, 0.9}};
  for (int t = 0; t < 20; ++t) points.push_back({0.5, 0.15 + 0.7 * Unit(rng)});
  for (int t = 0; t < 64; ++t) {
    const double angle = 2 * std::numbers::pi * t / 64;
    points.push_back({0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle)});
  }
  for (int t = 0; t < 100; ++t) {
    const double angle = 2 * std::numbers::pi * Unit(rng), r = 0.35 * Unit(rng);
    points.push_back({0.5 + r * std::cos(angle), 0.5 + r * std::sin(angle)});
  }
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  const SetFacts facts = StudySet(positions);
  const CornerReach reach(positions, facts, PositionsHull(positions));
  const std::int32_t a = positions.PositionOf(0), b = positions.PositionOf(1);
  const std::optional<std::vector<std::int32_t>> partners = reach.Partners(a);
  ASSERT_TRUE(partners.has_value());
  ASSERT_TRUE(std::binary_search(partners->begin(), partners->end(), b));
  const std::optional<std::vector<std::int32_t>> near = reach.NearLines(a, 0x1p-16, *partners);
  if (!near) return;  // no such star: every position is a third corner
  for (int t = 2; t < 22; ++t) {
    EXPECT_TRUE(std::binary_search(near->begin(), near->end(), positions.PositionOf(t)))
        << "point " << t;
  }
}

TEST(CornerReachTest, KeepsEveryPartnerWhoseMarginReachesTheDeeperCorner) {
  // A deep position and others above it at X offsets from 2^-8 down to a
  // rounding: the nearer in X, the larger the pair's amplification and its
  // pencil margin, until the margin reaches the corners' depth.
  std::mt19937_64 rng(5);
  std::vector<TRealPoint> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.4}};
  for (int e = 8; e <= 53; ++e) points.push_back({0.5 + std::ldexp(1.0, -e), 0.98});
  for (int t = 0; t < 300; ++t) points.push_back({0.05 + 0.9 * Unit(rng), 0.05 + 0.9 * Unit(rng)});
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  const SetFacts facts = StudySet(positions);
  const std::vector<std::int32_t> hull = PositionsHull(positions);
  const CornerReach reach(positions, facts, hull);
  const HullDepth depth(positions, hull, facts.span);
  const std::int32_t a = positions.PositionOf(4);
  const std::optional<std::vector<std::int32_t>> partners = reach.Partners(a);
  ASSERT_TRUE(partners.has_value());
  int kept = 0, left = 0;
  for (std::int32_t t = 5; t < 5 + 46; ++t) {
    const std::int32_t q = positions.PositionOf(t);
    const TRealPoint &p = positions.xy[static_cast<std::size_t>(a)],
                     &w = positions.xy[static_cast<std::size_t>(q)];
    const double margin = AnyPencilMargin(facts, Amplification(p, w));
    const bool listed = std::binary_search(partners->begin(), partners->end(), q);
    if (margin >= std::max(depth.AtLeast(p), depth.AtLeast(w))) {
      EXPECT_TRUE(listed) << "offset 2^-" << 8 + (t - 5);
    }
    kept += listed;
    left += !listed;
  }
  // Both kinds occur, or the positions no longer test the reach in X.
  EXPECT_GT(kept, 0);
  EXPECT_GT(left, 0);
}

}  // namespace
}  // namespace bestcircle::fast
