// The witnesses of a pair never rule out a circle that holds them: on small
// sets near one circle, where many triples hold many points, every routine
// circle through a and j whose third corner is of the class, and that counts
// every witness but its own third corner inside, is at least as large as the
// verdict's radius, and its third corner may lie where the verdict leaves
// circles open.

#include "fast/pencil_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/error_model.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Unit;

constexpr double kClassLambda = 0x1p15;

struct NearCircle {
  const char* name;
  double radius;
  double offset;  // added to both coordinates
  double jitter;  // relative, of the radius
  double unit;    // the coordinates' rounding; 0 for none
};

std::vector<TRealPoint> Generate(const NearCircle& c, std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  // An arc of random length, so that some sets are far from a full circle.
  const double from = 2 * std::numbers::pi * Unit(rng);
  const double arc = (0.3 + 1.7 * Unit(rng)) * std::numbers::pi;
  for (std::size_t t = 0; t < n; ++t) {
    const double angle = from + arc * Unit(rng);
    const double radius = c.radius * (1 + c.jitter * (2 * Unit(rng) - 1));
    double x = c.offset + radius * std::cos(angle), y = c.offset + radius * std::sin(angle);
    if (c.unit > 0) {
      x = std::round(x / c.unit) * c.unit;
      y = std::round(y / c.unit) * c.unit;
    }
    points.push_back({x, y});
  }
  return points;
}

class PencilCoverTest : public ::testing::TestWithParam<NearCircle> {};

TEST_P(PencilCoverTest, NeverRulesOutACircleThatHoldsItsWitnesses) {
  const NearCircle& c = GetParam();
  std::mt19937_64 rng(static_cast<std::uint64_t>(c.radius * 1000 + c.jitter * 1e15 + c.offset));
  std::int64_t checked = 0, large = 0, ruled_out = 0, listed = 0;
  for (int s = 0; s < 24; ++s) {
    const std::vector<TRealPoint> points = Generate(c, 8 + rng() % 7, rng);
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const SetFacts set = StudySet(positions);
    const PencilCover cover(set, kClassLambda);
    const std::size_t n = points.size();
    for (std::size_t ia = 0; ia < n; ++ia) {
      for (std::size_t ij = 0; ij < n; ++ij) {
        const TRealPoint &a = points[ia], &j = points[ij];
        if (ia == ij) continue;  // pairs at one X too: all or nothing is open
        // Every other point as a witness: no circle of the pair holds them
        // all unless the pair is an edge of the set's farthest-point
        // triangulation.
        std::vector<const TRealPoint*> others;
        for (std::size_t m = 0; m < n; ++m) {
          if (m != ia && m != ij) others.push_back(&points[m]);
        }
        if (cover.Judge(a, j, others).from > 0) ++ruled_out;
        for (std::size_t ik = 0; ik < n; ++ik) {
          if (ik == ia || ik == ij) continue;
          const TRealPoint& k = points[ik];
          if (!(EstimateTriple(a, j, k).LambdaBound() <= kClassLambda)) continue;
          const auto circle = CircleThrough(a, j, k);
          if (!circle) continue;
          std::vector<const TRealPoint*> inside;
          for (std::size_t m = 0; m < n; ++m) {
            if (m != ia && m != ij && m != ik && StrictlyInside(*circle, points[m])) {
              inside.push_back(&points[m]);
            }
          }
          // A few subsets of the points counted inside, with and without k
          // itself, in random order.
          for (int w = 0; w < 4; ++w) {
            std::vector<const TRealPoint*> witnesses;
            for (const TRealPoint* p : inside) {
              if (w == 0 || rng() % 2 == 0) witnesses.push_back(p);
            }
            if (w % 2 == 1) witnesses.push_back(&k);
            if (w >= 2) witnesses.push_back(nullptr);
            std::shuffle(witnesses.begin(), witnesses.end(), rng);
            const PencilCover::Verdict verdict = cover.Judge(a, j, witnesses);
            ++checked;
            if (verdict.from > 0) ++large;
            ASSERT_LE(verdict.from, circle->R * (1 + 1e-9))
                << "set " << s << ", triple (" << ia << "," << ij << "," << ik << ") of\n"
                << ::testing::PrintToString(points.size()) << " points; radius " << circle->R
                << ", " << witnesses.size() << " witnesses";
            // Nor leave out the third corner where it lists what is open.
            ASSERT_TRUE(cover.MayBeOpen(verdict, a, j, k))
                << "set " << s << ", triple (" << ia << "," << ij << "," << ik << "), "
                << verdict.spans << " spans open";
            if (verdict.spans > 0) ++listed;
          }
        }
      }
    }
  }
  // Else the verdicts would be trivially sound.
  EXPECT_GT(checked, 1000);
  EXPECT_GT(large, checked / 4);
  EXPECT_GT(ruled_out, 0);
  EXPECT_GT(listed, checked / 4);
}

// Pairs along a line of slope 3/7 with decimal X, and third corners just
// off it, whose circles are so large that rounding counts points of the line
// beyond the chord inside: those points, too near the line for a side, hold
// only within their own power, and never rule out a circle that holds them.
TEST(PencilCoverAlongTest, NeverRulesOutACircleThatHoldsPointsBeyondTheChord) {
  std::mt19937_64 rng(77);
  std::int64_t checked = 0, along = 0;
  for (int s = 0; s < 6; ++s) {
    std::vector<TRealPoint> points;
    for (int t = 0; t < 24; ++t) {
      const double x = static_cast<double>(rng() % 1000) / 100;
      points.push_back({x, 3 * x / 7});
    }
    const std::size_t on_line = points.size();
    for (const double h : {2e-9, -3e-9, 5e-9, -1e-8, 1e-3, 0.3}) {
      const double x = static_cast<double>(rng() % 1000) / 100;
      points.push_back({x, 3 * x / 7 + h});
    }
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const SetFacts set = StudySet(positions);
    const PencilCover cover(set, AnyLambda());
    const std::size_t n = points.size();
    for (std::size_t ia = 0; ia < on_line; ++ia) {
      for (std::size_t ij = 0; ij < on_line; ++ij) {
        const TRealPoint &a = points[ia], &j = points[ij];
        if (a.X == j.X) continue;
        for (std::size_t ik = on_line; ik < n; ++ik) {
          const TRealPoint& k = points[ik];
          const auto circle = CircleThrough(a, j, k);
          if (!circle) continue;
          std::vector<const TRealPoint*> witnesses;
          bool beyond = false;
          for (std::size_t m = 0; m < n; ++m) {
            if (m == ia || m == ij || m == ik || !StrictlyInside(*circle, points[m])) continue;
            witnesses.push_back(&points[m]);
            // A point of the line outside the chord.
            const double lo = std::min(a.X, j.X), hi = std::max(a.X, j.X);
            beyond = beyond || (m < on_line && (points[m].X < lo || points[m].X > hi));
          }
          if (beyond) ++along;
          ++checked;
          const PencilCover::Verdict verdict = cover.Judge(a, j, witnesses);
          ASSERT_LE(verdict.from, circle->R * (1 + 1e-9))
              << "set " << s << ", triple (" << ia << "," << ij << "," << ik << "), radius "
              << circle->R << ", " << witnesses.size() << " witnesses";
          ASSERT_TRUE(cover.MayBeOpen(verdict, a, j, k));
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
  // Else no point beyond a chord was counted, and the test checks nothing.
  EXPECT_GT(along, 10);
}

// A third corner next to the second, as the first corner sees it, makes a
// thin triple whose circle is no larger than the set: its own radius bound
// gives it a centre's error far below that of every triple of its lambda, so
// a witness just outside the circle rules it out, and one just inside never
// does.
struct CloseThirds {
  const char* name;
  double radius, offset;
  double gap;      // the angle between the second and the third corner
  double outside;  // how far, relative to the radius, the witnesses lie off it
};

class PencilCoverCloseThirdTest : public ::testing::TestWithParam<CloseThirds> {};

TEST_P(PencilCoverCloseThirdTest, RulesOutByTheTriplesOwnRadius) {
  const CloseThirds& c = GetParam();
  const auto on = [&](double angle, double scale) {
    return TRealPoint{c.offset + c.radius * scale * std::cos(angle),
                      c.offset + c.radius * scale * std::sin(angle)};
  };
  const TRealPoint a = on(0.3, 1), j = on(2.1, 1), k = on(2.1 + c.gap, 1);
  std::vector<TRealPoint> points{a, j, k};
  for (const double angle : {1.0, 3.5, 4.4, 5.9}) points.push_back(on(angle, 1));
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  const SetFacts set = StudySet(positions);
  const PencilCover cover(set, AnyLambda());
  ASSERT_TRUE(CircleThrough(a, j, k));
  for (const double angle : {1.0, 3.5, 4.4, 5.9}) {
    const TRealPoint out = on(angle, 1 + c.outside), in = on(angle, 1 - c.outside);
    const std::vector<const TRealPoint*> beyond{&out}, within{&in};
    EXPECT_TRUE(cover.RulesOutThird(a, j, k, beyond)) << "witness at " << angle;
    EXPECT_FALSE(cover.RulesOutThird(a, j, k, within)) << "witness at " << angle;
  }
}

INSTANTIATE_TEST_SUITE_P(Circles, PencilCoverCloseThirdTest,
                         ::testing::Values(CloseThirds{"UnitCircle", 1, 0, 1e-5, 1e-9},
                                           CloseThirds{"HalfUnitInTheSquare", 0.5, 0.5, 3e-6, 2e-9},
                                           CloseThirds{"MetresFarOut", 2000, 5e5, 1e-5, 1e-8}),
                         [](const ::testing::TestParamInfo<CloseThirds>& param) {
                           return std::string(param.param.name);
                         });

// Thin triples whose last two corners lie close together on jittered
// circles: every witness the routine's circle counts inside, with or without
// the third corner itself, leaves the triple open.
TEST(PencilCoverCloseThirdSweepTest, NeverRulesOutACircleThatHoldsItsWitnesses) {
  std::mt19937_64 rng(2026);
  std::int64_t checked = 0, thin = 0, near_edge = 0;
  for (const NearCircle& c : {NearCircle{"", 1, 0, 1e-9, 0}, NearCircle{"", 0.5, 0.5, 1e-12, 0},
                              NearCircle{"", 2000, 5e5, 1e-7, 0.01}}) {
    for (int s = 0; s < 40; ++s) {
      std::vector<TRealPoint> points = Generate(c, 12, rng);
      // A third corner just beside the second, as the first sees it.
      const double from = std::atan2(points[1].Y - c.offset, points[1].X - c.offset);
      const double gap = std::ldexp(1.0, -12 - static_cast<int>(rng() % 16));
      const double r = c.radius * (1 + c.jitter * (2 * Unit(rng) - 1));
      points.push_back({c.offset + r * std::cos(from + gap), c.offset + r * std::sin(from + gap)});
      const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
      const SetFacts set = StudySet(positions);
      const PencilCover cover(set, AnyLambda());
      const TRealPoint &a = points[0], &j = points[1], &k = points.back();
      const auto circle = CircleThrough(a, j, k);
      if (!circle) continue;
      if (EstimateTriple(a, j, k).LambdaBound() > 0x1p8) ++thin;
      std::vector<const TRealPoint*> inside;
      for (std::size_t m = 2; m + 1 < points.size(); ++m) {
        if (StrictlyInside(*circle, points[m])) inside.push_back(&points[m]);
      }
      ASSERT_FALSE(cover.RulesOutThird(a, j, k, inside)) << "set " << s;
      inside.push_back(&k);
      ASSERT_FALSE(cover.RulesOutThird(a, j, k, inside)) << "set " << s;
      // Points just inside the routine's circle, where its rounding decides.
      for (int e = 30; e <= 52; ++e) {
        for (double angle = 0.1; angle < 6.2; angle += 0.25) {
          const double depth = circle->R * (1 - std::ldexp(1.0, -e));
          const TRealPoint w{circle->Xc + depth * std::cos(angle),
                             circle->Yc + depth * std::sin(angle)};
          if (!StrictlyInside(*circle, w)) continue;
          const std::vector<const TRealPoint*> near{&w};
          ASSERT_FALSE(cover.RulesOutThird(a, j, k, near)) << "set " << s << ", depth 2^-" << e;
          ++near_edge;
        }
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
  // Else the triples are not the thin ones the radius bound is for.
  EXPECT_GT(thin, checked / 2);
  EXPECT_GT(near_edge, 10 * checked);
}

// Two witnesses, one each side of the pair's line, that rule out every
// circle of the pencil but those about a thousand units across, on one side
// or the other, which hold both strictly inside: the verdict leaves those
// open however widely the witnesses rule out the smaller and the larger
// circles.
TEST(PencilCoverBandsTest, LeavesOpenTheCirclesThatHoldBothWitnesses) {
  const TRealPoint a{-0.5, 0}, j{0.5, 0};
  // A witness's power is alpha - s t above the line and alpha + s t below it.
  const double s = 2e-4;
  const auto witness = [&](double side, double alpha) {
    // |u|^2 - <u, g> = alpha with g = (1, 0) and u.y = side s / 2.
    const double uy = side * s / 2;
    const double ux = (1 + std::sqrt(1 - 4 * (uy * uy - alpha))) / 2;
    return TRealPoint{a.X + ux, a.Y + uy};
  };
  // The powers' zeros: both witnesses lie inside the circles between.
  for (const auto& [above_zero, below_zero] :
       {std::pair{600.0, 900.0}, std::pair{-900.0, -600.0}}) {
    const TRealPoint above = witness(1, s * above_zero), below = witness(-1, -s * below_zero);
    const std::vector<TRealPoint> points{{-2, -2}, {2, 2}, a, j, above, below};
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const PencilCover cover(StudySet(positions), kClassLambda);
    // The circle halfway, centred at (0, t).
    const long double t = (above_zero + below_zero) / 2, r2 = 0.25L + t * t;
    for (const TRealPoint& w : {above, below}) {
      const long double dx = w.X, dy = w.Y - t;
      ASSERT_LT(dx * dx + dy * dy, r2) << "t " << static_cast<double>(t);
    }
    const std::vector<const TRealPoint*> witnesses{&above, &below};
    EXPECT_LE(cover.Judge(a, j, witnesses).from, static_cast<double>(std::sqrt(r2)))
        << "t " << static_cast<double>(t);
  }
}

// A verdict that leaves nothing open of a pair speaks for the triples whose
// circle is no larger than the class's widest, whatever their lambda: a thin
// triple whose last two corners lie close together is held, one whose circle
// is far larger than the set is not, and no triple whose routine circle
// counts every witness inside is ever held where the witnesses leave nothing
// open.
TEST(PencilCoverHoldsTripleTest, HoldsCloseThirdsAndNoLargeCircle) {
  const std::vector<TRealPoint> points{{0, 0}, {1, 0}, {0.5, 0.5}, {0.5, -0.5}};
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  const PencilCover cover(StudySet(positions), kClassLambda);
  const TRealPoint a{0, 0}, j{1, 0};
  const PencilCover::Pair pair(a, j);
  // Beside j on the circle of radius sqrt(1/2) through a and j, within the
  // thin windows as a sees it: the angle at a is half the arc from j.
  for (const double gap : {0x1p-17, 0x1p-22, 0x1p-28}) {
    const double at = -std::numbers::pi / 4 + 2 * gap;
    const TRealPoint k{0.5 + std::sqrt(0.5) * std::cos(at), 0.5 + std::sqrt(0.5) * std::sin(at)};
    ASSERT_LT(CircleThrough(a, j, k)->R, 1);
    ASSERT_GT(EstimateTriple(a, j, k).LambdaBound(), kClassLambda);
    EXPECT_TRUE(cover.HoldsTriple(pair, k)) << "gap " << gap;
  }
  // On j's line beyond it, a hair off: a circle of radius about 2^20.
  const TRealPoint far{2, 0x1p-20};
  ASSERT_GT(CircleThrough(a, j, far)->R, 0x1p19);
  EXPECT_FALSE(cover.HoldsTriple(pair, far));
}

TEST(PencilCoverHoldsTripleTest, NeverHoldsATripleWhoseCircleHoldsItsWitnesses) {
  std::mt19937_64 rng(1105);
  std::int64_t covered = 0, held = 0;
  for (int s = 0; s < 40; ++s) {
    // A line of slope 3/7 with decimal X, a few points a hair off it and a
    // few on an arc above: thin triples with circles of every size.
    std::vector<TRealPoint> points;
    for (int t = 0; t < 14; ++t) {
      const double x = static_cast<double>(rng() % 1000) / 100;
      const double off = t % 4 == 3 ? std::ldexp(1.0, -8 - static_cast<int>(rng() % 32)) : 0;
      points.push_back({x, 3 * x / 7 + off});
    }
    for (int t = 0; t < 4; ++t) {
      const double angle = std::numbers::pi * Unit(rng);
      points.push_back({5 + 5 * std::cos(angle), 15.0 / 7 + 5 * std::sin(angle)});
    }
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const PencilCover cover(StudySet(positions), kClassLambda);
    const std::size_t n = points.size();
    for (std::size_t ia = 0; ia < n; ++ia) {
      for (std::size_t ij = 0; ij < n; ++ij) {
        for (std::size_t ik = 0; ik < n; ++ik) {
          const TRealPoint &a = points[ia], &j = points[ij], &k = points[ik];
          if (ia == ij || ik == ia || ik == ij || a.X == j.X) continue;
          const auto circle = CircleThrough(a, j, k);
          if (!circle) continue;
          PencilCover::Pair pair(a, j);
          for (std::size_t m = 0; m < n; ++m) {
            if (m != ia && m != ij && m != ik && StrictlyInside(*circle, points[m])) {
              pair.Add(&points[m]);
            }
          }
          if (pair.Listed().empty() || cover.Judge(pair).from < kInfinity) continue;
          ++covered;
          if (circle->R < 0x1p10) ++held;
          ASSERT_FALSE(cover.HoldsTriple(pair, k))
              << "set " << s << ", triple (" << ia << "," << ij << "," << ik << "), radius "
              << circle->R << ", " << pair.Listed().size() << " witnesses";
        }
      }
    }
  }
  // Else no verdict leaves nothing open of a pair whose circle holds its
  // witnesses, and the test checks nothing.
  EXPECT_GT(covered, 100);
  EXPECT_EQ(held, 0);
}

INSTANTIATE_TEST_SUITE_P(NearCircles, PencilCoverTest,
                         ::testing::Values(NearCircle{"OnTheUnitCircle", 1, 0, 0, 0},
                                           NearCircle{"Jitter1e15", 1, 0, 1e-15, 0},
                                           NearCircle{"Jitter1e12", 0.5, 0.5, 1e-12, 0},
                                           NearCircle{"Jitter1e9", 3, 0, 1e-9, 0},
                                           NearCircle{"Jitter1e6", 1, 0, 1e-6, 0},
                                           NearCircle{"FarOut", 1, 1e7, 1e-14, 0},
                                           NearCircle{"Metres", 2000, 5e5, 1e-5, 0.01},
                                           NearCircle{"Pixels", 400, 600, 0, 1}),
                         [](const ::testing::TestParamInfo<NearCircle>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace bestcircle::fast
