#include "fast/hull_chain.h"

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "fast/extremes.h"
#include "fast/parallel_loop.h"

namespace bestcircle::fast {

void SortPlaced(std::vector<Placed>& placed) {
  tbb::parallel_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.q < b.q;  // +0 and -0
  });
}

void DropInsideOctagon(std::vector<Placed>& placed, std::span<const Placed> also) {
  constexpr std::size_t kFew = 1 << 12;
  // A few far positions can take every direction, and leave the rest
  // outside their polygon: the extremes of the rest are added, round by
  // round. Each round's corners leave the list, and come back at the end.
  constexpr int kRounds = 3;
  std::vector<Placed> corners(also.begin(), also.end());
  const std::size_t own = corners.size();
  // Every position and corner lies within the box of the first extremes and
  // `also`, which bounds every difference below.
  double extent = -1;
  for (int round = 0; round < kRounds && placed.size() >= kFew; ++round) {
    const std::array<std::size_t, 8> extremes = MostExtreme(placed.size(), [&](std::size_t t) {
      return std::pair{placed[t].x, placed[t].y};
    });
    std::vector<std::uint8_t> keep(placed.size(), 1);
    for (const std::size_t t : extremes) {
      if (keep[t] != 0) corners.push_back(placed[t]);
      keep[t] = 0;
    }
    if (extent < 0) {
      double lox = placed[extremes[4]].x, hix = placed[extremes[0]].x;
      double loy = placed[extremes[6]].y, hiy = placed[extremes[2]].y;
      for (const Placed& c : corners) {
        lox = std::min(lox, c.x), hix = std::max(hix, c.x);
        loy = std::min(loy, c.y), hiy = std::max(hiy, c.y);
      }
      extent = std::max(hix - lox, hiy - loy);
    }
    // The polygon round the corners, counter-clockwise, as edges: a corner
    // and the unit normal pointing inwards.
    std::vector<Placed> sorted = corners;
    std::sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.q < b.q;
    });
    const std::vector<std::int32_t> ring = HullChain(sorted);
    const auto at = [&](std::int32_t q) {
      return *std::find_if(sorted.begin(), sorted.end(), [&](const Placed& c) { return c.q == q; });
    };
    struct Edge {
      double ux, uy, nx, ny;
    };
    std::vector<Edge> edges;
    for (std::size_t e = 0; e < ring.size(); ++e) {
      const Placed &u = at(ring[e]), &w = at(ring[(e + 1) % ring.size()]);
      const double dx = w.x - u.x, dy = w.y - u.y, length = std::hypot(dx, dy);
      if (length > 0) edges.push_back({u.x, u.y, -dy / length, dx / length});
    }
    // Each distance, from differences within twice the extent, is within a
    // few units of 2^-52 of it.
    const double margin = 0x1p-40 * extent;
    if (edges.size() >= 3 && std::isfinite(margin)) {
      ParallelLoop(placed.size(), [&](std::size_t t) {
        const Placed& p = placed[t];
        bool inside = true;
        for (std::size_t e = 0; e < edges.size() && inside; ++e) {
          const Edge& edge = edges[e];
          inside = (p.x - edge.ux) * edge.nx + (p.y - edge.uy) * edge.ny > margin;
        }
        if (inside) keep[t] = 0;
      });
    }
    std::size_t kept = 0;
    for (std::size_t t = 0; t < placed.size(); ++t) {
      if (keep[t] != 0) placed[kept++] = placed[t];
    }
    // After the first round, one that leaves most of the rest (a curve,
    // nearly every position near the hull) ends it.
    const bool little = 2 * kept > placed.size();
    placed.resize(kept);
    if (round > 0 && little) break;
  }
  placed.insert(placed.end(), corners.begin() + static_cast<std::ptrdiff_t>(own), corners.end());
}

std::vector<std::int32_t> HullChain(const std::vector<Placed>& sorted) {
  std::vector<const Placed*> chain(2 * sorted.size() + 1);
  std::size_t h = 0;
  const auto turn = [](const Placed* a, const Placed* b, const Placed* c) {
    return (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
  };
  for (const Placed& p : sorted) {
    while (h >= 2 && !(turn(chain[h - 2], chain[h - 1], &p) > 0)) --h;
    chain[h++] = &p;
  }
  const std::size_t lower = h + 1;
  for (std::size_t t = sorted.size() - 1; t-- > 0;) {
    const Placed* p = &sorted[t];
    while (h >= lower && !(turn(chain[h - 2], chain[h - 1], p) > 0)) --h;
    chain[h++] = p;
  }
  const std::size_t size = h > 1 ? h - 1 : h;
  std::vector<std::int32_t> out(size);
  for (std::size_t e = 0; e < size; ++e) out[e] = chain[e]->q;
  return out;
}

std::vector<std::int32_t> PositionsHull(const Positions& positions) {
  std::vector<Placed> placed(positions.size());
  ParallelLoop(placed.size(), [&](std::size_t q) {
    placed[q] = {positions.xy[q].X, positions.xy[q].Y, static_cast<std::int32_t>(q)};
  });
  DropInsideOctagon(placed);
  SortPlaced(placed);
  return HullChain(placed);
}

}  // namespace bestcircle::fast

namespace bestcircle::fast {

ChainBoxes::ChainBoxes(const Positions& positions, const std::vector<std::int32_t>& chain)
    : positions_(positions), chain_(chain) {
  while (leaves_ < chain.size()) leaves_ *= 2;
  const double inf = std::numeric_limits<double>::infinity();
  nodes_.assign(2 * leaves_, Node{inf, -inf, inf, -inf});
  for (std::size_t v = 0; v < chain.size(); ++v) {
    const TRealPoint& w = positions.xy[static_cast<std::size_t>(chain[v])];
    nodes_[leaves_ + v] = {w.X, w.X, w.Y, w.Y};
  }
  for (std::size_t n = leaves_ - 1; n >= 1; --n) {
    const Node &l = nodes_[2 * n], &r = nodes_[2 * n + 1];
    nodes_[n] = {std::min(l.lox, r.lox), std::max(l.hix, r.hix), std::min(l.loy, r.loy),
                 std::max(l.hiy, r.hiy)};
  }
}

std::array<std::int32_t, 2> ChainBoxes::Farthest(double cx, double cy, double ox, double oy,
                                                 double dx, double dy) const {
  std::array<std::int32_t, 2> best{-1, -1};
  std::array<double, 2> most{-1.0, -1.0};
  if (chain_.empty()) return best;
  const auto reach = [&](const Node& b) {
    const double x = std::max(std::fabs(b.lox - cx), std::fabs(b.hix - cx));
    const double y = std::max(std::fabs(b.loy - cy), std::fabs(b.hiy - cy));
    return x * x + y * y;
  };
  std::vector<std::size_t> stack{1};
  while (!stack.empty()) {
    const std::size_t n = stack.back();
    stack.pop_back();
    const Node& b = nodes_[n];
    if (!(b.lox <= b.hix)) continue;
    // The sides of the line the box reaches, from its corners: it is looked
    // into only where it may hold a vertex farther than that side's best.
    bool sides[2] = {false, false};
    for (const double x : {b.lox, b.hix}) {
      for (const double y : {b.loy, b.hiy}) {
        const double cross = dx * (y - oy) - dy * (x - ox);
        sides[0] = sides[0] || !(cross < 0);
        sides[1] = sides[1] || !(cross > 0);
      }
    }
    const double box_reach = reach(b);
    if (!((sides[0] && box_reach > most[0]) || (sides[1] && box_reach > most[1]))) continue;
    if (n >= leaves_) {
      const auto q = chain_[n - leaves_];
      const TRealPoint& w = positions_.xy[static_cast<std::size_t>(q)];
      const double cross = dx * (w.Y - oy) - dy * (w.X - ox);
      if (cross == 0) continue;
      const std::size_t side = cross > 0 ? 0 : 1;
      const double distance = (w.X - cx) * (w.X - cx) + (w.Y - cy) * (w.Y - cy);
      if (distance > most[side]) {
        most[side] = distance;
        best[side] = q;
      }
      continue;
    }
    // The child that reaches farther is looked at first.
    const bool left_first = reach(nodes_[2 * n]) >= reach(nodes_[2 * n + 1]);
    stack.push_back(left_first ? 2 * n + 1 : 2 * n);
    stack.push_back(left_first ? 2 * n : 2 * n + 1);
  }
  return best;
}

ChainExtremes::ChainExtremes(const Positions& positions, const std::vector<std::int32_t>& chain) {
  const std::size_t h = chain.size();
  if (h == 0) return;
  std::vector<double> normal(h);
  ParallelLoop(h, [&](std::size_t v) {
    const TRealPoint& p = positions.xy[static_cast<std::size_t>(chain[v])];
    const TRealPoint& q = positions.xy[static_cast<std::size_t>(chain[(v + 1) % h])];
    normal[v] = std::atan2(-(q.X - p.X), q.Y - p.Y);
  });
  const auto start =
      static_cast<std::size_t>(std::min_element(normal.begin(), normal.end()) - normal.begin());
  ids_.resize(h);
  normal_.resize(h);
  ParallelLoop(h, [&](std::size_t t) {
    const std::size_t v = (start + t) % h;
    ids_[t] = chain[v];
    normal_[t] = normal[v];
  });
}

std::int32_t ChainExtremes::Farthest(double dx, double dy) const {
  const std::size_t h = ids_.size();
  if (h == 0) return -1;
  // Vertex t lies between the edges t - 1 and t: it is the farthest for the
  // directions between their normals.
  const double at = std::atan2(dy, dx);
  const auto best = static_cast<std::size_t>(std::upper_bound(normal_.begin(), normal_.end(), at) -
                                             normal_.begin());
  return ids_[best % h];
}

}  // namespace bestcircle::fast
