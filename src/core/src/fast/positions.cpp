#include "fast/positions.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "fast/box.h"
#include "fast/parallel_loop.h"

namespace bestcircle::fast {
namespace {

// A point with the key that orders the positions: far-out first, then by the
// coordinates' bits (so that equal positions are adjacent), then by index.
struct Keyed {
  double far;
  std::uint64_t x_bits;
  std::uint64_t y_bits;
  std::int32_t index;
};

bool SamePosition(const Keyed& a, const Keyed& b) {
  return a.x_bits == b.x_bits && a.y_bits == b.y_bits;
}

Box BoxOf(std::span<const TRealPoint> points) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, points.size(), 4096), Box{},
      [&](const tbb::blocked_range<std::size_t>& r, Box box) {
        for (std::size_t t = r.begin(); t != r.end(); ++t) box.Add(points[t].X, points[t].Y);
        return box;
      },
      [](Box a, const Box& b) {
        a.Join(b);
        return a;
      });
}

}  // namespace

Positions GroupPositions(std::span<const TRealPoint> points) {
  const std::size_t n = points.size();
  Positions out;
  if (n == 0) return out;
  const Box box = BoxOf(points);
  const double cx = box.lox / 2 + box.hix / 2, cy = box.loy / 2 + box.hiy / 2;
  FillLater<Keyed> keyed(n);
  ParallelLoop(n, [&](std::size_t t) {
    const TRealPoint& p = points[t];
    // Only an ordering heuristic; scaled so that huge coordinates stay finite.
    const double far = std::fabs(p.X / 4 - cx / 4) + std::fabs(p.Y / 4 - cy / 4);
    keyed[t] = {std::isnan(far) ? 0.0 : far, std::bit_cast<std::uint64_t>(p.X),
                std::bit_cast<std::uint64_t>(p.Y), static_cast<std::int32_t>(t)};
  });
  tbb::parallel_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.far != b.far) return a.far > b.far;
    if (a.x_bits != b.x_bits) return a.x_bits < b.x_bits;
    if (a.y_bits != b.y_bits) return a.y_bits < b.y_bits;
    return a.index < b.index;
  });

  // Each run of equal positions is one position, its indices in increasing
  // order: index_list is the sorted indices, index_start the runs' starts,
  // found in stretches: counted, then written from each stretch's offset.
  const auto starts_run = [&](std::size_t t) {
    return t == 0 || !SamePosition(keyed[t - 1], keyed[t]);
  };
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  const std::size_t stretches = (n + kStretch - 1) / kStretch;
  std::vector<std::size_t> offset(stretches + 1, 0);
  ParallelLoop(
      stretches,
      [&](std::size_t s) {
        for (std::size_t t = s * kStretch; t < std::min(n, (s + 1) * kStretch); ++t) {
          offset[s + 1] += starts_run(t) ? 1u : 0u;
        }
      },
      1);
  for (std::size_t s = 0; s < stretches; ++s) offset[s + 1] += offset[s];
  const std::size_t m = offset[stretches];
  out.index_start.resize(m + 1);
  ParallelLoop(
      stretches,
      [&](std::size_t s) {
        std::size_t q = offset[s];
        for (std::size_t t = s * kStretch; t < std::min(n, (s + 1) * kStretch); ++t) {
          if (starts_run(t)) out.index_start[q++] = static_cast<std::int32_t>(t);
        }
      },
      1);
  out.index_start[m] = static_cast<std::int32_t>(n);
  out.x.resize(m);
  out.y.resize(m);
  out.multiplicity.resize(m);
  out.index_list.resize(n);
  out.position_of.resize(n);
  out.previous.resize(n);
  ParallelLoop(m, [&](std::size_t q) {
    const auto begin = static_cast<std::size_t>(out.index_start[q]);
    const auto end = static_cast<std::size_t>(out.index_start[q + 1]);
    out.x[q] = std::bit_cast<double>(keyed[begin].x_bits);
    out.y[q] = std::bit_cast<double>(keyed[begin].y_bits);
    out.multiplicity[q] = static_cast<std::int32_t>(end - begin);
    for (std::size_t t = begin; t < end; ++t) {
      const auto index = static_cast<std::size_t>(keyed[t].index);
      out.index_list[t] = keyed[t].index;
      out.position_of[index] = static_cast<std::int32_t>(q);
      out.previous[index] = t == begin ? -1 : keyed[t - 1].index;
    }
  });
  return out;
}

std::int32_t Positions::FirstIndexAfter(std::int32_t q, std::int32_t after) const {
  const auto begin = index_list.begin() + index_start[static_cast<std::size_t>(q)];
  const auto end = index_list.begin() + index_start[static_cast<std::size_t>(q) + 1];
  const auto it = std::upper_bound(begin, end, after);
  return it == end ? -1 : *it;
}

}  // namespace bestcircle::fast
