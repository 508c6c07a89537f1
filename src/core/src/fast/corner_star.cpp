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
  // The images under inversion about a, in units of the span: the walks
  // below read them in order, where the positions by id would be read all
  // over memory.
  FillLater<Image> images(m - 1);
  const double unit = 1 / span;
  ParallelLoop(m - 1, [&](std::size_t t) {
    const TRealPoint& w = positions.xy[static_cast<std::size_t>(star.ids[t])];
    const double ux = (w.X - p.X) * unit, uy = (w.Y - p.Y) * unit;
    const double u2 = ux * ux + uy * uy;
    images[t] = {ux / u2, uy / u2};
  });
  star.witnesses.resize(m - 1);
  // Left of the line from a to an entry lie the entries after it, within a
  // half-turn; walking back from the last, the near chain turns
  // counter-clockwise. Each walk fills its own witness of every entry.
  ParallelLoop(
      2,
      [&](std::size_t w) {
        NearChainNeighbours(images, w == 0, w == 0 ? 1 : -1, star.ids, w, star.witnesses);
      },
      1);
  return star;
}

}  // namespace bestcircle::fast
