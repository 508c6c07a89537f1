// Points for which every D from the first point is exactly zero need not lie
// on one line: far from a binary grid the products of D round, and a cluster
// of points, each off the line through the first two by less than 2^-63 of
// its distance from the first, can still hold a triangle wide enough for a
// circle. The one-line check must not give up the search on such a set.

#include "fast/flat_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "bestcircle/best_circle.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

// The origin, a point far out, and three points beyond it, a few ulps apart
// near the line through the first two, each of whose D with them rounds to
// zero.
const std::vector<TRealPoint> kRoundedFlat{
    {0, 0},
    {1246710554555.4077, 699736936483.09753},
    {1506330930053.4023, 845453169922.97766},
    {1506330930053.6992, 845453169923.14429},
    {1506330930054.2312, 845453169923.44287},
};

TEST(FlatSetTest, ZeroDeterminantsFromTheFirstPointDoNotMakeASetFlat) {
  const auto& p = kRoundedFlat;
  const long double dx = static_cast<long double>(p[1].X) - p[0].X;
  const long double dy = static_cast<long double>(p[1].Y) - p[0].Y;
  for (const TRealPoint& q : p) {
    const long double qx = static_cast<long double>(q.X) - p[0].X;
    const long double qy = static_cast<long double>(q.Y) - p[0].Y;
    ASSERT_EQ(2 * dx * qy - 2 * qx * dy, 0.0L);  // the fixture still shows what it is for
  }
  EXPECT_FALSE(fast::NoTripleHasACircle(p));
  const auto reference = FindBestCircleReference(p);
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(reference->i, 2);
  const auto difference = testing_support::Difference(FindBestCircle(p), reference);
  EXPECT_FALSE(difference) << *difference;
}

}  // namespace
}  // namespace bestcircle
