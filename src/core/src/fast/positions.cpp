#include "fast/positions.h"

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace bestcircle::fast {
namespace {

struct Keyed {
  std::uint64_t x_bits;
  std::uint64_t y_bits;
  std::int32_t index;
};

bool SamePosition(const Keyed& a, const Keyed& b) {
  return a.x_bits == b.x_bits && a.y_bits == b.y_bits;
}

}  // namespace

Positions GroupPositions(std::span<const TRealPoint> points) {
  const std::size_t n = points.size();
  std::vector<Keyed> keyed(n);
  for (std::size_t t = 0; t < n; ++t) {
    keyed[t] = {std::bit_cast<std::uint64_t>(points[t].X),
                std::bit_cast<std::uint64_t>(points[t].Y), static_cast<std::int32_t>(t)};
  }
  tbb::parallel_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.x_bits != b.x_bits) return a.x_bits < b.x_bits;
    if (a.y_bits != b.y_bits) return a.y_bits < b.y_bits;
    return a.index < b.index;
  });

  // One entry per position: its first index and multiplicity; previous links
  // follow the index order inside each group.
  Positions out;
  out.position_of.assign(n, -1);
  out.previous.assign(n, -1);
  struct Group {
    std::int32_t first;
    std::int32_t multiplicity;
    double far;
  };
  std::vector<Group> groups;
  double cx = 0, cy = 0;
  if (n > 0) {
    double lox = points[0].X, hix = lox, loy = points[0].Y, hiy = loy;
    for (const auto& p : points) {
      lox = std::min(lox, p.X);
      hix = std::max(hix, p.X);
      loy = std::min(loy, p.Y);
      hiy = std::max(hiy, p.Y);
    }
    cx = lox / 2 + hix / 2;
    cy = loy / 2 + hiy / 2;
  }
  for (std::size_t s = 0; s < n;) {
    std::size_t e = s + 1;
    while (e < n && SamePosition(keyed[s], keyed[e])) {
      out.previous[static_cast<std::size_t>(keyed[e].index)] = keyed[e - 1].index;
      ++e;
    }
    const TRealPoint& p = points[static_cast<std::size_t>(keyed[s].index)];
    // Only an ordering heuristic; scaled so that huge coordinates stay finite.
    const double far = std::fabs(p.X / 4 - cx / 4) + std::fabs(p.Y / 4 - cy / 4);
    groups.push_back({keyed[s].index, static_cast<std::int32_t>(e - s), far});
    s = e;
  }
  tbb::parallel_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (a.far != b.far) return a.far > b.far;
    return a.first < b.first;
  });

  const std::size_t m = groups.size();
  out.x.resize(m);
  out.y.resize(m);
  out.multiplicity.resize(m);
  for (std::size_t q = 0; q < m; ++q) {
    const auto first = static_cast<std::size_t>(groups[q].first);
    out.x[q] = points[first].X;
    out.y[q] = points[first].Y;
    out.multiplicity[q] = groups[q].multiplicity;
    out.position_of[first] = static_cast<std::int32_t>(q);
  }
  for (std::size_t t = 0; t < n; ++t) {
    if (out.previous[t] >= 0) {
      // Indices of one group are linked in increasing order, so the previous
      // one already has its position.
      out.position_of[t] = out.position_of[static_cast<std::size_t>(out.previous[t])];
    }
  }
  out.index_start.assign(m + 1, 0);
  for (std::size_t q = 0; q < m; ++q) {
    out.index_start[q + 1] = out.index_start[q] + out.multiplicity[q];
  }
  out.index_list.resize(n);
  std::vector<std::int32_t> fill(out.index_start.begin(), out.index_start.end() - 1);
  for (std::size_t t = 0; t < n; ++t) {
    const auto q = static_cast<std::size_t>(out.position_of[t]);
    out.index_list[static_cast<std::size_t>(fill[q]++)] = static_cast<std::int32_t>(t);
  }
  return out;
}

std::int32_t Positions::FirstIndexAfter(std::int32_t q, std::int32_t after) const {
  const auto begin = index_list.begin() + index_start[static_cast<std::size_t>(q)];
  const auto end = index_list.begin() + index_start[static_cast<std::size_t>(q) + 1];
  const auto it = std::upper_bound(begin, end, after);
  return it == end ? -1 : *it;
}

}  // namespace bestcircle::fast
