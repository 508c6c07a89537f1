// The error model against the circle routine: on triples of many shapes,
// well and badly conditioned, near and far from the origin, the routine's
// centre must lie within the model's bound of the exact circumcentre (worked
// out in quadruple precision), and its corners within their margins of the
// circle. A bound that is too tight, or a term left out, shows here.

#include "fast/error_model.h"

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

using Quad = __float128;

Quad Abs(Quad v) {
  return v < 0 ? -v : v;
}
// The extended root, then two Newton steps in quadruple precision.
Quad Sqrt(Quad v) {
  if (!(v > 0)) return 0;
  Quad x = std::sqrt(static_cast<long double>(v));
  x = (x + v / x) / 2;
  return (x + v / x) / 2;
}
Quad Distance(Quad ax, Quad ay, Quad bx, Quad by) {
  return Sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// The triples made below reach a little beyond the set: the facts must still
// bound their distances and coordinates.
SetFacts Widened(SetFacts set) {
  set.magnitude += 2 * set.span;
  set.span *= 2;
  return set;
}

struct Worst {
  double centre = 0, second = 0, third = 0;  // the largest actual / bound ratios
  std::size_t checked = 0;
};

// Checks one triple against the bounds of its own class; records how close
// the actual errors come.
void Check(const SetFacts& set, const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3,
           Worst& worst) {
  const auto circle = CircleThrough(p1, p2, p3);
  if (!circle) return;
  const Quad ax = Quad{p2.X} - p1.X, ay = Quad{p2.Y} - p1.Y;
  const Quad bx = Quad{p3.X} - p1.X, by = Quad{p3.Y} - p1.Y;
  const Quad d_exact = 2 * (ax * by - bx * ay);
  if (d_exact == 0) return;
  const Quad a = Sqrt(ax * ax + ay * ay), b = Sqrt(bx * bx + by * by);
  const Quad lambda = a * b / Abs(d_exact);
  const double stored_d = static_cast<double>(
      2 * (static_cast<long double>(p2.X) - p1.X) * (static_cast<long double>(p3.Y) - p1.Y) -
      2 * (static_cast<long double>(p3.X) - p1.X) * (static_cast<long double>(p2.Y) - p1.Y));
  const double lambda_class =
      static_cast<double>(std::max(lambda, a * b / Abs(Quad{stored_d}))) * (1 + 0x1p-30);
  TripleClass triples;
  triples.lambda = lambda_class;
  if (p2.X != p1.X) {
    triples.bisector = Bisector::kFirstPair;
    triples.amplification =
        RoundUp((std::fabs(p2.X - p1.X) + std::fabs(p2.Y - p1.Y)) / std::fabs(p2.X - p1.X));
  } else {
    triples.bisector = Bisector::kSecondPair;
    triples.amplification =
        RoundUp((std::fabs(p3.X - p2.X) + std::fabs(p3.Y - p2.Y)) / std::fabs(p3.X - p2.X));
  }
  const CornerBounds bounds = BoundsFor(set, triples);
  if (!std::isfinite(bounds.centre_error)) return;

  const Quad a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
  const Quad cx = Quad{p1.X} + (by * a2 - ay * b2) / d_exact;
  const Quad cy = Quad{p1.Y} + (ax * b2 - bx * a2) / d_exact;
  const double error = static_cast<double>(Distance(circle->Xc, circle->Yc, cx, cy));
  ASSERT_LE(error, bounds.centre_error)
      << p1.X << " " << p1.Y << " " << p2.X << " " << p2.Y << " " << p3.X << " " << p3.Y;
  const Quad r1 = Distance(p1.X, p1.Y, circle->Xc, circle->Yc);
  const double off2 = static_cast<double>(Abs(Distance(p2.X, p2.Y, circle->Xc, circle->Yc) - r1));
  const double off3 = static_cast<double>(Abs(Distance(p3.X, p3.Y, circle->Xc, circle->Yc) - r1));
  ASSERT_LE(off2, bounds.second);
  ASSERT_LE(off3, bounds.third);
  ASSERT_LE(circle->R, bounds.radius);
  worst.centre = std::max(worst.centre, error / bounds.centre_error);
  worst.second = std::max(worst.second, off2 / bounds.second);
  worst.third = std::max(worst.third, off3 / bounds.third);
  ++worst.checked;
}

struct ModelRun {
  const char* name;
  families::Family family;
  std::size_t n;
};

class ErrorModelTest : public ::testing::TestWithParam<ModelRun> {};

// Random triples of a family, and triples made badly conditioned on purpose:
// a third corner pushed towards the line through the first two.
TEST_P(ErrorModelTest, RoutineStaysWithinTheBounds) {
  const ModelRun& run = GetParam();
  std::mt19937_64 rng(5150 + run.n);
  const auto points = families::Generate(run.family, run.n, rng);
  const SetFacts set = Widened(StudySet(GroupPositions(points)));
  Worst worst;
  for (int t = 0; t < 20000; ++t) {
    const TRealPoint& p1 = points[rng() % points.size()];
    const TRealPoint& p2 = points[rng() % points.size()];
    const TRealPoint& p3 = points[rng() % points.size()];
    Check(set, p1, p2, p3, worst);
    // Towards the line: lambda from about 2 up to 2^40.
    const double share = std::ldexp(1.0, -static_cast<int>(rng() % 40));
    const double s = families::Unit(rng) * 1.5 - 0.25;
    const TRealPoint thin{p1.X + s * (p2.X - p1.X) + share * (p3.X - p1.X),
                          p1.Y + s * (p2.Y - p1.Y) + share * (p3.Y - p1.Y)};
    Check(set, p1, p2, thin, worst);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(worst.checked, 10000u);
  // The bounds are meant to be safe, not loose beyond use: somewhere the
  // actual centre error comes within a few thousand times its bound.
  EXPECT_GT(worst.centre, 1e-4) << run.name;
}

INSTANTIATE_TEST_SUITE_P(
    Families, ErrorModelTest,
    ::testing::Values(ModelRun{"uniform", families::Family::kUniform, 200},
                      ModelRun{"shifted", families::Family::kShifted, 200},
                      ModelRun{"scaled", families::Family::kScaled, 200},
                      ModelRun{"utm", families::Family::kUtm, 200},
                      ModelRun{"pixels", families::Family::kPixels, 200},
                      ModelRun{"near_collinear", families::Family::kNearCollinear, 200},
                      ModelRun{"large_offset", families::Family::kLargeOffset, 200}),
    [](const ::testing::TestParamInfo<ModelRun>& param) { return std::string(param.param.name); });

// Pairs whose X differ by a few units in the last place: the bisector is
// nearly horizontal and amplifies every error of the centre's height.
TEST(ErrorModelTest, SteepPairsStayWithinTheBounds) {
  std::mt19937_64 rng(77);
  std::vector<TRealPoint> points;
  for (int t = 0; t < 200; ++t) points.push_back({families::Unit(rng), families::Unit(rng)});
  const SetFacts set = Widened(StudySet(GroupPositions(points)));
  Worst worst;
  for (int t = 0; t < 20000; ++t) {
    const TRealPoint p1 = points[rng() % points.size()];
    double x2 = p1.X;
    for (int u = static_cast<int>(rng() % 64) + 1; u > 0; --u) x2 = std::nextafter(x2, 2.0);
    const TRealPoint p2{x2, families::Unit(rng)};
    const TRealPoint p3 = points[rng() % points.size()];
    Check(set, p1, p2, p3, worst);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(worst.checked, 10000u);
}

}  // namespace
}  // namespace bestcircle::fast

namespace bestcircle::fast {
namespace {

BinaryGrid GridOf(double w, double h) {
  BinaryGrid grid;
  grid.Add(1, 1);
  grid.Add(1 + w, 1 + h);
  return grid;
}

// Which integer boxes the circle routine computes exactly: flat ones twice
// as wide as square ones, and none whose numerator would pass 2^64.
TEST(ExactCirclesTest, BoxesUpToTheNumeratorsLimit) {
  struct Box {
    double w, h;
    bool exact;
  };
  const Box boxes[] = {{0x1p20 - 1, 0x1p20 - 1, true}, {2000001, 9, true},
                       {0x1p19, 0x1p21, true},         {0x1p21, 9, false},
                       {0x1p21, 0x1p21, false},        {0x1p21, 0x1p20, false}};
  for (const Box& box : boxes) {
    EXPECT_EQ(GridOf(box.w, box.h).ExactCircles(), box.exact) << box.w << " x " << box.h;
  }
}

// In a box that passes, the Yc numerator formed as the routine forms it, in
// extended, equals the exact one for triples that reach the box's corners.
TEST(ExactCirclesTest, TheNumeratorIsExactInABoxThatPasses) {
  using Extended = long double;
  __extension__ using Wide = __int128;
  std::mt19937_64 rng(5);
  for (const auto& [w, h] : {std::pair{2000001.0, 9.0}, std::pair{1048575.0, 1048575.0},
                             std::pair{524288.0, 2097152.0}}) {
    ASSERT_TRUE(GridOf(w, h).ExactCircles());
    const auto coordinate = [&](double extent) {
      const std::uint64_t r = rng() % 4;
      if (r < 2) return r == 0 ? 0.0 : extent;
      return static_cast<double>(rng() % (static_cast<std::uint64_t>(extent) + 1));
    };
    for (int trial = 0; trial < 20000; ++trial) {
      const Extended ax = coordinate(w) - coordinate(w), ay = coordinate(h) - coordinate(h);
      const Extended bx = coordinate(w) - coordinate(w), by = coordinate(h) - coordinate(h);
      const Extended numerator = -(bx * ax * ax) - bx * ay * ay + ax * bx * bx + ax * by * by;
      const auto i = [](Extended v) { return static_cast<Wide>(v); };
      const Wide exact = -(i(bx) * i(ax) * i(ax)) - i(bx) * i(ay) * i(ay) + i(ax) * i(bx) * i(bx) +
                         i(ax) * i(by) * i(by);
      ASSERT_TRUE(static_cast<Wide>(numerator) == exact) << trial;
      const double d = static_cast<double>(2 * ax * by - 2 * bx * ay);
      ASSERT_TRUE(static_cast<Wide>(d) == 2 * i(ax) * i(by) - 2 * i(bx) * i(ay)) << trial;
    }
  }
}

struct CloseXCase {
  const char* name;
  std::vector<TRealPoint> points;
};

class CloseXTest : public ::testing::TestWithParam<CloseXCase> {};

// Every gap between successive distinct X below close_x_below has both its
// ends listed, no more gaps than a few thousand are, and the bound is as
// large as keeps them to that.
TEST_P(CloseXTest, ListsBothEndsOfEveryGapBelowTheBound) {
  const Positions positions = GroupPositions(GetParam().points);
  const SetFacts set = StudySet(positions);
  std::vector<double> xs;
  for (const TRealPoint& p : positions.xy) xs.push_back(p.X);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  ASSERT_TRUE(std::is_sorted(set.close_x.begin(), set.close_x.end()));
  const auto listed = [&](double x) {
    return std::binary_search(set.close_x.begin(), set.close_x.end(), x);
  };
  std::size_t below = 0, below_twice = 0;
  for (std::size_t t = 1; t < xs.size(); ++t) {
    const double gap = xs[t] - xs[t - 1];
    if (gap < 2 * set.close_x_below) ++below_twice;
    if (!(gap < set.close_x_below)) continue;
    ++below;
    ASSERT_TRUE(listed(xs[t - 1]) && listed(xs[t])) << t;
  }
  EXPECT_LE(below, 4096u);
  EXPECT_LE(set.close_x.size(), 2 * below);
  if (std::isfinite(set.close_x_below)) {
    EXPECT_GT(below_twice, 4096u);
  }
  EXPECT_GT(below, 0u);
}

std::vector<TRealPoint> UniformWithTwins(std::size_t n, double scale) {
  std::mt19937_64 rng(12);
  std::vector<TRealPoint> points = families::Generate(families::Family::kUniform, n, rng);
  for (TRealPoint& p : points) p = {p.X * scale, p.Y * scale};
  // A few pairs one unit in the last place apart in X.
  for (std::size_t t = 0; t < 50; ++t) {
    const TRealPoint p = points[t];
    points.push_back({std::nextafter(p.X, INFINITY), p.Y + 0.5 * scale});
  }
  return points;
}

INSTANTIATE_TEST_SUITE_P(Sets, CloseXTest,
                         ::testing::Values(CloseXCase{"uniform", UniformWithTwins(30000, 1)},
                                           CloseXCase{"uniform_in_metres",
                                                      UniformWithTwins(30000, 1e5)},
                                           // Fewer gaps than are listed: every X is close.
                                           CloseXCase{"few", UniformWithTwins(1000, 1)}),
                         [](const ::testing::TestParamInfo<CloseXCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace bestcircle::fast
