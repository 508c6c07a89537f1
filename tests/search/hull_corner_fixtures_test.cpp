// Sets where the rounding of the count decides which of the circles through
// nearly cocircular hull points wins: 50 points on an ellipse with one point
// moved onto the circle of the triple (0, 12, 25) by a few units in the last
// place, and a convex set whose winner is a thin triple. Each test first
// checks that the set still shows what it is there for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/circle.h"
#include "pass_alone.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

using testing_support::Difference;
using testing_support::HullCornerPassAlone;
using Quad = __float128;

// On an ellipse, in general position: the winner of these 50 alone is
// (0, 12, 25), holding every other point.
const std::vector<TRealPoint>& Ellipse() {
  static const std::vector<TRealPoint> points{
      {-0x1.af896cc2257f5p-2, -0x1.aaef25fde5f7ap-1},
      {0x1.d8bc261136783p-1, 0x1.2516f44ffde5ep-1},
      {-0x1.4bf667eea1e77p-2, -0x1.beee4ac0ff696p-2},
      {0x1.042d82bd39ea7p+0, 0x1.315c315134b08p-2},
      {-0x1.a12c7d3a284a3p-2, -0x1.c5ceba6a5a115p-1},
      {0x1.889216594cdd4p-1, 0x1.290592e3d3ad2p-1},
      {-0x1.75c02e9762664p-3, -0x1.f7422f6ee2148p-1},
      {0x1.2dbe9dc907382p-4, -0x1.c44187f52124bp-1},
      {0x1.6cbc4e5b4153ap-1, 0x1.21fd9909126bep-1},
      {-0x1.d120be1168686p-3, -0x1.f9925dc0e5155p-1},
      {0x1.7afc9230eecfp-1, -0x1.0d31cc72fee38p-2},
      {0x1.1abfd605f96dcp-3, 0x1.7616dfd8af4fdp-3},
      {-0x1.aebec1f270c95p-2, -0x1.738dd7d2aaf37p-1},
      {0x1.0b11c2efc97fp-6, 0x1.c7508652bdd28p-5},
      {-0x1.2f746778a3a9bp-3, -0x1.2f2da3cfa894dp-3},
      {0x1.934ce8d04db9bp-1, -0x1.90d6d858336eep-3},
      {-0x1.9d0ea83ebd87bp-2, -0x1.ca7b1d7fffd6ap-1},
      {-0x1.0d16f9ea350d4p-4, -0x1.4c93c0488ef08p-5},
      {-0x1.042a6c7f006a1p-3, -0x1.e8bebc9f7786ap-4},
      {0x1.2929ce45cc822p-1, -0x1.d648cd9e9c3aep-2},
      {-0x1.abb85f8b2891ep-2, -0x1.b504e292e4ee8p-1},
      {-0x1.94962b95b7f23p-3, -0x1.c042d3aad24dcp-3},
      {-0x1.f92a524a89a5p-3, -0x1.2ecef1305e566p-2},
      {0x1.3d13402324f53p-1, 0x1.0fd05be7c9dcfp-1},
      {0x1.300528bdde178p-1, 0x1.09b239b9ae56dp-1},
      {0x1.91e6f7845a326p-1, 0x1.2aa812b0d487dp-1},
      {0x1.5d178b430b163p-2, -0x1.62c598c033bdap-1},
      {0x1.078a4bdf0e77dp-3, -0x1.b3584365c1a41p-1},
      {0x1.7c02bda675797p-1, -0x1.0a65d17e4118fp-2},
      {-0x1.97ca7c2a88a54p-2, -0x1.3ed12a413f364p-1},
      {-0x1.34dd6679b4ab7p-2, -0x1.f5afe3ec8ef84p-1},
      {-0x1.9ea01a7dc263dp-2, -0x1.4b2b5131c2411p-1},
      {0x1.1dd37afbf4472p-2, 0x1.3d27f4f5d7034p-2},
      {-0x1.56ccc82748c6cp-4, -0x1.e9f144a5d2cb5p-1},
      {0x1.fc6898ccd0ee2p-1, 0x1.a4affc8cc5712p-3},
      {-0x1.75abe60955b67p-2, -0x1.0e0cf313418p-1},
      {0x1.c2249c469236bp-1, 0x1.2b57b0a7fdcadp-1},
      {-0x1.de35df0dd6b46p-4, -0x1.b0cd464b1ad0ep-4},
      {0x1.fa35fb83771c8p-1, 0x1.897437fbc91bfp-3},
      {-0x1.0f5a51ab2cccp-5, -0x1.48885c789ccp-10},
      {-0x1.4c5980eaff276p-2, -0x1.f19ebaaf6e7c5p-1},
      {0x1.da8266f14fd7dp-1, 0x1.2453a83a05ca6p-1},
      {-0x1.6a8f51bd18f65p-2, -0x1.e92fe41f12fbp-1},
      {0x1.efe25c30dd88ep-1, 0x1.165b2969f089ap-1},
      {-0x1.32aadec3ba0d4p-5, -0x1.e0b038ba72feep-1},
      {0x1.063fa9eab8df8p+0, 0x1.781054c216734p-2},
      {0x1.ef9c203199568p-1, 0x1.14ca9f7122511p-3},
      {0x1.a1575aa127029p-2, 0x1.a1a7ed4839b3ep-2},
      {0x1.860a24a14654ap-1, -0x1.dd1f9ffdc0c3p-3},
      {-0x1.8162ef7742328p-2, -0x1.df25e1f54ea7cp-1},
  };
  return points;
}

std::vector<TRealPoint> Moved(std::size_t t, TRealPoint to) {
  std::vector<TRealPoint> points = Ellipse();
  points[t] = to;
  return points;
}

// Whether d lies strictly inside the exact circle through a, b and c: the
// differences are exact in quadruple precision and the determinant is far
// from its rounding at these sizes.
bool ExactlyInside(const TRealPoint& a, const TRealPoint& b, const TRealPoint& c,
                   const TRealPoint& d) {
  const Quad ax = Quad{a.X} - d.X, ay = Quad{a.Y} - d.Y;
  const Quad bx = Quad{b.X} - d.X, by = Quad{b.Y} - d.Y;
  const Quad cx = Quad{c.X} - d.X, cy = Quad{c.Y} - d.Y;
  const Quad det = (ax * ax + ay * ay) * (bx * cy - cx * by) -
                   (bx * bx + by * by) * (ax * cy - cx * ay) +
                   (cx * cx + cy * cy) * (ax * by - bx * ay);
  const Quad turn = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  return turn > 0 ? det > 0 : det < 0;
}

std::int32_t ExactCount(const std::vector<TRealPoint>& p, std::size_t i, std::size_t j,
                        std::size_t k) {
  std::int32_t count = 0;
  for (std::size_t m = 0; m < p.size(); ++m) {
    if (m != i && m != j && m != k && ExactlyInside(p[i], p[j], p[k], p[m])) ++count;
  }
  return count;
}

std::int32_t ComputedCount(const std::vector<TRealPoint>& p, std::size_t i, std::size_t j,
                           std::size_t k) {
  const auto circle = CircleThrough(p[i], p[j], p[k]);
  return circle ? CountInside(p, *circle, i, j, k) : -1;
}

void ExpectTheReference(const std::vector<TRealPoint>& points, const BestCircle& reference) {
  EXPECT_FALSE(Difference(FindBestCircle(points), reference));
  const auto alone = HullCornerPassAlone(points);
  ASSERT_TRUE(alone) << "the pass leaves the set to the others";
  EXPECT_FALSE(Difference(*alone, reference)) << *Difference(*alone, reference);
}

TEST(HullCornerFixtureTest, TheUnmovedEllipseGivesTheFirstTriangle) {
  const auto reference = FindBestCircleReference(Ellipse());
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->i, 0);
  EXPECT_EQ(reference->j, 12);
  EXPECT_EQ(reference->k, 25);
  EXPECT_EQ(reference->count, 47);
}

// Point 5 moved to just inside the circle of (0, 12, 25): that triple is still
// the first whose exact circle holds every other point, but the rounding
// counts point 5 outside, so a later triple wins.
TEST(HullCornerFixtureTest, FirstTriangleCountedOneShort) {
  const auto points = Moved(5, {0x1.8884f3f7320f3p-1, 0x1.2961991811be5p-1});
  ASSERT_EQ(ExactCount(points, 0, 12, 25), 47);
  ASSERT_EQ(ComputedCount(points, 0, 12, 25), 46);
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->count, 47);
  ASSERT_GT(reference->j, 12);
  ExpectTheReference(points, *reference);
}

// Point 16 moved to just outside the circle of (0, 12, 25), so four hull
// points lie within rounding of one circle: exactly, (0, 12, 16) is the first
// triangle holding every other point, but the rounding counts point 16 inside
// the circle of (0, 12, 25), and not every point inside that of (0, 12, 16).
TEST(HullCornerFixtureTest, FourPointsWithinRoundingOfOneCircle) {
  const auto points = Moved(16, {-0x1.ac05f6a6c5964p-2, -0x1.cb0f8ac9c1cd3p-1});
  ASSERT_EQ(ExactCount(points, 0, 12, 16), 47);
  ASSERT_LT(ComputedCount(points, 0, 12, 16), 47);
  ASSERT_EQ(ExactCount(points, 0, 12, 25), 46);
  ASSERT_EQ(ComputedCount(points, 0, 12, 25), 47);
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->j, 12);
  ASSERT_EQ(reference->k, 25);
  ExpectTheReference(points, *reference);
}

// Four points along one flat side of a convex set, within 10^-8 of a line of
// length 1, the rest on an arc above it. The winner holds every other point
// with three of the flat ones, and its angle at the first corner is far below
// 2^-16: a thin triple, which only the thin windows about each pair's line
// find.
TEST(HullCornerFixtureTest, ThinWinnerAlongAFlatSide) {
  const std::vector<TRealPoint> points{
      {0x0p+0, 0x0p+0},
      {0x1.cd6416420861ep-3, -0x1p-27},
      {0x1.5a13c88d7ed04p-1, -0x1.4p-27},
      {0x1p+0, 0x0p+0},
      {0x1.fa3c782060ddp-6, 0x1.14af234e4d453p-3},
      {0x1.9f9a01188f9a8p-5, 0x1.5ee3ce389b9b2p-3},
      {0x1.895a8503a925ep-1, 0x1.5153dade9f26ap-2},
      {0x1.c661ed8b2ee16p-1, 0x1.f94d44226764cp-3},
      {0x1.0189821eefa54p-3, 0x1.09144320cf496p-2},
      {0x1.8953546f19bp-7, 0x1.5c402084961d2p-4},
      {0x1.36e9718b49ee2p-1, 0x1.866e7581fc927p-2},
      {0x1.88964553b51f6p-3, 0x1.3ab2b62d6dde2p-2},
      {0x1.f5465b0eee762p-1, 0x1.c9f73f82df70ap-4},
      {0x1.9082572b1db8cp-3, 0x1.3d18905134f09p-2},
      {0x1.bb2d0731b1d0ep-3, 0x1.493618f14f988p-2},
      {0x1.01cd84c02f9a4p-4, 0x1.844fc942a975bp-3},
      {0x1.a851a70fe9724p-2, 0x1.89d49bacbcef4p-2},
      {0x1.fc9f3f89f9929p-1, 0x1.02e3ff6f913fcp-4},
      {0x1.dcc7d00e4099ep-1, 0x1.94ae8b9277cdfp-3},
      {0x1.8bb0a8174fbd9p-2, 0x1.8548ec2b5ba0ep-2},
      {0x1.c2fa930651c8p-1, 0x1.0307e190ba377p-2},
      {0x1.a6740a2c9f5fp-6, 0x1.fad6b82144887p-4},
      {0x1.01c92cb08165p-1, 0x1.8fb9d9134f4bcp-2},
      {0x1.684750861c044p-3, 0x1.306607158ce4ap-2},
      {0x1.a562298680c1p-1, 0x1.311f9527752b2p-2},
      {0x1.dbfffd04cc7p-4, 0x1.0036762dc560cp-2},
      {0x1.f0bb634dbe4bep-2, 0x1.8f8ed40029f0dp-2},
      {0x1.49841cfdb5d4p-7, 0x1.3f1116d76b2a1p-4},
      {0x1.8996d387783b6p-1, 0x1.5117e94fdcd29p-2},
      {0x1.e035c4de5f3c4p-1, 0x1.81dac24eb1644p-3},
      {0x1.812f9eaa43c8p-6, 0x1.e488189388ec3p-4},
      {0x1.b5057c97bc2cp-7, 0x1.6ed669367d23cp-4},
      {0x1.c2737f0ede66cp-3, 0x1.4b263b793e877p-2},
      {0x1.3231d7b31c478p-5, 0x1.2f4b722a47acp-3},
      {0x1.8f617c5ad188cp-3, 0x1.3cc1e3bca26d9p-2},
      {0x1.ce242c304e90fp-1, 0x1.da0bdf42ba415p-3},
      {0x1.7386837992bcp-6, 0x1.dc10b4838954fp-4},
      {0x1.b3fb7d0719f45p-1, 0x1.1c4409ed052dbp-2},
      {0x1.d71f8777ba6c9p-1, 0x1.b1614628fbb24p-3},
      {0x1.80b5d293e017p-3, 0x1.3843ee7411ea2p-2},
      {0x1.d8d27490722a6p-3, 0x1.50e38cd53238cp-2},
      {0x1.f45f659f9f448p-1, 0x1.dc68c6a5ffb45p-4},
      {0x1.5962f6b6013a5p-1, 0x1.76939e82d1171p-2},
      {0x1.c3168633a7ed6p-1, 0x1.02d48d0f9654cp-2},
      {0x1.eb9054adfca42p-1, 0x1.39019bff1fe7ep-3},
      {0x1.ca47398903ac8p-5, 0x1.6f73fb4b57968p-3},
      {0x1.11cb90a27ac34p-4, 0x1.8f570c53a4ad1p-3},
      {0x1.fb0663490cdd6p-1, 0x1.39b1ab53075f6p-4},
      {0x1.f1a820c3d6058p-1, 0x1.07d8c27ab973cp-3},
      {0x1.0dc18706de94dp-2, 0x1.6029e070a5ee7p-2},
  };
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->i, 0);
  ASSERT_EQ(reference->j, 1);
  ASSERT_EQ(reference->k, 2);
  ASSERT_EQ(reference->count, 47);
  const long double ax = points[1].X, ay = points[1].Y, bx = points[2].X, by = points[2].Y;
  const long double sine =
      (ax * by - ay * bx) / std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
  ASSERT_LT(std::fabs(sine), 0x1p-16L);
  ExpectTheReference(points, *reference);
}

// Points on the line Y = 3 X / 7 and on the one `hair` above it: each is its
// X and whether it lies on the upper line.
std::vector<TRealPoint> OnSlopedLines(const std::vector<std::pair<double, bool>>& placed,
                                      double hair) {
  std::vector<TRealPoint> points;
  for (const auto& [x, upper] : placed) points.push_back({x, 3 * x / 7 + (upper ? hair : 0.0)});
  return points;
}

// Two lines of slope 3/7, 2^-15 apart, at integer X. Every triple is thin,
// and the circles through two points of one line and one of the other are
// huge. The winner's pair (0, 14) has more thin third corners than are tried
// one by one, so its circles of every lambda are judged, with the far
// witnesses added for that: the winner's third corner, the lower line's last
// point, is one of them, and its triple is tried as every witness's is.
TEST(HullCornerFixtureTest, FarWitnessOfAPairWithManyThinThirds) {
  constexpr double kHair = 0x1p-15;
  const std::vector<std::pair<double, bool>> placed{
      {139, 0}, {234, 0}, {265, 0}, {317, 0}, {412, 0}, {171, 1}, {426, 1}, {255, 0}, {170, 0},
      {216, 0}, {420, 0}, {416, 0}, {164, 1}, {177, 0}, {130, 1}, {309, 1}, {295, 1}, {402, 1},
      {291, 1}, {193, 1}, {418, 1}, {382, 1}, {399, 0}, {232, 0}, {245, 0}, {186, 1}, {365, 1},
      {315, 0}, {367, 1}, {397, 0}, {181, 1}, {178, 0}, {271, 1}, {201, 1}, {367, 0}, {366, 1},
      {217, 1}, {337, 1}, {310, 1}, {313, 1}, {230, 0}, {417, 1}, {244, 0}, {167, 1}, {163, 1},
      {299, 1}, {388, 0}, {252, 0}, {347, 0}, {284, 1}, {276, 0}, {295, 0}, {404, 0}, {279, 1},
      {176, 1}, {384, 0}, {422, 0}, {319, 0}, {369, 0}, {192, 0}, {256, 1}, {371, 0}, {225, 0},
      {249, 1}, {429, 0}, {380, 1}, {366, 0},
  };
  const std::vector<TRealPoint> points = OnSlopedLines(placed, kHair);
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->i, 0);
  ASSERT_EQ(reference->j, 14);
  ASSERT_EQ(reference->k, 64);
  ASSERT_EQ(reference->count, 64);
  // More than the 64 thin third corners tried one by one: within 2^-16 of
  // the pair's line, as seen from the first corner.
  const TRealPoint &a = points[0], &j = points[14];
  int thin = 0;
  for (const TRealPoint& k : points) {
    if (&k == &j) continue;
    const double gx = j.X - a.X, gy = j.Y - a.Y, wx = k.X - a.X, wy = k.Y - a.Y;
    const double w = std::sqrt((gx * gx + gy * gy) * (wx * wx + wy * wy));
    if (w > 0 && std::fabs(gx * wy - gy * wx) < 0x1p-16 * w) ++thin;
  }
  ASSERT_GT(thin, 64);
  ExpectTheReference(points, *reference);
}

// Six points on two lines of slope 3/7, 2^-21 apart. The near chain's two
// witnesses leave circles of the winner's pair (0, 2) open, and a witness
// added for those is the winner's third corner: every witness's triple is
// tried, not only those of the first two.
TEST(HullCornerFixtureTest, WitnessBeyondTheNearChainsTwo) {
  constexpr double kHair = 0x1p-21;
  const std::vector<std::pair<double, bool>> placed{
      {4.78125, 1}, {7.5625, 1}, {8.53125, 0}, {8.0625, 1}, {6.5, 1}, {5.28125, 0},
  };
  const std::vector<TRealPoint> points = OnSlopedLines(placed, kHair);
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->i, 0);
  ASSERT_EQ(reference->j, 2);
  ASSERT_EQ(reference->k, 3);
  ASSERT_EQ(reference->count, 3);
  ExpectTheReference(points, *reference);
}

}  // namespace
}  // namespace bestcircle
