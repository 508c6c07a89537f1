#include "fast_search_layers.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bestcircle::fast {
namespace {

double Cross(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// A closed chain around the given positions (sorted by X, then Y): the convex
// hull as the monotone chain finds it in double precision. Its exactness does
// not matter: the depth test below only relies on it being a closed chain of
// the positions.
std::vector<std::int32_t> Hull(const Positions& positions,
                               const std::vector<std::int32_t>& sorted) {
  const auto x = [&](std::int32_t q) { return positions.x[static_cast<std::size_t>(q)]; };
  const auto y = [&](std::int32_t q) { return positions.y[static_cast<std::size_t>(q)]; };
  std::vector<std::int32_t> chain(2 * sorted.size() + 1);
  std::size_t h = 0;
  const auto turn = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    return Cross(x(a), y(a), x(b), y(b), x(c), y(c));
  };
  for (const std::int32_t q : sorted) {
    while (h >= 2 && !(turn(chain[h - 2], chain[h - 1], q) > 0)) --h;
    chain[h++] = q;
  }
  const std::size_t lower = h + 1;
  for (std::size_t t = sorted.size() - 1; t-- > 0;) {
    const std::int32_t q = sorted[t];
    while (h >= lower && !(turn(chain[h - 2], chain[h - 1], q) > 0)) --h;
    chain[h++] = q;
  }
  chain.resize(h > 1 ? h - 1 : h);
  return chain;
}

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
    const double ax = positions.x[a], ay = positions.y[a];
    const double ex = positions.x[b] - ax, ey = positions.y[b] - ay;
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

// Candidates at one margin: every position not certified deeper than `beyond`.
std::vector<char> Candidates(const Positions& positions, const std::vector<std::int32_t>& sorted,
                             double margin, std::int64_t beyond) {
  std::vector<char> candidate(positions.size(), 1);
  std::vector<std::int32_t> remaining = sorted;
  std::int64_t depth = 0;  // points beyond, in any direction, for the remaining ones
  std::vector<char> deep;
  while (!remaining.empty() && depth <= beyond) {
    const auto chain = Hull(positions, remaining);
    const auto edges = Edges(positions, chain, margin);
    std::int32_t least = positions.multiplicity[static_cast<std::size_t>(chain.front())];
    for (const std::int32_t q : chain) {
      least = std::min(least, positions.multiplicity[static_cast<std::size_t>(q)]);
    }
    deep.assign(remaining.size(), 0);
    tbb::parallel_for(std::size_t{0}, remaining.size(), [&](std::size_t t) {
      const auto q = static_cast<std::size_t>(remaining[t]);
      deep[t] = Deep(edges, positions.x[q], positions.y[q]) ? 1 : 0;
    });
    std::vector<std::int32_t> inner;
    for (std::size_t t = 0; t < remaining.size(); ++t) {
      if (deep[t]) inner.push_back(remaining[t]);
    }
    if (inner.size() == remaining.size()) break;  // no progress: keep all
    remaining.swap(inner);
    depth += least;
  }
  if (depth > beyond) {
    for (const std::int32_t q : remaining) candidate[static_cast<std::size_t>(q)] = 0;
  }
  return candidate;
}

}  // namespace

CandidateLevels::CandidateLevels(const Positions& positions, double base_margin,
                                 std::int64_t beyond)
    : mask_(positions.size(), 0), all_(kLevels, true), counts_(kLevels, positions.size()) {
  std::vector<std::int32_t> sorted(positions.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  std::sort(sorted.begin(), sorted.end(), [&](std::int32_t a, std::int32_t b) {
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (positions.x[ua] != positions.x[ub]) return positions.x[ua] < positions.x[ub];
    return positions.y[ua] < positions.y[ub];
  });
  double margin = base_margin;
  bool everything = false;
  for (int level = 0; level < kLevels; ++level, margin *= 8) {
    margins_.push_back(margin);
    // Allowing every position is always safe; once a margin allows them all,
    // the larger ones need not be computed.
    const auto candidate = everything ? std::vector<char>(positions.size(), 1)
                                      : Candidates(positions, sorted, margin, beyond);
    std::size_t count = 0;
    for (std::size_t q = 0; q < positions.size(); ++q) {
      if (candidate[q]) {
        mask_[q] = static_cast<std::uint8_t>(mask_[q] | (1u << level));
        ++count;
      }
    }
    counts_[static_cast<std::size_t>(level)] = count;
    all_[static_cast<std::size_t>(level)] = count == positions.size();
    everything = count == positions.size();
  }
}

int CandidateLevels::LevelFor(double margin) const {
  for (int level = 0; level < kLevels; ++level) {
    if (margins_[static_cast<std::size_t>(level)] >= margin) return level;
  }
  return -1;
}

}  // namespace bestcircle::fast
