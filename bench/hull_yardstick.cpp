/*
 * Measures a baseline for the search: the time to build a convex hull, then the time to test every
 * point against one circle. The hull code first discards points well inside an octagon of extreme
 * points, then sorts the rest and runs a monotone chain over them. Three corners of that hull
 * normally define the circle for the counting pass. The filter only has to spare true hull
 * vertices; any other point it keeps costs time but does not change the hull.
 */
#include "hull_yardstick.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

namespace bestcircle::bench {
namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn, negative for a right
// turn, zero when collinear. For (0,0), (1,0), (0,1) it is 1.
double Cross(const TRealPoint& o, const TRealPoint& a, const TRealPoint& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Whether p lies inside every edge of the convex polygon by more than the
// rounding of the cross product can blur: such a point is surely not a hull
// vertex.
bool ClearlyInside(const std::vector<TRealPoint>& polygon, const TRealPoint& p) {
  // The polygon must be counter-clockwise, so that its inside lies to the left of every edge; the
  // modulo closes the ring from the last vertex to the first.
  for (std::size_t e = 0; e < polygon.size(); ++e) {
    const TRealPoint& a = polygon[e];
    const TRealPoint& b = polygon[(e + 1) % polygon.size()];
    const double left = (b.X - a.X) * (p.Y - a.Y);
    const double right = (b.Y - a.Y) * (p.X - a.X);
    // The margin scales with the two products, so it works at any coordinate size. A point on an
    // edge makes them equal and is kept, which also keeps the octagon's own vertices.
    if (left - right <= 1e-15 * (std::fabs(left) + std::fabs(right))) return false;
  }
  return true;
}

// The extreme points in the eight directions of the axes and diagonals, in
// counter-clockwise order, repeats removed.
std::vector<TRealPoint> Octagon(std::span<const TRealPoint> points) {
  // Keys whose maximum picks each vertex, counter-clockwise from the bottom.
  const std::array<double (*)(const TRealPoint&), 8> keys = {
      [](const TRealPoint& p) { return -p.Y; }, [](const TRealPoint& p) { return p.X - p.Y; },
      [](const TRealPoint& p) { return p.X; },  [](const TRealPoint& p) { return p.X + p.Y; },
      [](const TRealPoint& p) { return p.Y; },  [](const TRealPoint& p) { return p.Y - p.X; },
      [](const TRealPoint& p) { return -p.X; }, [](const TRealPoint& p) { return -p.X - p.Y; }};
  // The strict comparison below lets the first of several tied points win a direction.
  std::array<std::size_t, 8> best{};
  std::array<double, 8> top;
  top.fill(-std::numeric_limits<double>::infinity());
  for (std::size_t t = 0; t < points.size(); ++t) {
    for (std::size_t d = 0; d < keys.size(); ++d) {
      const double v = keys[d](points[t]);
      if (v > top[d]) {
        top[d] = v;
        best[d] = t;
      }
    }
  }
  std::vector<TRealPoint> polygon;
  // One point can win several neighbouring directions. For (0,0), (4,0), (0,4) the eight winners
  // shrink to (0,0), (4,0), (0,4), (0,0), and the loop after this one removes the final repeat
  // across the ring's seam.
  for (const std::size_t t : best) {
    const TRealPoint& p = points[t];
    if (!polygon.empty() && polygon.back().X == p.X && polygon.back().Y == p.Y) continue;
    polygon.push_back(p);
  }
  while (polygon.size() > 1 && polygon.front().X == polygon.back().X &&
         polygon.front().Y == polygon.back().Y) {
    polygon.pop_back();
  }
  return polygon;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::vector<TRealPoint> ConvexHull(std::span<const TRealPoint> points) {
  std::vector<TRealPoint> kept;
  if (points.size() < 3) {
    kept.assign(points.begin(), points.end());
  } else {
    const auto octagon = Octagon(points);
    kept.reserve(points.size());
    for (const auto& p : points) {
      // An octagon with fewer than three vertices encloses no area, so nothing may be dropped on
      // its evidence.
      if (octagon.size() < 3 || !ClearlyInside(octagon, p)) kept.push_back(p);
    }
  }
  std::sort(kept.begin(), kept.end(), [](const TRealPoint& a, const TRealPoint& b) {
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
  });
  // Works only after the sort, which puts equal points side by side. Fewer than three distinct
  // points are returned as they are, in sorted order.
  kept.erase(std::unique(
                 kept.begin(), kept.end(),
                 [](const TRealPoint& a, const TRealPoint& b) { return a.X == b.X && a.Y == b.Y; }),
             kept.end());
  if (kept.size() < 3) return kept;

  // Andrew's monotone chain: the lower hull left to right, then the upper
  // hull right to left.
  std::vector<TRealPoint> hull(2 * kept.size());
  std::size_t size = 0;
  // The test pops on zero as well as on right turns, so collinear middle points go. With (0,0),
  // (1,1), (2,0) the cross product is -2 and (1,1) is removed from the lower hull.
  for (const auto& p : kept) {
    while (size >= 2 && Cross(hull[size - 2], hull[size - 1], p) <= 0) --size;
    hull[size++] = p;
  }
  // Keeps the upper pass from popping the lower hull: if that has 3 points, popping needs at least
  // 4 on the stack, so its rightmost point stays.
  const std::size_t lower = size + 1;
  // The condition decrements t before the body runs, so the pass starts at the second point from
  // the right; the rightmost is already on the hull. It ends by pushing the leftmost point again.
  for (std::size_t t = kept.size() - 1; t-- > 0;) {
    while (size >= lower && Cross(hull[size - 2], hull[size - 1], kept[t]) <= 0) --size;
    hull[size++] = kept[t];
  }
  hull.resize(size - 1);  // the last point is the first again
  return hull;
}

std::int64_t CountInsideCircleThrough(std::span<const TRealPoint> points, const TRealPoint& a,
                                      const TRealPoint& b, const TRealPoint& c) {
  // The circumcentre relative to a, in extended precision, stored as the
  // search stores its circles.
  const long double bx = static_cast<long double>(b.X) - a.X;
  // Subtracting a first keeps large shared offsets out of the products below. For a = (0,0), b =
  // (4,0), c = (0,4), d is 32 and the centre comes out as (2,2).
  const long double by = static_cast<long double>(b.Y) - a.Y;
  const long double cx = static_cast<long double>(c.X) - a.X;
  const long double cy = static_cast<long double>(c.Y) - a.Y;
  const long double d = 2 * (bx * cy - by * cx);
  // Collinear or repeated corners have no circumcircle; the count is then 0 and the division by d
  // is never reached.
  if (d == 0) return 0;
  const long double b2 = bx * bx + by * by;
  const long double c2 = cx * cx + cy * cy;
  const double xc = static_cast<double>(a.X + (cy * b2 - by * c2) / d);
  const double yc = static_cast<double>(a.Y + (bx * c2 - cx * b2) / d);
  // The radius is measured from the centre already rounded to double, not from the exact one, so
  // it matches the centre that the loop uses.
  const long double rx = static_cast<long double>(a.X) - xc;
  const long double ry = static_cast<long double>(a.Y) - yc;
  const double stored_r = static_cast<double>(std::sqrt(rx * rx + ry * ry));

  const long double r = stored_r;
  const long double r2 = r * r;
  std::int64_t inside = 0;
  for (const auto& p : points) {
    const long double dx = static_cast<long double>(p.X) - xc;
    const long double dy = static_cast<long double>(p.Y) - yc;
    // Comparing squares saves a square root for each point.
    if (dx * dx + dy * dy < r2) ++inside;
  }
  return inside;
}

YardstickTimes RunYardstick(std::span<const TRealPoint> points) {
  YardstickTimes times{};
  auto start = std::chrono::steady_clock::now();
  const auto hull = ConvexHull(points);
  times.hull_seconds = Since(start);
  times.hull_size = hull.size();

  start = std::chrono::steady_clock::now();
  if (hull.size() >= 3) {
    const std::size_t h = hull.size();
    // The three indices differ for any h of at least 3: h = 3 gives 0, 1, 2 and h = 10 gives 0, 3,
    // 6.
    times.inside = CountInsideCircleThrough(points, hull[0], hull[h / 3], hull[2 * h / 3]);
  } else if (points.size() >= 3) {
    // Reached when the hull has fewer than three corners although there are enough points, as when
    // all lie on one line. With fewer than three points the count stays 0.
    times.inside = CountInsideCircleThrough(points, points[0], points[1], points[2]);
  }
  times.count_seconds = Since(start);
  return times;
}

}  // namespace bestcircle::bench
