// The rows and columns that rule out pairs where the convex layers cannot,
// and the lines at a slope along the hull's straight runs: a ruled row or
// column keeps exactly the pairs that have at most `beyond` points of the
// line beyond them (each position of the line counted directly); on any
// ruled lines the cover test agrees with a scan of every position, a first
// corner sent to the ends has nothing else to try, and no triple that can
// win loses a corner; and the reach bounds what the circle routine counts
// beyond a chord.

#include "fast/axis_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Family;

// The rule's own arithmetic: a lower bound on a distance along the line from
// the two rounded coordinates, and the outside test on it.
double Below(double a, double b) {
  return (b - a) * (1 - 0x1p-52);
}

bool Outside(double t, double length, double reach) {
  return reach < kInfinity && t * (t + length) * (1 - 0x1p-50) >= reach;
}

// The points of the line through a and b (a row when `row`) beyond them.
std::int64_t PointsBeyond(const Positions& positions, const SetFacts& set, std::size_t a,
                          std::size_t b, bool row) {
  const auto key = [&](std::size_t q) { return row ? positions.xy[q].Y : positions.xy[q].X; };
  const auto along = [&](std::size_t q) { return row ? positions.xy[q].X : positions.xy[q].Y; };
  double lo = along(a), hi = along(b);
  if (lo > hi) std::swap(lo, hi);
  // The nearest position off the line.
  double height = kInfinity;
  for (std::size_t q = 0; q < positions.size(); ++q) {
    if (key(q) == key(a)) continue;
    height = std::min(height, key(q) < key(a) ? Below(key(q), key(a)) : Below(key(a), key(q)));
  }
  const double length = Below(lo, hi);
  const double reach = ChordReach(set, height, length);
  std::int64_t beyond = 0;
  for (std::size_t q = 0; q < positions.size(); ++q) {
    if (key(q) != key(a)) continue;
    const double v = along(q);
    if ((v < lo && Outside(Below(v, lo), length, reach)) ||
        (v > hi && Outside(Below(hi, v), length, reach))) {
      beyond += positions.Multiplicity(q);
    }
  }
  return beyond;
}

struct LinesCase {
  Family family;
  std::size_t size;
  std::int64_t beyond;
};

// Calls check(seed, positions, set, lines) for forty sets of the case.
template <class Check>
void ForEachSet(const LinesCase& c, Check&& check) {
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    std::mt19937_64 rng(seed);
    const auto points = families::Generate(c.family, c.size, rng);
    const Positions positions = GroupPositions(points);
    const SetFacts set = StudySet(positions);
    check(seed, positions, set, AxisLines(positions, set, c.beyond));
  }
}

std::string CaseName(const ::testing::TestParamInfo<LinesCase>& param) {
  return std::string(families::Name(param.param.family)) + "_beyond_" +
         std::to_string(param.param.beyond);
}

// Rows and columns, whose rule the test restates.
class AxisLinesTest : public ::testing::TestWithParam<LinesCase> {};
// Any ruled lines, rows and columns or runs at a slope.
class RuledLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(AxisLinesTest, RuledLinesKeepExactlyThePairsTheRuleKeeps) {
  const LinesCase& c = GetParam();
  std::size_t kept = 0, ruled_out = 0;
  ForEachSet(c, [&](std::uint64_t seed, const Positions& positions, const SetFacts& set,
                    const AxisLines& lines) {
    const std::size_t m = positions.size();
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = a + 1; b < m; ++b) {
        const auto ia = static_cast<std::int32_t>(a), ib = static_cast<std::int32_t>(b);
        if (!lines.Share(ia, ib)) continue;
        const bool row = positions.xy[a].Y == positions.xy[b].Y;
        const bool alive = PointsBeyond(positions, set, a, b, row) <= c.beyond;
        ASSERT_EQ(lines.IsPartner(ia, ib), alive) << "seed " << seed << ": " << a << ", " << b;
        ASSERT_EQ(lines.IsPartner(ib, ia), alive);
        ASSERT_EQ(lines.Dead(ia, ib), !alive);
        (alive ? kept : ruled_out) += 1;
      }
    }
  });
  // Both answers occur, or the case checks nothing.
  EXPECT_GT(kept, 0u);
  EXPECT_GT(ruled_out, 0u);
}

TEST_P(RuledLinesTest, CoverMeansEveryRuledPositionSharesALine) {
  const LinesCase& c = GetParam();
  std::size_t covered = 0, not_covered = 0;
  ForEachSet(c, [&](std::uint64_t seed, const Positions& positions, const SetFacts&,
                    const AxisLines& lines) {
    // Without ruled lines there is nothing to cover (a scatter too wide).
    if (!lines.Any()) return;
    const auto m = static_cast<std::int32_t>(positions.size());
    std::vector<std::int32_t> loose;
    for (std::int32_t w = 0; w < m; ++w) {
      if (!lines.Share(w, w)) loose.push_back(w);
    }
    ASSERT_EQ(lines.Loose(), loose) << "seed " << seed;
    for (std::int32_t a = 0; a < m; ++a) {
      for (std::int32_t b = a + 1; b < m; ++b) {
        if (lines.Share(a, b)) continue;
        // A position shares a line with itself when it lies on a ruled one.
        bool all = true;
        for (std::int32_t w = 0; w < m && all; ++w) {
          all = !lines.Share(w, w) || lines.Share(a, w) || lines.Share(b, w);
        }
        ASSERT_EQ(lines.Cover(a, b), all) << "seed " << seed << ": " << a << ", " << b;
        (all ? covered : not_covered) += 1;
      }
    }
  });
  EXPECT_GT(covered + not_covered, 0u);
}

// A first corner that pairs only with the ends of lines: every second corner
// without partners shares one of its lines (and is no partner there), or
// covers the set with it, so that the pair has no third corner to try.
TEST_P(RuledLinesTest, PairsOnlyWithEndsLeavesNothingElse) {
  const LinesCase& c = GetParam();
  std::size_t firsts = 0;
  ForEachSet(c, [&](std::uint64_t seed, const Positions& positions, const SetFacts&,
                    const AxisLines& lines) {
    const auto m = static_cast<std::int32_t>(positions.size());
    for (std::int32_t q = 0; q < m; ++q) {
      if (!lines.PairsOnlyWithEnds(q)) continue;
      ++firsts;
      ASSERT_TRUE(lines.Partners(q).empty());
      for (std::int32_t j = 0; j < m; ++j) {
        if (j == q || !lines.Partners(j).empty()) continue;
        ASSERT_TRUE(lines.Dead(q, j) || (!lines.Share(q, j) && lines.Cover(q, j)))
            << "seed " << seed << ": " << q << ", " << j;
      }
    }
  });
  // With a third of the points allowed outside, every position has partners.
  if (3 * c.beyond < static_cast<std::int64_t>(c.size)) {
    EXPECT_GT(firsts, 0u);
  }
}

// Brute force over every ordered triple of positions with a circle that
// counts enough to win (at most `beyond` of its other points outside): none
// of its corners is one the lines say has no triple, and each two of its
// corners on one ruled line are partners, with the third not too far from
// its own lines' ends, nor left out of the thirds.
TEST_P(RuledLinesTest, NoTripleThatCanWinLosesACorner) {
  const LinesCase& c = GetParam();
  std::size_t winners = 0, left_out = 0, far_thirds = 0;
  for (std::uint64_t seed = 0; seed < 16; ++seed) {
    std::mt19937_64 rng(seed);
    const auto points = families::Generate(c.family, std::min<std::size_t>(c.size, 60), rng);
    const Positions positions = GroupPositions(points);
    const SetFacts set = StudySet(positions);
    const AxisLines lines(positions, set, c.beyond);
    const auto m = static_cast<std::int32_t>(positions.size());
    const auto n = static_cast<std::int64_t>(points.size());
    for (std::int32_t q = 0; q < m; ++q) left_out += lines.NoTriple(q) ? 1u : 0u;
    for (std::int32_t a = 0; a < m; ++a) {
      for (std::int32_t b = 0; b < m; ++b) {
        for (std::int32_t d = 0; d < m; ++d) {
          if (a == b || a == d || b == d) continue;
          const std::int32_t corners[3] = {a, b, d};
          // Each pair of corners with the third.
          const std::int32_t pairs[3][3] = {{a, b, d}, {a, d, b}, {b, d, a}};
          std::size_t far = 0;
          for (const auto& p : pairs) far += lines.FarThird(p[0], p[1], p[2]) ? 1u : 0u;
          const auto xy = [&](std::int32_t q) { return positions.xy[static_cast<std::size_t>(q)]; };
          const auto circle = CircleThrough(xy(a), xy(b), xy(d));
          if (!circle) continue;
          std::int64_t inside = 0;
          for (const TRealPoint& p : points) inside += StrictlyInside(*circle, p) ? 1 : 0;
          for (const std::int32_t q : corners) inside -= StrictlyInside(*circle, xy(q)) ? 1 : 0;
          if (n - 3 - inside > c.beyond) {
            far_thirds += far;
            continue;
          }
          ++winners;
          for (const std::int32_t q : corners) {
            ASSERT_FALSE(lines.NoTriple(q)) << "seed " << seed << ": " << a << " " << b << " " << d;
          }
          for (const auto& p : pairs) {
            if (!lines.Share(p[0], p[1])) continue;
            ASSERT_FALSE(lines.Dead(p[0], p[1]))
                << "seed " << seed << ": " << a << " " << b << " " << d;
            ASSERT_FALSE(lines.FarThird(p[0], p[1], p[2]))
                << "seed " << seed << ": " << a << " " << b << " " << d;
            ASSERT_TRUE(lines.MayBeThird(p[2])) << "seed " << seed << ": " << p[2];
          }
        }
      }
    }
  }
  EXPECT_GT(winners, 0u);
  // The rules leave something out, or the case checks nothing.
  EXPECT_GT(left_out + far_thirds, 0u);
}

constexpr LinesCase kAxisCases[] = {
    {Family::kHairRows, 60, 0}, {Family::kHairRows, 60, 6},      {Family::kHairRows, 60, 25},
    {Family::kTwoLines, 80, 2}, {Family::kRowsAndStrays, 80, 0}, {Family::kRowsAndStrays, 80, 10},
    {Family::kWideRows, 60, 0}, {Family::kWideRows, 60, 3}};
INSTANTIATE_TEST_SUITE_P(Cases, AxisLinesTest, ::testing::ValuesIn(kAxisCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Rows, RuledLinesTest, ::testing::ValuesIn(kAxisCases), CaseName);
// Two lines at a slope, alone, with repeats and strays, a hair apart, and
// with a scatter across them.
INSTANTIATE_TEST_SUITE_P(Runs, RuledLinesTest,
                         ::testing::Values(LinesCase{Family::kSlopedLines, 60, 0},
                                           LinesCase{Family::kSlopedRepeats, 60, 0},
                                           LinesCase{Family::kSlopedRepeats, 60, 4},
                                           LinesCase{Family::kSlopedRepeats, 60, 12},
                                           LinesCase{Family::kSlopedHair, 60, 0},
                                           LinesCase{Family::kSlopedHair, 60, 6},
                                           LinesCase{Family::kSlopedScatter, 60, 0},
                                           LinesCase{Family::kSlopedScatter, 60, 6}),
                         CaseName);

// Triples with two corners on a row, `length` apart, and the third `height`
// or more off it, in every order of the corners: no point of the row with
// t (t + length) at least the reach beyond a chord end is counted inside.
TEST(ChordReachTest, NoPointBeyondTheReachIsCounted) {
  std::mt19937_64 rng(4242);
  std::size_t checked = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const double origin = std::ldexp(1.0, static_cast<int>(rng() % 40));
    const double step = std::ldexp(1.0, -static_cast<int>(rng() % 24));
    const double height =
        std::ldexp(1.0 + static_cast<double>(rng() % 8), -static_cast<int>(rng() % 40));
    const double u = origin + static_cast<double>(rng() % 64) * step;
    const double v = u + static_cast<double>(1 + rng() % 64) * step;
    const double wx = origin + static_cast<double>(rng() % 128) * step;
    const TRealPoint pu{u, 0}, pv{v, 0}, pw{wx, rng() % 2 == 0 ? height : -height};
    // The reach for the set of the corners and the two tested points.
    const double length = Below(u, v);
    std::vector<TRealPoint> points{pu, pv, pw};
    SetFacts set = StudySet(GroupPositions(points));
    // Room for the tested points: a span a few chords wider.
    set.span *= 4;
    set.magnitude += set.span;
    const double reach = ChordReach(set, height * (1 - 0x1p-52), length);
    if (!(reach < kInfinity)) continue;
    // The nearest point on each side whose distance passes the test.
    const double t = (std::sqrt(length * length + 4 * reach) - length) / 2 * (1 + 0x1p-40);
    if (!(t < set.span / 8)) continue;
    const TRealPoint right{v + t, 0}, left{u - t, 0};
    if (!Outside(Below(v, right.X), length, reach) || !Outside(Below(left.X, u), length, reach)) {
      continue;
    }
    const TRealPoint orders[6][3] = {{pu, pv, pw}, {pu, pw, pv}, {pv, pu, pw},
                                     {pv, pw, pu}, {pw, pu, pv}, {pw, pv, pu}};
    for (const auto& order : orders) {
      const auto circle = CircleThrough(order[0], order[1], order[2]);
      if (!circle) continue;
      ++checked;
      EXPECT_FALSE(StrictlyInside(*circle, right)) << trial << ": t " << t;
      EXPECT_FALSE(StrictlyInside(*circle, left)) << trial << ": t " << t;
    }
  }
  EXPECT_GT(checked, 1000u);
}

// Two rows a hair apart at 2^18, on a grid of 2^-17: a chord of 23 grid steps
// on a row bounds the lambda of its triples far below that of every triple
// with a circle, and only with that bound is its reach short enough for the
// row's points beyond it to rule the pair out.
TEST(ChordReachTest, AShortChordIsRuledOutByItsOwnLambda) {
  std::mt19937_64 rng(2);
  const auto points = families::Generate(Family::kHairRows, 150, rng);
  const Positions positions = GroupPositions(points);
  const SetFacts set = StudySet(positions);
  const AxisLines lines(positions, set, 0);
  const auto at = [&](double x, double y) {
    for (std::size_t q = 0; q < positions.size(); ++q) {
      if (positions.xy[q].X == x && positions.xy[q].Y == y) return static_cast<std::int32_t>(q);
    }
    return std::int32_t{-1};
  };
  const std::int32_t a = at(262144.00453186035, -1), b = at(262144.00435638428, -1);
  ASSERT_GE(a, 0);  // the fixture still shows what it is for
  ASSERT_GE(b, 0);
  ASSERT_TRUE(lines.Share(a, b));
  EXPECT_TRUE(lines.Dead(a, b));
}

// Two long rows of integers a few units apart: the shortest gap's reach
// takes in thousands of positions at each end, the longest chords' dozens, and
// only with the chords' own reach are the rows ruled at all. Every kept pair
// still has no point beyond it.
TEST(ChordReachTest, LongRowsKeepOnlyTheirLongChordsEnds) {
  std::mt19937_64 rng(7);
  const auto points = families::Generate(Family::kTwoLines, 300000, rng);
  const Positions positions = GroupPositions(points);
  const SetFacts set = StudySet(positions);
  const AxisLines lines(positions, set, 0);
  ASSERT_TRUE(lines.Any());
  std::size_t with_partners = 0;
  for (std::size_t q = 0; q < positions.size(); ++q) {
    const auto partners = lines.Partners(static_cast<std::int32_t>(q));
    if (partners.empty()) continue;
    ++with_partners;
    const std::size_t p = static_cast<std::size_t>(partners.front());
    const bool row = positions.xy[q].Y == positions.xy[p].Y;
    EXPECT_EQ(PointsBeyond(positions, set, q, p, row), 0) << q << ", " << p;
  }
  EXPECT_GT(with_partners, 0u);
  EXPECT_LT(with_partners, 512u);
}

// A row of 48 points 2^-18 apart at 2^27 and one point 2^-10 above it: the
// circle through the first, the one above and the 47th holds the 48th too,
// which rounding, not the points, puts inside; the reach beyond that chord is
// only some twenty times what rounding did here. The reach must cover that
// point, and the pair stays a partner with no point allowed outside.
TEST(ChordReachTest, CoversARowPointTheRoundingCountsBeyondTheChord) {
  const double step = 0x1p-18, key = 0x1p27;
  std::vector<TRealPoint> points{{-step, key + 0x1p-10}};
  for (int r = 0; r < 48; ++r) points.push_back({r * step, key});
  const TRealPoint &w = points[0], &first = points[1], &end = points[47], &beyond = points[48];
  const auto circle = CircleThrough(first, w, end);
  ASSERT_TRUE(circle.has_value());
  ASSERT_TRUE(StrictlyInside(*circle, beyond));  // the fixture still shows what it is for

  const Positions positions = GroupPositions(points);
  const SetFacts set = StudySet(positions);
  const double length = Below(first.X, end.X);
  const double reach = ChordReach(set, Below(key, w.Y), length);
  EXPECT_FALSE(Outside(Below(end.X, beyond.X), length, reach));

  const AxisLines lines(positions, set, 0);
  const auto at = [&](const TRealPoint& p) {
    for (std::size_t q = 0; q < positions.size(); ++q) {
      if (positions.xy[q].X == p.X && positions.xy[q].Y == p.Y) return static_cast<std::int32_t>(q);
    }
    return std::int32_t{-1};
  };
  ASSERT_TRUE(lines.Share(at(first), at(end)));
  EXPECT_FALSE(lines.Dead(at(first), at(end)));
}

}  // namespace
}  // namespace bestcircle::fast
