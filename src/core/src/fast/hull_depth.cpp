#include "fast/hull_depth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "fast/hull_chain.h"
#include "fast/parallel_loop.h"

// Leaving out a position that is not a hull vertex leaves the hull as it is;
// leaving out vertex v replaces it by the chain, from the vertex before v to
// the one after it, around the positions in the triangle of those three.
// Inside a closed counter-clockwise chain of positions, a point whose distance
// from every edge's line is at least r holds a disc of radius r in their hull:
// every direction lies between the outward normals of two consecutive edges,
// whose common vertex reaches r beyond the point in it. So the least distance
// from the lines of the hull's edges and of every such chain's bounds the depth
// for each position left out. Only chains of positions are needed for that,
// so everything here may round: the slack covers the distances alone.
namespace bestcircle::fast {
namespace {

double Turn(const TRealPoint& a, const TRealPoint& b, const TRealPoint& c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

}  // namespace

HullDepth::HullDepth(const Positions& positions, const std::vector<std::int32_t>& hull,
                     double span) {
  const std::size_t h = hull.size();
  if (h < 3 || h > kMostVertices) return;
  const auto at = [&](std::size_t t) {
    return positions.xy[static_cast<std::size_t>(hull[t % h])];
  };
  const auto add = [&](const TRealPoint& u, const TRealPoint& w) {
    const double dx = w.X - u.X, dy = w.Y - u.Y, length = std::hypot(dx, dy);
    if (length > 0) lines_.push_back({u.X, u.Y, -dy / length, dx / length});
  };
  for (std::size_t t = 0; t < h; ++t) add(at(t), at(t + 1));
  // Which ears, the triangles of a vertex and its two neighbours, hold each
  // position: one bit a vertex.
  std::vector<std::uint64_t> ears(positions.size());
  ParallelLoop(
      positions.size(),
      [&](std::size_t q) {
        const TRealPoint& p = positions.xy[q];
        std::uint64_t bits = 0;
        for (std::size_t t = 0; t < h; ++t) {
          const TRealPoint &u = at(t + h - 1), &v = at(t), &w = at(t + 1);
          if (Turn(u, w, p) <= 0 && Turn(u, v, p) >= 0 && Turn(v, w, p) >= 0) {
            bits |= std::uint64_t{1} << t;
          }
        }
        ears[q] = bits;
      },
      1024);
  // Few positions lie in any ear, but an ear can hold most of a cluster:
  // ids only, and coordinates for one ear at a time.
  std::vector<std::vector<std::int32_t>> in_ear(h);
  for (std::size_t q = 0; q < positions.size(); ++q) {
    for (std::uint64_t bits = ears[q]; bits != 0; bits &= bits - 1) {
      in_ear[static_cast<std::size_t>(std::countr_zero(bits))].push_back(
          static_cast<std::int32_t>(q));
    }
  }
  ears = {};
  for (std::size_t t = 0; t < h; ++t) {
    const auto before = hull[(t + h - 1) % h], vertex = hull[t], after = hull[(t + 1) % h];
    std::vector<Placed> ear;
    ear.reserve(in_ear[t].size() + 2);
    for (const std::int32_t id : in_ear[t]) {
      if (id == vertex || id == before || id == after) continue;
      const TRealPoint& p = positions.xy[static_cast<std::size_t>(id)];
      ear.push_back({p.X, p.Y, id});
    }
    in_ear[t] = {};
    for (const std::int32_t id : {before, after}) {
      ear.push_back({positions.xy[static_cast<std::size_t>(id)].X,
                     positions.xy[static_cast<std::size_t>(id)].Y, id});
    }
    SortPlaced(ear);
    const std::vector<std::int32_t> chain = HullChain(ear);
    // From the vertex before v round to the one after it, as the hull runs.
    const auto from = std::find(chain.begin(), chain.end(), before);
    if (from == chain.end()) {
      // The hull of the rest holds that of the other vertices: the chord.
      add(at(t + h - 1), at(t + 1));
      continue;
    }
    const std::size_t start = static_cast<std::size_t>(from - chain.begin());
    for (std::size_t e = 0; e < chain.size(); ++e) {
      const std::int32_t u = chain[(start + e) % chain.size()];
      const std::int32_t w = chain[(start + e + 1) % chain.size()];
      add(positions.xy[static_cast<std::size_t>(u)], positions.xy[static_cast<std::size_t>(w)]);
      if (w == after) break;
    }
  }
  // Each difference, product and the sum are rounded once, with every
  // difference at most S, and the normal is within 2^-51 of the edge's: the
  // distance is within 2^-49 S of the exact one.
  slack_ = 0x1p-47 * span;
}

double HullDepth::AtLeast(const TRealPoint& p) const {
  if (lines_.empty()) return -std::numeric_limits<double>::infinity();
  double least = std::numeric_limits<double>::infinity();
  for (const Line& line : lines_) {
    least = std::min(least, (p.X - line.x) * line.nx + (p.Y - line.y) * line.ny);
  }
  return least - slack_;
}

}  // namespace bestcircle::fast
