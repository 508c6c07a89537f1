#include "fast/positions.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>

#include "fast/box.h"
#include "fast/parallel_loop.h"

namespace bestcircle::fast {
namespace {

bool SamePosition(const TRealPoint& a, const TRealPoint& b) {
  return std::bit_cast<std::uint64_t>(a.X) == std::bit_cast<std::uint64_t>(b.X) &&
         std::bit_cast<std::uint64_t>(a.Y) == std::bit_cast<std::uint64_t>(b.Y);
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

Positions GroupPositions(std::vector<TRealPoint>&& points) {
  // Read in place, and taken over only at the end: a failure before that,
  // such as a worker that cannot start, leaves the points as they were.
  std::vector<TRealPoint>& input = points;
  const std::size_t n = input.size();
  Positions out;
  if (n == 0) return out;
  const Box box = BoxOf(input);
  const double cx = box.lox / 2 + box.hix / 2, cy = box.loy / 2 + box.hiy / 2;
  // Only an ordering heuristic; scaled so that huge coordinates stay finite.
  const auto far = [cx, cy](const TRealPoint& p) {
    const double f = std::fabs(p.X / 4 - cx / 4) + std::fabs(p.Y / 4 - cy / 4);
    return std::isnan(f) ? 0.0 : f;
  };
  // The order: far-out first, then by the coordinates' bits (so that equal
  // positions are adjacent), then by index. The sort moves 8 bytes a point,
  // `far` rounded to float, which keeps its order; the runs of equal keys
  // are then put in order from the points themselves, a run at a time.
  struct Key {
    float far;
    std::int32_t index;
  };
  FillLater<Key> keys(n);
  ParallelLoop(n, [&](std::size_t t) {
    keys[t] = {static_cast<float>(far(input[t])), static_cast<std::int32_t>(t)};
  });
  tbb::parallel_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.far > b.far || (a.far == b.far && a.index < b.index);
  });
  struct Full {
    double far;
    std::uint64_t x_bits, y_bits;
    std::int32_t index;
    bool operator<(const Full& o) const {
      if (far != o.far) return far > o.far;
      if (x_bits != o.x_bits) return x_bits < o.x_bits;
      if (y_bits != o.y_bits) return y_bits < o.y_bits;
      return index < o.index;
    }
  };
  constexpr std::size_t kRunStretch = std::size_t{1} << 16;
  ParallelLoop((n + kRunStretch - 1) / kRunStretch,
               [&](std::size_t piece) {
                 std::vector<Full> run;
                 // The runs that start in this stretch, wherever they end.
                 for (std::size_t t = piece * kRunStretch;
                      t < std::min(n, (piece + 1) * kRunStretch);) {
                   if (t > 0 && keys[t - 1].far == keys[t].far) {
                     ++t;
                     continue;
                   }
                   std::size_t end = t + 1;
                   while (end < n && keys[end].far == keys[t].far) ++end;
                   if (end - t > 1) {
                     run.clear();
                     for (std::size_t u = t; u < end; ++u) {
                       const TRealPoint& p = input[static_cast<std::size_t>(keys[u].index)];
                       run.push_back({far(p), std::bit_cast<std::uint64_t>(p.X),
                                      std::bit_cast<std::uint64_t>(p.Y), keys[u].index});
                     }
                     std::sort(run.begin(), run.end());
                     for (std::size_t u = t; u < end; ++u) keys[u].index = run[u - t].index;
                   }
                   t = end;
                 }
               },
               1);
  out.index_list.resize(n);
  ParallelLoop(n, [&](std::size_t t) { out.index_list[t] = keys[t].index; });
  FillLater<Key>().swap(keys);

  const auto point_at = [&](std::size_t t) -> const TRealPoint& {
    return input[static_cast<std::size_t>(out.index_list[t])];
  };
  const auto starts_run = [&](std::size_t t) {
    return t == 0 || !SamePosition(point_at(t - 1), point_at(t));
  };
  // Runs of equal positions, counted in stretches; their starts are then
  // written from each stretch's offset.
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
  out.position_of.resize(n);

  if (m == n) {
    // Every position once: the t-th position is the t-th point of the order.
    ParallelLoop(n, [&](std::size_t t) {
      out.position_of[static_cast<std::size_t>(out.index_list[t])] = static_cast<std::int32_t>(t);
    });
    // The points themselves into that order: for distinct points it is by
    // `far`, then by their bits. A sort on the workers that fails part way
    // (a worker that cannot start) is finished on this thread; the order
    // does not depend on how far it got.
    const auto before = [&](const TRealPoint& p, const TRealPoint& r) {
      const double fp = far(p), fr = far(r);
      if (fp != fr) return fp > fr;
      const auto px = std::bit_cast<std::uint64_t>(p.X), rx = std::bit_cast<std::uint64_t>(r.X);
      if (px != rx) return px < rx;
      return std::bit_cast<std::uint64_t>(p.Y) < std::bit_cast<std::uint64_t>(r.Y);
    };
    try {
      tbb::parallel_sort(input.begin(), input.end(), before);
    } catch (const std::exception&) {
      std::sort(input.begin(), input.end(), before);
    }
    out.xy = std::move(input);
    return out;
  }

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
  out.xy.resize(m);
  out.multiplicity.resize(m);
  out.previous.resize(n);
  ParallelLoop(m, [&](std::size_t q) {
    const auto begin = static_cast<std::size_t>(out.index_start[q]);
    const auto end = static_cast<std::size_t>(out.index_start[q + 1]);
    out.xy[q] = point_at(begin);
    out.multiplicity[q] = static_cast<std::int32_t>(end - begin);
    for (std::size_t t = begin; t < end; ++t) {
      const auto index = static_cast<std::size_t>(out.index_list[t]);
      out.position_of[index] = static_cast<std::int32_t>(q);
      out.previous[index] = t == begin ? -1 : out.index_list[t - 1];
    }
  });
  std::vector<TRealPoint>().swap(input);
  return out;
}

Positions GroupPositions(std::span<const TRealPoint> points) {
  return GroupPositions(std::vector<TRealPoint>(points.begin(), points.end()));
}

std::int32_t Positions::FirstIndexAfter(std::int32_t q, std::int32_t after) const {
  const auto uq = static_cast<std::size_t>(q);
  const auto begin = index_list.begin() + static_cast<std::ptrdiff_t>(Start(uq));
  const auto end = index_list.begin() + static_cast<std::ptrdiff_t>(Start(uq + 1));
  const auto it = std::upper_bound(begin, end, after);
  return it == end ? -1 : *it;
}

}  // namespace bestcircle::fast
