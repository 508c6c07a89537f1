#include "fast/corner_star.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fast/parallel_loop.h"
#include "fast/uninitialized.h"

namespace bestcircle::fast {
namespace {

struct Entry {
  double angle;
  std::int32_t q;
  bool operator<(const Entry& other) const {
    return angle != other.angle ? angle < other.angle : q < other.q;
  }
};

struct Image {
  double x, y;
};

double Orientation(const Image& p, const Image& q, const Image& r) {
  return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// The near chain of the images' hull, the part that faces a, seen from each
// entry in turn: the entries come in angular order, each beyond every one
// before it, so each is a vertex of the chain of those before it and itself,
// and its neighbour there is the witness on that side. `turn` is the sign a
// kept vertex makes with the two around it.
template <class Ranks>
void NearChainNeighbours(const std::vector<Image>& images, Ranks ranks, double turn,
                         const std::vector<std::int32_t>& ids, std::vector<std::int32_t>& out) {
  std::vector<std::size_t> chain;
  for (const std::size_t r : ranks) {
    const Image& p = images[r];
    while (chain.size() >= 2 &&
           !(turn * Orientation(images[chain[chain.size() - 2]], images[chain.back()], p) > 0)) {
      chain.pop_back();
    }
    out[r] = chain.empty() ? -1 : ids[chain.back()];
    chain.push_back(r);
  }
}

// The entries in decreasing or increasing order.
struct Ranks {
  std::size_t count;
  bool down;
  struct It {
    std::size_t at;
    bool down;
    std::size_t operator*() const { return down ? at - 1 : at; }
    It& operator++() {
      at = down ? at - 1 : at + 1;
      return *this;
    }
    bool operator!=(const It& other) const { return at != other.at; }
  };
  It begin() const { return {down ? count : 0, down}; }
  It end() const { return {down ? 0 : count, down}; }
};

// For each entry in turn, the hull vertex farthest in the direction normal to
// the line from a to it, on one side: as the entries turn counter-clockwise,
// so does that direction, and the vertex moves forward along the hull.
void FarthestVertices(const Positions& positions, const TRealPoint& a,
                      const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& hull,
                      double side, std::vector<std::int32_t>& out) {
  out.assign(ids.size(), -1);
  if (hull.empty()) return;
  const auto reach = [&](std::size_t v, double dx, double dy) {
    const TRealPoint& w = positions.xy[static_cast<std::size_t>(hull[v % hull.size()])];
    return (w.X - a.X) * dx + (w.Y - a.Y) * dy;
  };
  std::size_t at = 0;
  for (std::size_t r = 0; r < ids.size(); ++r) {
    const TRealPoint& j = positions.xy[static_cast<std::size_t>(ids[r])];
    const double dx = -(j.Y - a.Y) * side, dy = (j.X - a.X) * side;
    if (r == 0) {
      for (std::size_t v = 1; v < hull.size(); ++v) {
        if (reach(v, dx, dy) > reach(at, dx, dy)) at = v;
      }
    }
    for (std::size_t steps = 0; steps < hull.size() && reach(at + 1, dx, dy) > reach(at, dx, dy);
         ++steps) {
      at = (at + 1) % hull.size();
    }
    out[r] = hull[at];
  }
}

}  // namespace

std::pair<std::size_t, std::size_t> CornerStar::Between(double lo, double hi) const {
  const auto first = std::lower_bound(angle.begin(), angle.end(), lo);
  const auto last = std::upper_bound(first, angle.end(), hi);
  return {static_cast<std::size_t>(first - angle.begin()),
          static_cast<std::size_t>(last - angle.begin())};
}

bool MayBeVertex(const Positions& positions, std::int32_t a) {
  const TRealPoint p = positions.xy[static_cast<std::size_t>(a)];
  // The cone so far, from lo counter-clockwise to hi, narrower than a
  // half-turn.
  double lx = 0, ly = 0, hx = 0, hy = 0;
  bool any = false;
  for (std::size_t q = 0; q < positions.size(); ++q) {
    if (q == static_cast<std::size_t>(a)) continue;
    const double ux = positions.xy[q].X - p.X, uy = positions.xy[q].Y - p.Y;
    if (!any) {
      lx = hx = ux;
      ly = hy = uy;
      any = true;
      continue;
    }
    const double from_lo = lx * uy - ly * ux, to_hi = ux * hy - uy * hx;
    if (from_lo >= 0 && to_hi >= 0 && !(from_lo == 0 && lx * ux + ly * uy < 0)) continue;
    if (hx * uy - hy * ux > 0 && from_lo > 0) {
      hx = ux;
      hy = uy;
    } else if (to_hi > 0 && -from_lo > 0) {
      lx = ux;
      ly = uy;
    } else {
      return false;
    }
  }
  return any;
}

std::optional<CornerStar> StarAround(const Positions& positions, std::int32_t a, double span,
                                     const std::vector<std::int32_t>& hull) {
  const std::size_t m = positions.size();
  if (m < 3 || !(span > 0)) return std::nullopt;
  const TRealPoint p = positions.xy[static_cast<std::size_t>(a)];
  FillLater<Entry> entries(m - 1);
  ParallelLoop(m - 1, [&](std::size_t t) {
    const std::size_t q = t < static_cast<std::size_t>(a) ? t : t + 1;
    entries[t] = {std::atan2(positions.xy[q].Y - p.Y, positions.xy[q].X - p.X),
                  static_cast<std::int32_t>(q)};
  });
  ParallelSort(entries.begin(), entries.end());
  // The widest gap between neighbouring angles, the turn included, is where
  // the cone is not.
  constexpr double kTurn = 2 * std::numbers::pi;
  std::size_t start = 0;
  double widest = entries.front().angle + kTurn - entries.back().angle;
  for (std::size_t t = 1; t < entries.size(); ++t) {
    const double gap = entries[t].angle - entries[t - 1].angle;
    if (gap > widest) {
      widest = gap;
      start = t;
    }
  }
  if (!(widest >= std::numbers::pi + kNarrowerBy)) return std::nullopt;
  CornerStar star;
  star.ids.resize(m - 1);
  star.angle.resize(m - 1);
  const double from = entries[start].angle;
  for (std::size_t t = 0; t < m - 1; ++t) {
    const Entry& e = entries[(start + t) % (m - 1)];
    star.ids[t] = e.q;
    double turned = e.angle - from;
    if (turned < 0) turned += kTurn;
    star.angle[t] = turned;
  }
  if (!(star.angle.back() <= std::numbers::pi - kNarrowerBy)) return std::nullopt;
  // The images under inversion about a, in units of the span.
  std::vector<Image> images(m - 1);
  const double unit = 1 / span;
  ParallelLoop(m - 1, [&](std::size_t t) {
    const TRealPoint& w = positions.xy[static_cast<std::size_t>(star.ids[t])];
    const double ux = (w.X - p.X) * unit, uy = (w.Y - p.Y) * unit;
    const double u2 = ux * ux + uy * uy;
    images[t] = {ux / u2, uy / u2};
  });
  star.left.resize(m - 1);
  star.right.resize(m - 1);
  // Left of the line from a to an entry lie the entries after it; walking
  // back from the last, the near chain turns counter-clockwise.
  NearChainNeighbours(images, Ranks{m - 1, true}, 1, star.ids, star.left);
  NearChainNeighbours(images, Ranks{m - 1, false}, -1, star.ids, star.right);
  FarthestVertices(positions, p, star.ids, hull, 1, star.far_left);
  FarthestVertices(positions, p, star.ids, hull, -1, star.far_right);
  return star;
}

}  // namespace bestcircle::fast
