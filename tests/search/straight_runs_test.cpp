// The straight runs of the hull and what they claim, each checked directly:
// any three positions of a run have no circle; a small circle through a
// position the runs call clear of them leaves three positions beyond it by
// more than its margin; a line through a position well inside a run and one
// off it has two positions beyond line_reach on each side; a position near
// the line through two of a run's positions lies on the run; and a triple
// with two corners on a run and one off it has its angle at the first
// outside the windows the run keeps clear.

#include "fast/straight_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/corner_reach.h"
#include "fast/corner_star.h"
#include "fast/hull_chain.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Family;
using Real = long double;

using Make = std::vector<TRealPoint> (*)(std::size_t, std::mt19937_64&);

struct RunsCase {
  const char* name;
  Family family;
  std::size_t size;
  Make make;      // instead of the family
  bool has_runs;  // or the checks have nothing to look at
};

// Two parallel lines of slope 3/7 with decimal X, the first with its start
// crowded: the positions there lie on either side of every threshold the
// runs use.
std::vector<TRealPoint> DenseEnds(std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int k = 0; k < 120; ++k) points.push_back({k / 100.0, 3 * (k / 100.0) / 7});
  for (std::size_t t = points.size(); t < n; ++t) {
    const double x = static_cast<double>(120 + rng() % 99880) / 100;
    points.push_back({x, 3 * x / 7 + (rng() % 3 == 0 ? 0 : 5)});
  }
  return points;
}

// One line of slope 3/7 with its start crowded, and a single position off
// it near its middle: the lines from the crowded start to that one leave
// only a few positions of the run on their far side.
std::vector<TRealPoint> LoneStray(std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int k = 0; k < 120; ++k) points.push_back({k / 100.0, 3 * (k / 100.0) / 7});
  // The run's far end before the crowd: the crowd's second position from
  // that end is near, its first far.
  points.push_back({-10, 3 * -10.0 / 7});
  for (std::size_t t = points.size() + 1; t < n; ++t) {
    const double x = static_cast<double>(120 + rng() % 99880) / 100;
    points.push_back({x, 3 * x / 7});
  }
  points.push_back({500, 3 * 500.0 / 7 + 5});
  return points;
}

// A row of integers up to a hundred with its start crowded 2^-16 apart:
// around the distance from the end where the small circles can no longer
// hold the whole row and leave out the crowd's positions.
std::vector<TRealPoint> FineCrowd(std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int k = 0; k < 32; ++k) points.push_back({std::ldexp(k, -16), 0});
  for (std::size_t t = points.size() + 1; t < n; ++t) {
    points.push_back({static_cast<double>(1 + rng() % 100), 0});
  }
  points.push_back({50, 7});
  return points;
}

// A row with one position 2^-42 above it, between two of the row's a
// 2^-20 apart: within the width of a run, but the triples through it and
// its neighbours have circles.
std::vector<TRealPoint> NearlyThin(std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  for (int k = 0; k < 40; ++k) points.push_back({std::ldexp(k, -20), 0});
  points.push_back({std::ldexp(1.5, -20), 0x1p-42});
  for (std::size_t t = points.size() + 1; t < n; ++t) points.push_back({families::Unit(rng), 0});
  points.push_back({0.5, 0.3});
  return points;
}

// The fine crowd with a position beyond each end of the row, 0.004 off its
// line (a span of about 100 over 2^14.6): too close to it for the row to be
// a run, though far enough for the lines from the row's middle to the other
// positions to leave the row's ends out. The small circles still leave out
// the row's positions beyond a position clear of them.
std::vector<TRealPoint> FineCrowdNearEnds(std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points = FineCrowd(n - 2, rng);
  points.push_back({-0.5, 0.004});
  points.push_back({100.5, 0.004});
  return points;
}

struct Fixture {
  std::vector<TRealPoint> points;
  Positions positions;
  SetFacts set;
  RunBounds bounds;
  StraightRuns runs;
  std::map<std::int32_t, std::vector<std::int32_t>> by_run;
  // Positions clear of the small circles on a stretch that is no run.
  std::vector<std::int32_t> off_runs;

  Fixture(std::vector<TRealPoint> p)
      : points(std::move(p)),
        positions(GroupPositions(points)),
        set(StudySet(positions)),
        bounds(CornerReach::RunBoundsFor(set)),
        runs(positions, set, Hull(positions), bounds) {
    for (std::size_t q = 0; q < positions.size(); ++q) {
      const auto id = static_cast<std::int32_t>(q);
      if (runs.RunOf(id) >= 0) by_run[runs.RunOf(id)].push_back(id);
      if (runs.RunOf(id) < 0 && runs.SmallOut(id)) off_runs.push_back(id);
    }
  }

  static std::vector<TRealPoint> Hull(const Positions& positions) {
    std::vector<TRealPoint> out;
    for (const std::int32_t q : PositionsHull(positions)) {
      out.push_back(positions.xy[static_cast<std::size_t>(q)]);
    }
    return out;
  }
  const TRealPoint& At(std::int32_t q) const { return positions.xy[static_cast<std::size_t>(q)]; }

  // The run's two extreme positions.
  std::pair<std::int32_t, std::int32_t> Ends(const std::vector<std::int32_t>& members) const {
    const auto farthest = [&](std::int32_t from) {
      std::int32_t best = from;
      Real most = -1;
      for (const std::int32_t q : members) {
        const Real d = std::hypot(Real{At(q).X} - At(from).X, Real{At(q).Y} - At(from).Y);
        if (d > most) most = d, best = q;
      }
      return best;
    };
    const std::int32_t u = farthest(members.front());
    return {u, farthest(u)};
  }
};

class StraightRunsTest : public ::testing::TestWithParam<RunsCase> {
 protected:
  template <class Check>
  static void ForEachSet(Check&& check) {
    const RunsCase& c = GetParam();
    for (std::uint64_t seed = 0; seed < 6; ++seed) {
      std::mt19937_64 rng(seed);
      Fixture f(c.make ? c.make(c.size, rng) : families::Generate(c.family, c.size, rng));
      check(seed, f);
    }
  }
};

// The distance of p from the line through q and b, in extended precision.
Real Across(const TRealPoint& q, const TRealPoint& b, const TRealPoint& p) {
  const Real gx = Real{b.X} - q.X, gy = Real{b.Y} - q.Y;
  const Real wx = Real{p.X} - q.X, wy = Real{p.Y} - q.Y;
  return std::fabs(gx * wy - gy * wx) / std::sqrt(gx * gx + gy * gy);
}

TEST_P(StraightRunsTest, NoThreePositionsOfARunHaveACircle) {
  std::size_t triples = 0;
  ForEachSet([&](std::uint64_t seed, const Fixture& f) {
    for (const auto& [run, members] : f.by_run) {
      // A spread of at most 40 of them, the run's two ends among them.
      std::vector<std::int32_t> some;
      for (std::size_t t = 0; t < members.size();
           t += std::max<std::size_t>(1, members.size() / 40)) {
        some.push_back(members[t]);
      }
      some.push_back(members.back());
      for (const std::int32_t q : some) {
        for (const std::int32_t b : some) {
          for (const std::int32_t k : some) {
            if (q == b || b == k || q == k) continue;
            ++triples;
            ASSERT_FALSE(CircleThrough(f.At(q), f.At(b), f.At(k)).has_value())
                << "seed " << seed << ", run " << run << ": " << q << ", " << b << ", " << k;
          }
        }
      }
    }
  });
  if (GetParam().has_runs) {
    EXPECT_GT(triples, 0u);
  } else {
    EXPECT_EQ(triples, 0u);
  }
}

// Circles through q of radius up to the small one, their centres in every
// direction and near the run's normals, where they nearly touch the run.
TEST_P(StraightRunsTest, ASmallCircleLeavesThreePositionsOut) {
  std::size_t clear = 0;
  ForEachSet([&](std::uint64_t seed, const Fixture& f) {
    // Each run, and the positions on a stretch that is none (one stretch in
    // these sets).
    std::vector<std::vector<std::int32_t>> stretches;
    for (const auto& [run, members] : f.by_run) stretches.push_back(members);
    if (!f.off_runs.empty()) stretches.push_back(f.off_runs);
    for (const std::vector<std::int32_t>& members : stretches) {
      const auto [iu, iv] = f.Ends(members);
      const TRealPoint &u = f.At(iu), &v = f.At(iv);
      const Real normal =
          std::atan2(Real{v.Y} - u.Y, Real{v.X} - u.X) + std::numbers::pi_v<Real> / 2;
      for (const std::int32_t q : members) {
        if (!f.runs.SmallOut(q)) continue;
        ++clear;
        // The largest circles matter most: those that hold the whole run
        // beyond q cross it again past its far end, turned from the normal
        // by about the run's length over the diameter.
        std::vector<Real> turns{0, 0.3L, 1.2L};
        for (int k = 0; k <= 28; ++k) {
          turns.push_back(std::pow(Real{10}, -static_cast<Real>(k) / 2));
          turns.push_back(-turns.back());
        }
        for (Real radius = f.bounds.small_radius; radius >= f.set.span / 64; radius /= 16) {
          for (const Real turn : turns) {
            for (const Real side : {0.0L, std::numbers::pi_v<Real>}) {
              const Real phi = normal + side + turn;
              const Real cx = f.At(q).X + radius * std::cos(phi),
                         cy = f.At(q).Y + radius * std::sin(phi);
              int out = 0;
              for (std::size_t p = 0; p < f.positions.size() && out < 3; ++p) {
                const Real dx = f.positions.xy[p].X - cx, dy = f.positions.xy[p].Y - cy;
                if (std::sqrt(dx * dx + dy * dy) - radius > f.bounds.small_margin) ++out;
              }
              ASSERT_GE(out, 3) << "seed " << seed << ", position " << q << ", radius "
                                << static_cast<double>(radius) << ", turn "
                                << static_cast<double>(turn);
            }
          }
        }
      }
    }
  });
  if (GetParam().make == &DenseEnds || GetParam().make == &FineCrowd ||
      GetParam().make == &FineCrowdNearEnds) {
    EXPECT_GT(clear, 0u);
  }
}

TEST_P(StraightRunsTest, ALineToAPositionOffTheRunLeavesTwoOutOnEachSide) {
  std::size_t inside = 0;
  ForEachSet([&](std::uint64_t seed, const Fixture& f) {
    const std::size_t m = f.positions.size();
    const Real width = 0x1p-40L * f.set.span;
    for (const auto& [run, members] : f.by_run) {
      const auto [u, v] = f.Ends(members);
      for (const std::int32_t q : members) {
        if (!f.runs.Inside(q)) continue;
        ++inside;
        for (std::size_t b = 0; b < m; b += std::max<std::size_t>(1, m / 64)) {
          const auto ib = static_cast<std::int32_t>(b);
          // A vertex where two runs meet lies on both, recorded with one.
          if (f.runs.RunOf(ib) == run || Across(f.At(u), f.At(v), f.positions.xy[b]) <= width) {
            continue;
          }
          const TRealPoint &pq = f.At(q), &pb = f.positions.xy[b];
          const Real gx = Real{pb.X} - pq.X, gy = Real{pb.Y} - pq.Y,
                     g = std::sqrt(gx * gx + gy * gy);
          int left = 0, right = 0;
          for (std::size_t p = 0; p < m; ++p) {
            const Real side = (gx * (Real{f.positions.xy[p].Y} - pq.Y) -
                               gy * (Real{f.positions.xy[p].X} - pq.X)) /
                              g;
            if (side > f.bounds.line_reach) ++left;
            if (-side > f.bounds.line_reach) ++right;
          }
          ASSERT_TRUE(left >= 2 && right >= 2)
              << "seed " << seed << ", position " << q << ", off the run " << b << ": " << left
              << " and " << right << " beyond";
        }
      }
    }
  });
  if (GetParam().make == &DenseEnds || GetParam().make == &LoneStray) {
    EXPECT_GT(inside, 0u);
  }
}

TEST_P(StraightRunsTest, ThirdCornersNearARunPairLieOnTheRun) {
  std::size_t pairs = 0;
  ForEachSet([&](std::uint64_t seed, const Fixture& f) {
    const Real near = Real{f.set.span} * f.set.span / f.bounds.small_radius;
    const Real width = 0x1p-40L * f.set.span;
    for (const auto& [run, members] : f.by_run) {
      const auto [u, v] = f.Ends(members);
      const double angle = StraightRuns::kApartAngle;
      for (std::size_t s = 0; s < members.size();
           s += std::max<std::size_t>(1, members.size() / 12)) {
        for (std::size_t t = 0; t < members.size();
             t += std::max<std::size_t>(1, members.size() / 12)) {
          const std::int32_t q = members[s], b = members[t];
          if (q == b) continue;
          ++pairs;
          for (std::size_t p = 0; p < f.positions.size(); ++p) {
            const auto ip = static_cast<std::int32_t>(p);
            if (f.runs.RunOf(ip) == run || Across(f.At(u), f.At(v), f.positions.xy[p]) <= width) {
              continue;
            }
            const TRealPoint& k = f.positions.xy[p];
            ASSERT_GT(Across(f.At(q), f.At(b), k), near)
                << "seed " << seed << ", run " << run << ": " << p << " near " << q << ", " << b;
            const Real sine = Across(f.At(q), f.At(b), k) /
                              std::hypot(Real{k.X} - f.At(q).X, Real{k.Y} - f.At(q).Y);
            ASSERT_GT(std::asin(static_cast<double>(sine)), angle)
                << "seed " << seed << ": " << q << ", " << b << ", " << p;
          }
        }
      }
    }
  });
  if (GetParam().has_runs) {
    EXPECT_GT(pairs, 0u);
  }
}

TEST_P(StraightRunsTest, BeyondAChordAreTheRunsNextPositions) {
  ForEachSet([&](std::uint64_t seed, const Fixture& f) {
    for (const auto& [run, members] : f.by_run) {
      // The run's own order: along the line through its extreme positions.
      const auto [iu, iv] = f.Ends(members);
      const TRealPoint &u = f.At(iu), &v = f.At(iv);
      std::vector<std::pair<Real, std::int32_t>> along;
      const Real dx = Real{v.X} - u.X, dy = Real{v.Y} - u.Y;
      for (const std::int32_t q : members) {
        along.push_back({(Real{f.At(q).X} - u.X) * dx + (Real{f.At(q).Y} - u.Y) * dy, q});
      }
      std::sort(along.begin(), along.end());
      for (std::size_t s = 1; s + 2 < along.size(); s += 3) {
        const auto beyond = f.runs.BeyondChord(along[s].second, along[s + 1].second);
        // Either way along the run; a position shared with an earlier run
        // keeps that one, so the members here may skip it.
        for (const std::int32_t q : beyond) {
          EXPECT_TRUE(q == along[s - 1].second || q == along[s + 2].second ||
                      (q >= 0 && f.runs.RunOf(q) != run))
              << "seed " << seed << ", run " << run << ": " << q;
        }
        EXPECT_NE(beyond[0], beyond[1]);
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StraightRunsTest,
    ::testing::Values(RunsCase{"dense_ends", Family::kSlopedLines, 260, &DenseEnds, true},
                      RunsCase{"lone_stray", Family::kSlopedLines, 200, &LoneStray, true},
                      RunsCase{"fine_crowd", Family::kTwoLines, 400, &FineCrowd, true},
                      RunsCase{"fine_crowd_near_ends", Family::kTwoLines, 400, &FineCrowdNearEnds,
                               false},
                      RunsCase{"sloped_lines", Family::kSlopedLines, 200, nullptr, true},
                      RunsCase{"two_lines", Family::kTwoLines, 200, nullptr, true},
                      RunsCase{"rows_and_strays", Family::kRowsAndStrays, 150, nullptr, true},
                      RunsCase{"grid", Family::kGrid, 400, nullptr, true},
                      // A run's positions must be too thin for a circle, rows
                      // a hair apart too near each other for a run, and an
                      // arc has none.
                      RunsCase{"nearly_thin", Family::kUniform, 100, &NearlyThin, false},
                      RunsCase{"hair_rows", Family::kHairRows, 120, nullptr, false},
                      RunsCase{"metre_arc", Family::kMetreArc, 200, nullptr, false}),
    [](const ::testing::TestParamInfo<RunsCase>& param) { return std::string(param.param.name); });

// Where the set has long straight runs, nearly every position of them is
// found well inside one; a jittered outline has none.
TEST(StraightRunsFacts, SlopedLinesAreRunsAndAnArcIsNot) {
  std::mt19937_64 rng(3);
  const Fixture lines(families::Generate(Family::kSlopedLines, 400, rng));
  std::size_t inside = 0;
  for (std::size_t q = 0; q < lines.positions.size(); ++q) {
    if (lines.runs.Inside(static_cast<std::int32_t>(q))) ++inside;
  }
  EXPECT_EQ(lines.by_run.size(), 2u);
  EXPECT_GT(inside, lines.positions.size() * 9 / 10);
  const Fixture arc(families::Generate(Family::kCircleJitter1e8, 400, rng));
  EXPECT_TRUE(arc.by_run.empty());
}

// A row whose line other positions come too close to is no run, and none of
// its positions pairs only at its own X; but most of them are clear of the
// small circles, which the row's own positions settle.
TEST(StraightRunsFacts, AStretchTooCloseToOthersIsNoRunButClearOfSmallCircles) {
  std::mt19937_64 rng(5);
  const Fixture row(FineCrowdNearEnds(400, rng));
  EXPECT_TRUE(row.by_run.empty());
  EXPECT_GT(row.off_runs.size(), row.positions.size() / 2);
  for (std::size_t q = 0; q < row.positions.size(); ++q) {
    EXPECT_FALSE(row.runs.Inside(static_cast<std::int32_t>(q))) << q;
  }
}

}  // namespace
}  // namespace bestcircle::fast
