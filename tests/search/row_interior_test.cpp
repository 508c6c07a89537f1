// Positions well inside a row or column, checked by brute force: no triple
// with a circle that has such a position as a corner counts more than
// n - 2 - beyond points inside, in any order of its corners. The margin
// used is the largest any corner of any triple has, so the claim covers
// every triple the search could try.

#include "fast/row_interior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/error_model.h"
#include "fast/positions.h"

namespace bestcircle::fast {
namespace {

using Make = std::vector<TRealPoint> (*)(std::mt19937_64&);

struct RowCase {
  const char* name;
  Make make;
};

// Pixels of a small image: a full bottom row, a sparse top one, both side
// columns, some inside, and repeats.
std::vector<TRealPoint> SmallImage(std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int x = 0; x <= 40; ++x) points.push_back({double(x), 0});
  for (int x = 0; x <= 40; x += 3) points.push_back({double(x), 12});
  for (int y = 1; y < 12; ++y) {
    points.push_back({0, double(y)});
    points.push_back({40, double(y)});
  }
  for (int t = 0; t < 14; ++t) {
    points.push_back({double(1 + rng() % 39), double(1 + rng() % 11)});
  }
  for (int t = 0; t < 8; ++t) points.push_back(points[rng() % points.size()]);
  return points;
}

// Two rows far apart next to their length, with a few points between, in
// units of 2^-3: the circles through a row's positions and one of the other
// row are large, and the positions at the rows' ends are the winners'.
std::vector<TRealPoint> FlatRows(std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int x = 0; x < 48; ++x) {
    points.push_back({x / 8.0, 0});
    if (rng() % 3 != 0) points.push_back({(x + 0.5) / 8.0, 0.25});
  }
  for (int t = 0; t < 10; ++t) {
    points.push_back({double(1 + rng() % 40) / 8, double(1 + rng() % 3) / 16});
  }
  return points;
}

// A tilted square's lattice points, and its diagonal rows: no hull edge lies
// along an axis, but the rows through the middle are long.
std::vector<TRealPoint> TiltedSquare(std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int x = -12; x <= 12; ++x) {
    for (int y = -12; y <= 12; ++y) {
      if (std::abs(x) + std::abs(y) <= 12 && rng() % 4 == 0) {
        points.push_back({double(x), double(y)});
      }
    }
  }
  for (int x = -12; x <= 12; ++x) points.push_back({double(x), 0});
  return points;
}

std::vector<RowCase> Cases() {
  return {{"small_image", SmallImage}, {"flat_rows", FlatRows}, {"tilted_square", TiltedSquare}};
}

class RowInteriorTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowInteriorTest, LeftOutPositionsAreNoCornerOfAHighCount) {
  std::mt19937_64 rng(91);
  std::vector<TRealPoint> points = GetParam().make(rng);
  std::shuffle(points.begin(), points.end(), rng);
  const Positions positions = GroupPositions(points);
  const SetFacts set = StudySet(positions);
  const double widest = WidestAmplification(set);
  double margin = 0;
  for (const Bisector bisector : {Bisector::kFirstPair, Bisector::kSecondPair}) {
    const CornerBounds b = BoundsFor(set, {bisector, AnyLambda(), widest});
    margin = std::max({margin, b.first, b.second, b.third});
  }
  ASSERT_LT(margin, kInfinity);

  // Every ordered triple of positions with a circle, and its count: the
  // other points strictly inside, copies of the corners included.
  const std::size_t m = positions.size();
  const auto n = static_cast<std::int64_t>(points.size());
  struct Triple {
    std::size_t a, b, c;
    std::int64_t count;
  };
  std::vector<Triple> triples;
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      for (std::size_t c = 0; c < m; ++c) {
        if (a == b || a == c || b == c) continue;
        const auto circle = CircleThrough(positions.xy[a], positions.xy[b], positions.xy[c]);
        if (!circle) continue;
        std::int64_t count = 0;
        for (const TRealPoint& p : points) count += StrictlyInside(*circle, p) ? 1 : 0;
        for (const std::size_t corner : {a, b, c}) {
          count -= StrictlyInside(*circle, positions.xy[corner]) ? 1 : 0;
        }
        triples.push_back({a, b, c, count});
      }
    }
  }
  std::set<std::int64_t> counts;
  for (const Triple& t : triples) counts.insert(t.count);

  // For the best few counts as the bar, as the search sets it.
  std::size_t left_out_somewhere = 0;
  int bars = 0;
  for (auto it = counts.rbegin(); it != counts.rend() && bars < 4; ++it, ++bars) {
    const std::int64_t beyond = n - 1 - *it;
    const std::vector<double> margins = {margin};
    std::vector<std::uint8_t> allowed(m, 1);
    RuleOutRowInteriors(positions, set, beyond, margins, 1, allowed);
    std::size_t left_out = 0;
    for (std::size_t q = 0; q < m; ++q) left_out += allowed[q] == 0 ? 1u : 0u;
    left_out_somewhere += left_out;
    for (const Triple& t : triples) {
      if (allowed[t.a] != 0 && allowed[t.b] != 0 && allowed[t.c] != 0) continue;
      EXPECT_LE(t.count, n - 2 - beyond)
          << "bar " << *it << ": corners " << t.a << ", " << t.b << ", " << t.c;
    }
  }
  EXPECT_GT(left_out_somewhere, 0u);
}

// Positions with three others on each side of their row go at small
// margins; those nearer an end stay, and so does everything at a margin so
// large that the line's points are not far enough beyond.
TEST(RowInteriorTest, KeepsTheEndsOfEachRow) {
  std::vector<TRealPoint> points;
  for (int x = 0; x <= 60; ++x) points.push_back({double(x), 0});
  for (int x = 0; x <= 60; x += 6) points.push_back({double(x), 20});
  points.push_back({30, 10});
  const Positions positions = GroupPositions(points);
  const SetFacts set = StudySet(positions);
  const std::vector<double> margins = {0x1p-30, 0x1p-10, 8};
  std::vector<std::uint8_t> allowed(positions.size(), 0b111);
  RuleOutRowInteriors(positions, set, 2, margins, 0b111, allowed);
  for (std::size_t q = 0; q < positions.size(); ++q) {
    const TRealPoint& p = positions.xy[q];
    const double step = p.Y == 0 ? 1 : 6;
    const bool inside = p.Y != 10 && p.X >= 3 * step && p.X <= 60 - 3 * step;
    EXPECT_EQ(allowed[q], inside ? 0b100 : 0b111) << p.X << " " << p.Y;
  }
}

struct ReachCase {
  const char* name;
  double span, centre_error, gap, margin;
  bool reaches;  // whether a reach exists
};

// The two cases the reach rests on, in long double, on the circles nearest
// to breaking them. The row is the X axis, the corner p the origin, and the
// back side the negative X.
TEST(RowReachTest, BackPointsAreOutsideOrTheCornersShareTheRow) {
  using Real = long double;
  const ReachCase cases[] = {
      {"pixels, tame first corners", 2202, 1.2e-3, 1, 2.1e-6, true},
      {"pixels, thin second corners", 2202, 2.4, 1, 8.4e-3, true},
      {"small image", 42, 2.6e-4, 1, 5.6e-4, true},
      {"rows 2^-3 apart", 6.2, 1e-5, 0.125, 3e-6, true},
      {"a margin near the gap", 42, 2.6e-4, 1, 0.5, false},
      {"centre errors near the radius", 42, 100, 1, 1e-6, false},
  };
  for (const ReachCase& c : cases) {
    const double t = RowReach(c.span, c.centre_error, c.gap, c.margin);
    ASSERT_EQ(t < kInfinity, c.reaches) << c.name;
    if (!c.reaches) continue;
    const Real m = c.margin, s = c.span, e = c.centre_error;
    // The radius where the cases meet.
    const Real rs = s * s / c.gap;
    // (1) A circle through p with its centre straight above it (tangent
    // along the row, the least beyond): the back point at t is at least the
    // margin beyond, for every radius up to rs.
    for (const Real r : {rs, rs / 3, Real{t}, Real{t} / 7}) {
      const Real beyond = std::sqrt(r * r + Real{t} * t) - r;
      EXPECT_GE(beyond, m) << c.name << ", radius " << static_cast<double>(r);
    }
    // (2) A larger circle whose back point at t lies exactly at the margin
    // (the most tilt it may have), its exact centre e farther along the
    // tilt: every point of the exact circle within the span of p lies less
    // than the gap off the row.
    for (const Real r : {rs * 1.0001L, rs * 4, rs * 1000}) {
      const Real tilt = (2 * r * m + m * m - Real{t} * t) / (2 * Real{t} * r);
      if (tilt < 0) continue;  // no back point at t is counted
      const Real cx = r * tilt, cy = r * std::sqrt(1 - tilt * tilt);
      const Real ex = cx + e;  // the exact centre, tilted more
      const Real big_r = std::sqrt(ex * ex + cy * cy);
      // The farthest point w of the exact circle with |w - p| <= s: the
      // chord from p of length s on the side of the tilt.
      const Real ux = ex / big_r, uy = cy / big_r;
      const Real along = s * s / (2 * big_r);  // (w - p) . u
      const Real across = std::sqrt(s * s - along * along);
      for (const Real sign : {-1.0L, 1.0L}) {
        const Real wy = along * uy + sign * across * ux;
        EXPECT_LT(std::fabs(wy), Real{c.gap}) << c.name << ", radius " << static_cast<double>(r);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, RowInteriorTest, ::testing::ValuesIn(Cases()),
                         [](const auto& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace bestcircle::fast
