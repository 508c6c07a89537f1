#include "fast/corner_star.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fast/parallel_loop.h"
#include "fast/stop_check.h"
#include "fast/uninitialized.h"

namespace bestcircle::fast {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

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
// kept vertex makes with the two around it; `down` walks back from the last.
void NearChainNeighbours(const FillLater<Image>& images, bool down, double turn,
                         const FillLater<std::int32_t>& ids, std::size_t slot,
                         FillLater<std::array<std::int32_t, CornerStar::kWitnesses>>& out) {
  std::vector<std::size_t> chain;
  const std::size_t m = images.size();
  const std::stop_token* const stop = CurrentStop();
  for (std::size_t t = 0; t < m; ++t) {
    if ((t + 1) % kStepsPerStopCheck == 0) ThrowIfStopped(stop);
    const std::size_t r = down ? m - 1 - t : t;
    const Image& p = images[r];
    while (chain.size() >= 2 &&
           !(turn * Orientation(images[chain[chain.size() - 2]], images[chain.back()], p) > 0)) {
      chain.pop_back();
    }
    out[r][slot] = chain.empty() ? -1 : ids[chain.back()];
    chain.push_back(r);
  }
}

// For each entry in turn, the hull vertex farthest in one direction, the
// line from a to the entry turned by `turn`: as the entries go round
// counter-clockwise, so does that direction, and the vertex moves forward
// along the hull. `offsets` are the hull's vertices less a, in hull order,
// `lines` the entries less a, in the star's order: both read in sequence.
void FarthestVertices(const FillLater<Image>& lines, const std::vector<std::int32_t>& hull,
                      const FillLater<Image>& offsets, double turn, std::size_t slot,
                      FillLater<std::array<std::int32_t, CornerStar::kWitnesses>>& out) {
  const std::size_t h = offsets.size();
  if (h == 0) return;
  const double c = std::cos(turn), s = std::sin(turn);
  const auto reach = [&](std::size_t v, double dx, double dy) {
    return offsets[v].x * dx + offsets[v].y * dy;
  };
  std::size_t at = 0;
  const std::stop_token* const stop = CurrentStop();
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if ((r + 1) % kStepsPerStopCheck == 0) ThrowIfStopped(stop);
    const double gx = lines[r].x, gy = lines[r].y;
    const double dx = c * gx - s * gy, dy = s * gx + c * gy;
    if (r == 0) {
      for (std::size_t v = 1; v < h; ++v) {
        if (reach(v, dx, dy) > reach(at, dx, dy)) at = v;
      }
    }
    double here = reach(at, dx, dy);
    for (std::size_t steps = 0; steps < h; ++steps) {
      const std::size_t next = at + 1 == h ? 0 : at + 1;
      const double there = reach(next, dx, dy);
      if (!(there > here)) break;
      at = next;
      here = there;
    }
    out[r][slot] = hull[at];
  }
}

}  // namespace

std::pair<std::size_t, std::size_t> CornerStar::Between(double lo, double hi) const {
  const auto first = std::lower_bound(angle.begin(), angle.end(), lo);
  const auto last = std::upper_bound(first, angle.end(), hi);
  return {static_cast<std::size_t>(first - angle.begin()),
          static_cast<std::size_t>(last - angle.begin())};
}

std::pair<std::size_t, std::size_t> CornerStar::Around(std::size_t r, double lo, double hi) const {
  // A few steps either side, then a search of the rest of that side.
  constexpr int kSteps = 8;
  std::size_t first = r;
  for (int k = 0; k < kSteps && first > 0 && angle[first - 1] >= lo; ++k) --first;
  if (first > 0 && angle[first - 1] >= lo) {
    first = static_cast<std::size_t>(
        std::lower_bound(angle.begin(), angle.begin() + static_cast<std::ptrdiff_t>(first), lo) -
        angle.begin());
  }
  std::size_t last = r + 1;
  for (int k = 0; k < kSteps && last < angle.size() && angle[last] <= hi; ++k) ++last;
  if (last < angle.size() && angle[last] <= hi) {
    last = static_cast<std::size_t>(
        std::upper_bound(angle.begin() + static_cast<std::ptrdiff_t>(last), angle.end(), hi) -
        angle.begin());
  }
  return {first, last};
}

std::optional<CornerStar> StarAround(const Positions& positions, std::int32_t a, double span,
                                     const std::vector<std::int32_t>& hull,
                                     const std::vector<std::int32_t>* among) {
  const std::size_t m = among ? among->size() + 1 : positions.size();
  if (m < 2 || !(span > 0)) return std::nullopt;
  const TRealPoint p = positions.xy[static_cast<std::size_t>(a)];
  FillLater<Entry> entries(m - 1);
  ParallelLoop(m - 1, [&](std::size_t t) {
    const std::size_t q = among                             ? static_cast<std::size_t>((*among)[t])
                          : t < static_cast<std::size_t>(a) ? t
                                                            : t + 1;
    entries[t] = {std::atan2(positions.xy[q].Y - p.Y, positions.xy[q].X - p.X),
                  static_cast<std::int32_t>(q)};
  });
  ParallelSort(entries.begin(), entries.end());
  // The entries start after the widest gap between neighbouring angles, the
  // turn included: where a is a hull vertex, that is where the cone is not.
  std::size_t start = 0;
  double widest = entries.front().angle + kTurn - entries.back().angle;
  for (std::size_t t = 1; t < entries.size(); ++t) {
    const double gap = entries[t].angle - entries[t - 1].angle;
    if (gap > widest) {
      widest = gap;
      start = t;
    }
  }
  CornerStar star;
  star.ids.resize(m - 1);
  star.angle.resize(m - 1);
  const double from = entries[start].angle;
  ParallelLoop(m - 1, [&](std::size_t t) {
    const Entry& e = entries[(start + t) % (m - 1)];
    star.ids[t] = e.q;
    double turned = e.angle - from;
    if (turned < 0) turned += kTurn;
    star.angle[t] = std::min(turned, std::nextafter(kTurn, 0.0));
  });
  star.cone = star.angle.back() <= std::numbers::pi - kNarrowerBy;
  // The images under inversion about a, in units of the span, and the
  // entries less a: the walks below read them in order, where the
  // positions by id would be read all over memory.
  FillLater<Image> images(m - 1), lines(m - 1);
  const double unit = 1 / span;
  ParallelLoop(m - 1, [&](std::size_t t) {
    const TRealPoint& w = positions.xy[static_cast<std::size_t>(star.ids[t])];
    lines[t] = {w.X - p.X, w.Y - p.Y};
    const double ux = lines[t].x * unit, uy = lines[t].y * unit;
    const double u2 = ux * ux + uy * uy;
    images[t] = {ux / u2, uy / u2};
  });
  star.witnesses.resize(m - 1);
  ParallelLoop(m - 1, [&](std::size_t t) { star.witnesses[t].fill(-1); });
  // Left of the line from a to an entry lie the entries after it, within a
  // half-turn; walking back from the last, the near chain turns
  // counter-clockwise.
  // Farthest from the line on either side, and behind a. Each walk fills
  // its own witness of every entry: the seven run side by side.
  FillLater<Image> offsets(hull.size());
  ParallelLoop(hull.size(), [&](std::size_t v) {
    const TRealPoint& w = positions.xy[static_cast<std::size_t>(hull[v])];
    offsets[v] = {w.X - p.X, w.Y - p.Y};
  });
  constexpr double kQuarter = std::numbers::pi / 2;
  const double turns[] = {kQuarter, -kQuarter, 2 * kQuarter, 1.5 * kQuarter, -1.5 * kQuarter};
  ParallelLoop(
      2 + std::size(turns),
      [&](std::size_t w) {
        if (w < 2) {
          NearChainNeighbours(images, w == 0, w == 0 ? 1 : -1, star.ids, w, star.witnesses);
        } else {
          FarthestVertices(lines, hull, offsets, turns[w - 2], w, star.witnesses);
        }
      },
      1);
  return star;
}

}  // namespace bestcircle::fast
