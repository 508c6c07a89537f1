#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bestcircle/point.h"

// The work no search for the best circle can avoid on points in general
// position, single-threaded: the winner's corners lie on the convex hull, so
// finding the hull and counting the points of one circle bound the search's
// time from below.
namespace bestcircle::bench {

// The convex hull's vertices in counter-clockwise order, without collinear
// points. Points strictly inside the octagon of the extreme points in eight
// directions are dropped before the sort (Akl-Toussaint).
std::vector<TRealPoint> ConvexHull(std::span<const TRealPoint> points);

// How many of the points lie strictly inside the circle through a, b and c,
// tested as the search tests them: squared distance from the stored centre
// against the square of the stored radius, both in extended precision.
std::int64_t CountInsideCircleThrough(std::span<const TRealPoint> points, const TRealPoint& a,
                                      const TRealPoint& b, const TRealPoint& c);

struct YardstickTimes {
  double hull_seconds;
  double count_seconds;
  std::size_t hull_size;
  std::int64_t inside;  // in the circle through three hull vertices a third apart
};

// The hull, then one counting pass over every point, each timed.
YardstickTimes RunYardstick(std::span<const TRealPoint> points);

}  // namespace bestcircle::bench
