#include "fast/positions.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>

#include "fast/box.h"
#include "fast/parallel_loop.h"
#include "fast/radix_sort.h"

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

// Runs body(t) for every t in [0, n) on the workers, and again on the calling
// thread if they fail part way (a worker that cannot start): for loops that
// read nothing any step of theirs writes.
template <class Body>
void ParallelLoopOrAlone(std::size_t n, Body&& body) {
  try {
    ParallelLoop(n, body);
  } catch (const std::exception&) {
    for (std::size_t t = 0; t < n; ++t) body(t);
  }
}

// Puts the points into the order `order` gives, the t-th being points[order[t]],
// in their own storage and half as much again: sorting them in place by the
// order's key took twice as long as all the rest of the grouping. The front
// half of the order is set aside; the points the back half takes move to the
// front, in index order, and are gathered from there into the back, which
// then holds nothing left to read; the front half comes back last. Whatever
// fails part way, such as a worker that cannot start, is redone on the
// calling thread, so the points end in the same order.
void ArrangeInOrder(std::vector<TRealPoint>& points, const FillLater<std::int32_t>& order) {
  const std::size_t n = points.size();
  // The front half is no smaller than the back, so that the gather into the
  // back reads only slots below h.
  const std::size_t h = n - n / 2;
  const auto from = [&](std::size_t t) { return static_cast<std::size_t>(order[t]); };
  FillLater<TRealPoint> front(h);
  ParallelLoopOrAlone(h, [&](std::size_t t) { front[t] = points[from(t)]; });
  // The indices the back half takes, a bit each, and how many come before
  // each word of them.
  const std::size_t words = (n + 63) / 64;
  std::vector<std::uint64_t> back(words, 0);
  ParallelLoopOrAlone(n - h, [&](std::size_t s) {
    const std::size_t index = from(h + s);
    std::atomic_ref<std::uint64_t>(back[index / 64])
        .fetch_or(std::uint64_t{1} << (index % 64), std::memory_order_relaxed);
  });
  std::vector<std::size_t> before(words + 1, 0);
  for (std::size_t w = 0; w < words; ++w) {
    before[w + 1] = before[w] + static_cast<std::size_t>(std::popcount(back[w]));
  }
  // To the front, in index order: no point is written before it is read.
  std::size_t slot = 0;
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = back[w]; bits != 0; bits &= bits - 1) {
      points[slot++] = points[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
    }
  }
  ParallelLoopOrAlone(n - h, [&](std::size_t s) {
    const std::size_t index = from(h + s);
    const std::uint64_t below = back[index / 64] & ((std::uint64_t{1} << (index % 64)) - 1);
    points[h + s] = points[before[index / 64] + static_cast<std::size_t>(std::popcount(below))];
  });
  ParallelLoopOrAlone(h, [&](std::size_t t) { points[t] = front[t]; });
}

}  // namespace

Positions GroupPositions(std::vector<TRealPoint>&& points) {
  // Read in place: a failure before distinct points are put in order leaves
  // them as they were, and from then on the loops stand in for a worker that
  // cannot start on this thread, so the search never starts again on points
  // half moved.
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
  {
    // `far` is never negative, so its bits are in its order; keys start in
    // index order, which the sort keeps among equal ones.
    FillLater<Key> scratch(n);
    RadixSort(std::span<Key>(keys), std::span<Key>(scratch),
              [](const Key& key) { return ~std::bit_cast<std::uint32_t>(key.far); });
  }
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
  // Runs, counts and starts are found in stretches of this many points.
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  // Equal positions have equal keys, so only runs can hold copies: where no
  // run does, the positions need not be counted.
  std::atomic<bool> copies{false};
  ParallelLoop(
      (n + kStretch - 1) / kStretch,
      [&](std::size_t piece) {
        std::vector<Full> run;
        // The runs that start in this stretch, wherever they end.
        for (std::size_t t = piece * kStretch; t < std::min(n, (piece + 1) * kStretch);) {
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
            for (std::size_t u = 1; u < run.size(); ++u) {
              if (run[u].x_bits == run[u - 1].x_bits && run[u].y_bits == run[u - 1].y_bits) {
                copies.store(true, std::memory_order_relaxed);
              }
            }
          }
          t = end;
        }
      },
      1);
  out.index_list.resize(n);
  ParallelLoop(n, [&](std::size_t t) { out.index_list[t] = keys[t].index; });
  FillLater<Key>().swap(keys);

  if (!copies.load()) {
    // Every position once: the t-th position is the t-th point of the order.
    ArrangeInOrder(input, out.index_list);
    out.position_of.resize(n);
    ParallelLoopOrAlone(n, [&](std::size_t t) {
      out.position_of[static_cast<std::size_t>(out.index_list[t])] = static_cast<std::int32_t>(t);
    });
    out.xy = std::move(input);
    return out;
  }

  const auto point_at = [&](std::size_t t) -> const TRealPoint& {
    return input[static_cast<std::size_t>(out.index_list[t])];
  };
  const auto starts_run = [&](std::size_t t) {
    return t == 0 || !SamePosition(point_at(t - 1), point_at(t));
  };
  // Runs of equal positions, counted in stretches; their starts are then
  // written from each stretch's offset.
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
  out.position_of.resize(n);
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
