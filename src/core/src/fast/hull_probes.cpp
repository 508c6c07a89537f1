/*
 * Places the hull's vertices in order of angle about their mean once, so that each query can find
 * a corner's place among them by binary search. A query walks outwards from the three corners'
 * places, then scans the whole hull, so -1 after the scan means that no vertex passed the test.
 * With fewer than three hull vertices the arrays stay empty and every query gives -1.
 */
#include "fast/hull_probes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fast/parallel_loop.h"

namespace bestcircle::fast {
namespace {

// The vertices either side of a corner's place on the hull looked at first.
constexpr std::size_t kNearCorner = 32;

}  // namespace

HullProbes::HullProbes(const Positions& positions, const std::vector<std::int32_t>& hull) {
  const std::size_t h = hull.size();
  if (h < 3) return;
  // Nearly every position lies on the hull of a traced outline: the loops
  // over it run on the workers.
  double sx = 0, sy = 0;
  for (const std::int32_t q : hull) {
    sx += positions.xy[static_cast<std::size_t>(q)].X;
    sy += positions.xy[static_cast<std::size_t>(q)].Y;
  }
  centre_ = {sx / static_cast<double>(h), sy / static_cast<double>(h)};
  std::vector<double> angle(h);
  ParallelLoop(h, [&](std::size_t v) {
    const TRealPoint& p = positions.xy[static_cast<std::size_t>(hull[v])];
    angle[v] = std::atan2(p.Y - centre_.Y, p.X - centre_.X);
  });
  // Counter-clockwise, the angles rise from the least.
  const std::size_t start =
      static_cast<std::size_t>(std::min_element(angle.begin(), angle.end()) - angle.begin());
  ids_.resize(h);
  xy_.resize(h);
  angle_.resize(h);
  ParallelLoop(h, [&](std::size_t t) {
    // Rotates the hull so that the angles ascend for the binary search: with h = 5 and start = 3
    // the order is 3, 4, 0, 1, 2.
    const std::size_t v = (start + t) % h;
    ids_[t] = hull[v];
    xy_[t] = positions.xy[static_cast<std::size_t>(hull[v])];
    angle_[t] = angle[v];
  });
}

std::int32_t HullProbes::Outside(const Circle& circle, const Corners& corners) const {
  const std::size_t h = xy_.size();
  const double beyond = CertainlyOutsideBeyond(circle);
  if (h == 0 || !std::isfinite(beyond)) return -1;
  const auto out = [&](std::size_t t) {
    const TRealPoint& p = xy_[t];
    const double dx = p.X - circle.Xc, dy = p.Y - circle.Yc;
    if (!(dx * dx + dy * dy > beyond)) return false;
    // Compared by coordinates, so a vertex that coincides with a corner is passed over whatever
    // its index.
    for (const TRealPoint* c : {&corners.p1, &corners.p2, &corners.p3}) {
      if (p.X == c->X && p.Y == c->Y) return false;
    }
    return true;
  };
  const std::size_t near = std::min(kNearCorner, h / 2);
  for (const TRealPoint* c : {&corners.p1, &corners.p2, &corners.p3}) {
    const double at = std::atan2(c->Y - centre_.Y, c->X - centre_.X);
    // An angle beyond the last gives h, which wraps round to vertex 0.
    const std::size_t s = static_cast<std::size_t>(
                              std::lower_bound(angle_.begin(), angle_.end(), at) - angle_.begin()) %
                          h;
    // As near is at most h / 2, the two walks never meet: for h = 10 they cover s to s + 4 and s -
    // 1 to s - 5.
    for (std::size_t d = 0; d < near; ++d) {
      if (out((s + d) % h)) return ids_[(s + d) % h];
      if (out((s + h - 1 - d) % h)) return ids_[(s + h - 1 - d) % h];
    }
  }
  for (std::size_t t = 0; t < h; ++t) {
    if (out(t)) return ids_[t];
  }
  return -1;
}

}  // namespace bestcircle::fast
