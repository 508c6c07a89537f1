#include "fast/layers.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

#include "fast/box.h"
#include "fast/hull_chain.h"
#include "fast/parallel_loop.h"
#include "fast/row_interior.h"
#include "fast/stop_check.h"

namespace bestcircle::fast {
namespace {

// One directed edge of the chain, with the margin already scaled by a bound on
// its length (the sum of the absolute coordinate differences).
struct Edge {
  double ax, ay, ex, ey, threshold;
};

std::vector<Edge> Edges(const Positions& positions, const std::vector<std::int32_t>& chain,
                        double margin) {
  std::vector<Edge> edges;
  if (chain.size() < 3) return edges;
  for (std::size_t e = 0; e < chain.size(); ++e) {
    const auto a = static_cast<std::size_t>(chain[e]);
    const auto b = static_cast<std::size_t>(chain[e + 1 == chain.size() ? 0 : e + 1]);
    const double ax = positions.xy[a].X, ay = positions.xy[a].Y;
    const double ex = positions.xy[b].X - ax, ey = positions.xy[b].Y - ay;
    const double length = (std::fabs(ex) + std::fabs(ey)) * (1 + 0x1p-50);
    edges.push_back({ax, ay, ex, ey, margin * length * (1 + 0x1p-50)});
  }
  return edges;
}

// Whether p lies strictly to the left of every edge of the closed chain, by
// more than the margin. Then the disc of that radius around p lies inside the
// chain's winding region, hence in the hull of its vertices, and any closed
// half-plane through a point of that disc holds a vertex. The cross product is
// exact to within 2^-50 of |terms| (three roundings of differences, two of
// products, one of the difference).
bool Deep(const std::vector<Edge>& edges, double px, double py) {
  if (edges.empty()) return false;
  for (const Edge& e : edges) {
    const double t1 = e.ex * (py - e.ay), t2 = e.ey * (px - e.ax);
    const double slack = 0x1p-49 * (std::fabs(t1) + std::fabs(t2));
    if (!(t1 - t2 - slack > e.threshold)) return false;
  }
  return true;
}

// The first layers of a subset of the positions (those nearest the outside,
// by a cheap estimate; all of them for small sets), peeled once: each layer is
// the chain of the positions left by the layers before it. Any disjoint
// vertex sets serve the depth test, so which subset is peeled only affects
// how many positions are ruled out, never whether ruling them out is right.
struct Layers {
  std::vector<std::vector<std::int32_t>> chains;
  std::vector<char> vertex;  // per position: a vertex of some chain
  bool enough = false;       // more than `beyond` points beyond, with all chains
};

constexpr std::size_t kPeelAll = std::size_t{1} << 16;
constexpr int kDirections = 32;
constexpr std::size_t kMaxEdges = std::size_t{1} << 14;
// Extreme positions in each direction that the outer subset's polygon leaves
// out: more wild points than this only cost speed.
constexpr std::size_t kSkipped = 7;

// Puts v among the largest values so far, kept largest first.
template <std::size_t N>
void Insert(std::array<double, N>& tops, double v) {
  if (!(v > tops[N - 1])) return;
  std::size_t at = N - 1;
  for (; at > 0 && tops[at - 1] < v; --at) tops[at] = tops[at - 1];
  tops[at] = v;
}

// A position of the outer subset and its depth inside the polygon (0 where
// the whole set is peeled).
struct Outer {
  float depth;
  std::int32_t q;
};

// About kPeelAll positions, or a sixteenth of the set if more, that lie least
// deep inside the polygon of the extreme positions in kDirections directions.
// Only a choice of which positions to peel: rounding here does not matter.
std::vector<Outer> OuterSubset(const Positions& positions) {
  const std::size_t m = positions.size();
  if (m <= kPeelAll) {
    std::vector<Outer> all(m);
    for (std::size_t q = 0; q < m; ++q) all[q] = {0, static_cast<std::int32_t>(q)};
    return all;
  }
  std::array<double, kDirections> cx{}, cy{}, top{};
  for (int d = 0; d < kDirections; ++d) {
    const double angle = 2 * 3.14159265358979323846 * d / kDirections;
    cx[static_cast<std::size_t>(d)] = std::cos(angle);
    cy[static_cast<std::size_t>(d)] = std::sin(angle);
  }
  // In each direction, the kSkipped + 1 largest projections, largest first:
  // the polygon is that of the kSkipped + 1-th, so that a few far outliers
  // do not make every other position look equally deep. Outliers then have a
  // negative depth and are kept first.
  using Tops = std::array<std::array<double, kSkipped + 1>, kDirections>;
  Tops lowest{};
  for (auto& tops : lowest) tops.fill(-std::numeric_limits<double>::infinity());
  const Tops tops = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, m), lowest,
      [&](const tbb::blocked_range<std::size_t>& r, Tops acc) {
        for (std::size_t q = r.begin(); q != r.end(); ++q) {
          for (std::size_t d = 0; d < kDirections; ++d) {
            Insert(acc[d], cx[d] * positions.xy[q].X + cy[d] * positions.xy[q].Y);
          }
        }
        return acc;
      },
      [](Tops a, const Tops& b) {
        for (std::size_t d = 0; d < kDirections; ++d) {
          for (const double v : b[d]) Insert(a[d], v);
        }
        return a;
      });
  for (std::size_t d = 0; d < kDirections; ++d) top[d] = tops[d][kSkipped];
  const auto depth_of = [&](std::size_t q) {
    double depth = std::numeric_limits<double>::infinity();
    for (std::size_t d = 0; d < kDirections; ++d) {
      depth = std::min(depth, top[d] - (cx[d] * positions.xy[q].X + cy[d] * positions.xy[q].Y));
    }
    return std::isnan(depth) ? -std::numeric_limits<float>::infinity() : static_cast<float>(depth);
  };
  const std::size_t keep = std::max(kPeelAll, m / 16);
  FillLater<float> depths(m);
  ParallelLoop(m, [&](std::size_t q) { depths[q] = depth_of(q); });
  // About the keep-th smallest depth, from an even sample of the positions.
  constexpr std::size_t kSample = std::size_t{1} << 14;
  const std::size_t stride = m / kSample;
  std::vector<float> sample(kSample);
  for (std::size_t t = 0; t < kSample; ++t) sample[t] = depths[t * stride];
  const auto nth =
      sample.begin() + static_cast<std::ptrdiff_t>(std::min(keep / stride, kSample - 1));
  std::nth_element(sample.begin(), nth, sample.end());
  const float bound = *nth;
  // Every position below it, then those at it, smaller ids first.
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  struct Found {
    std::vector<std::int32_t> below, at;
  };
  std::vector<Found> found((m + kStretch - 1) / kStretch);
  ParallelLoop(
      found.size(),
      [&](std::size_t piece) {
        for (std::size_t q = piece * kStretch; q < std::min(m, (piece + 1) * kStretch); ++q) {
          if (depths[q] < bound) found[piece].below.push_back(static_cast<std::int32_t>(q));
          if (depths[q] == bound) found[piece].at.push_back(static_cast<std::int32_t>(q));
        }
      },
      1);
  std::vector<Outer> ids;
  for (const Found& piece : found) {
    for (const std::int32_t q : piece.below)
      ids.push_back({depths[static_cast<std::size_t>(q)], q});
  }
  for (const Found& piece : found) {
    for (const std::int32_t q : piece.at) {
      if (ids.size() < keep) ids.push_back({bound, q});
    }
  }
  return ids;
}

// The layers of the positions `outer` lists, peeled while the points beyond
// are not more than `beyond`.
Layers PeelSubset(const Positions& positions, std::span<const Outer> outer, std::int64_t beyond) {
  Layers layers;
  layers.vertex.assign(positions.size(), 0);
  // Sorted by X, then Y, with the coordinates beside each id: the hulls then
  // read them in order, not all over the positions.
  std::vector<Placed> remaining(outer.size());
  ParallelLoop(outer.size(), [&](std::size_t t) {
    const auto q = static_cast<std::size_t>(outer[t].q);
    remaining[t] = {positions.xy[q].X, positions.xy[q].Y, outer[t].q};
  });
  SortPlaced(remaining);
  std::int64_t depth = 0;  // points beyond, in any direction, with the chains so far
  std::size_t edges = 0;
  while (depth <= beyond && remaining.size() >= 3) {
    auto chain = HullChain(remaining);
    // Too many edges would make the depth tests dearer than what they save;
    // ruling nothing out is always right.
    edges += chain.size();
    if (chain.size() < 3 || edges > kMaxEdges) break;
    std::int32_t least = positions.Multiplicity(static_cast<std::size_t>(chain.front()));
    for (const std::int32_t q : chain) {
      least = std::min(least, positions.Multiplicity(static_cast<std::size_t>(q)));
      layers.vertex[static_cast<std::size_t>(q)] = 1;
    }
    std::erase_if(remaining, [&](const Placed& p) {
      return layers.vertex[static_cast<std::size_t>(p.q)] != 0;
    });
    layers.chains.push_back(std::move(chain));
    depth += least;
  }
  layers.enough = depth > beyond;
  return layers;
}

// A few layers lie in the outermost few thousand positions of a large set
// (uniform points, a cluster and far outliers): those are peeled first, and
// the whole outer subset only where they do not give enough points beyond.
constexpr std::size_t kFirstPeel = std::size_t{1} << 13;
constexpr std::size_t kFewLayers = 4;

Layers Peel(const Positions& positions, std::int64_t beyond) {
  std::vector<Outer> outer = OuterSubset(positions);
  if (positions.size() > kPeelAll && outer.size() > kFirstPeel) {
    const auto first = outer.begin() + static_cast<std::ptrdiff_t>(kFirstPeel);
    std::nth_element(outer.begin(), first, outer.end(), [](const Outer& a, const Outer& b) {
      return a.depth < b.depth || (a.depth == b.depth && a.q < b.q);
    });
    Layers layers = PeelSubset(positions, std::span(outer).first(kFirstPeel), beyond);
    if (layers.enough && layers.chains.size() <= kFewLayers) return layers;
  }
  return PeelSubset(positions, outer, beyond);
}

// Most positions lie far inside every chain: a box about the middle of the
// innermost chain whose corners pass `deep` spares them the edge tests. Deep
// certifies, for each edge, an exact inequality that is affine in the point;
// when it holds at the four corners of a box, it holds all over the box. A
// few sizes are tried, largest first; none may pass, and the box is empty.
template <class Deep>
Box InnerBox(const Positions& positions, const std::vector<std::int32_t>& chain, Deep&& deep) {
  Box around;
  for (const std::int32_t q : chain) {
    around.Add(positions.xy[static_cast<std::size_t>(q)].X,
               positions.xy[static_cast<std::size_t>(q)].Y);
  }
  const double cx = around.lox / 2 + around.hix / 2, cy = around.loy / 2 + around.hiy / 2;
  const double wx = around.hix / 2 - around.lox / 2, wy = around.hiy / 2 - around.loy / 2;
  for (const double share : {0.95, 0.85, 0.7, 0.5}) {
    const Box box{cx - share * wx, cx + share * wx, cy - share * wy, cy + share * wy};
    if (!(box.lox <= box.hix && box.loy <= box.hiy)) break;
    if (deep(box.lox, box.loy) && deep(box.lox, box.hiy) && deep(box.hix, box.loy) &&
        deep(box.hix, box.hiy)) {
      return box;
    }
  }
  return {};
}

// How many positions each level allows.
std::array<std::size_t, CandidateLevels::kLevels> CountAllowed(
    const std::vector<std::uint8_t>& mask) {
  using Counts = std::array<std::size_t, CandidateLevels::kLevels>;
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, mask.size(), 1 << 16), Counts{},
      [&](const tbb::blocked_range<std::size_t>& range, Counts acc) {
        for (std::size_t q = range.begin(); q != range.end(); ++q) {
          for (std::size_t level = 0; level < acc.size(); ++level) {
            acc[level] += (static_cast<unsigned>(mask[q]) >> level) & 1u;
          }
        }
        return acc;
      },
      [](Counts a, const Counts& b) {
        for (std::size_t level = 0; level < a.size(); ++level) a[level] += b[level];
        return a;
      });
}

}  // namespace

// A position is left out at a margin when it is no chain vertex and lies
// deeper than the margin inside every chain: then, in every direction, each
// chain has a vertex at the margin or farther beyond the line through it, and
// the chains are disjoint, so more than `beyond` points lie there. The depth
// test is monotone in the margin (the thresholds are rounded products of the
// margin), so each position is tested from the largest margin down and is
// left out at every margin below the largest one it passes.
CandidateLevels::CandidateLevels(const Positions& positions, double base_margin,
                                 std::int64_t beyond, const SetFacts* set)
    : mask_(positions.size(), static_cast<std::uint8_t>((1u << kLevels) - 1)),
      all_(kLevels, true),
      counts_(kLevels, positions.size()) {
  double margin = base_margin;
  for (int level = 0; level < kLevels; ++level, margin *= 8) margins_.push_back(margin);
  const Layers layers = Peel(positions, beyond);
  if (!layers.chains.empty()) outer_chain_ = layers.chains.front();
  if (!layers.enough) return;
  std::vector<std::vector<std::vector<Edge>>> edges(kLevels);
  for (int level = 0; level < kLevels; ++level) {
    for (const auto& chain : layers.chains) {
      edges[static_cast<std::size_t>(level)].push_back(
          Edges(positions, chain, margins_[static_cast<std::size_t>(level)]));
    }
  }
  const auto deep_at = [&](int level, double px, double py) {
    for (const auto& chain_edges : edges[static_cast<std::size_t>(level)]) {
      if (!Deep(chain_edges, px, py)) return false;
    }
    return true;
  };
  const auto deep_widest = [&](double px, double py) { return deep_at(kLevels - 1, px, py); };
  const Box inner =
      layers.chains.empty() ? Box{} : InnerBox(positions, layers.chains.back(), deep_widest);
  const std::stop_token* const stop = CurrentStop();
  tbb::parallel_for(std::size_t{0}, positions.size(), [&](std::size_t q) {
    const StopScope scope(stop);
    if (layers.vertex[q]) return;
    const double px = positions.xy[q].X, py = positions.xy[q].Y;
    if (inner.Holds(px, py)) {
      mask_[q] = 0;  // deep at the widest margin, so at every one
      return;
    }
    for (int level = kLevels - 1; level >= 0; --level) {
      if (deep_at(level, px, py)) {
        // Allowed only above this level.
        mask_[q] = static_cast<std::uint8_t>(((1u << kLevels) - 1) & ~((2u << level) - 1));
        return;
      }
    }
  });
  std::array<std::size_t, kLevels> counts = CountAllowed(mask_);
  // Where the depths rule nothing out at the smallest margin (points on a
  // few lines), the pass of the axis lines beats those a ladder would leave.
  // The rows count the positions of the largest level that allows at most an
  // eighth of them: where wide margins allow nearly every position (a cluster
  // with far outliers), sorting them all by line costs more than the few on
  // one line save.
  if (set != nullptr && counts[0] < positions.size()) {
    int top = -1;
    for (int level = 0; level < kLevels; ++level) {
      if (8 * counts[static_cast<std::size_t>(level)] <= positions.size()) top = level;
    }
    if (top >= 0) {
      RuleOutRowInteriors(positions, *set, beyond, margins_, static_cast<std::uint8_t>(1u << top),
                          mask_);
      counts = CountAllowed(mask_);
    }
  }
  for (std::size_t level = 0; level < counts.size(); ++level) {
    counts_[level] = counts[level];
    all_[level] = counts[level] == positions.size();
  }
}

int CandidateLevels::LevelFor(double margin) const {
  for (int level = 0; level < kLevels; ++level) {
    if (margins_[static_cast<std::size_t>(level)] >= margin) return level;
  }
  return -1;
}

}  // namespace bestcircle::fast
