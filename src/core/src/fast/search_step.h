#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/count.h"
#include "fast/hull_probes.h"
#include "fast/incumbent.h"
#include "fast/positions.h"
#include "fast/screen.h"

// What every pass of the search shares: a triple is evaluated exactly, and
// offered to the incumbent if it reaches the bar.
namespace bestcircle::fast {

struct Search {
  const Positions& positions;
  const Screen& screen;
  Incumbent& incumbent;

  std::int32_t PositionOf(std::int32_t t) const { return positions.PositionOf(t); }
  const TRealPoint& Point(std::int32_t t) const { return positions.PointOf(t); }
  std::int32_t Previous(std::int32_t t) const { return positions.Previous(t); }

  // Evaluates one triple exactly and offers it if it reaches the bar.
  void Evaluate(std::int32_t i, std::int32_t j, std::int32_t k) const {
    Evaluate(i, j, k, PositionOf(k), Point(k));
  }
  // The same, with the third corner's position and coordinates at hand: the
  // passes that find third corners by position read them in sequence, where
  // looking them up by index would read memory all over the points.
  // `floor` raises the bar for a pass that only looks for counts that high.
  // Where the count may leave no point out, `probes` are tried first.
  void Evaluate(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t qk,
                const TRealPoint& p3, std::int32_t floor = 0,
                const HullProbes* probes = nullptr) const {
    const std::int32_t need = std::max(incumbent.Need(i, j, k), floor);
    const auto n = static_cast<std::int32_t>(positions.point_count());
    if (need > n - 3) return;
    const TRealPoint &p1 = Point(i), &p2 = Point(j);
    // The last few positions that ruled out a circle on this thread: nearby
    // circles tend to lose to the same points. Only speed depends on them.
    thread_local std::array<std::int32_t, 4> hints{-1, -1, -1, -1};
    thread_local std::size_t next_hint = 0;
    if (screen.CertainlyBelow(p1, p2, p3, PositionOf(i), PositionOf(j), qk, need, hints)) {
      return;
    }
    const auto circle = CircleThrough(p1, p2, p3);
    if (!circle) return;
    std::int32_t outside = -1;
    if (need == n - 3 && probes != nullptr) {
      outside = probes->Outside(*circle, {p1, p2, p3});
      if (outside >= 0) {
        hints[next_hint++ % hints.size()] = outside;
        return;
      }
    }
    const std::int32_t count =
        CountInsideAtLeast(positions, n, *circle, {p1, p2, p3}, need, &outside);
    if (count >= need) {
      incumbent.Offer({i, j, k, count, *circle});
    } else if (outside >= 0) {
      hints[next_hint++ % hints.size()] = outside;
    }
  }
};

inline std::vector<std::int32_t> FirstOccurrences(const Positions& positions,
                                                  const std::vector<std::int32_t>& indices) {
  std::vector<std::int32_t> out;
  for (const std::int32_t t : indices) {
    if (positions.Previous(t) < 0) out.push_back(t);
  }
  return out;
}

// Whether the first two corners share a position: then ax = ay = 0, so D = 0
// exactly and no triple of the pair has a circle.
inline bool OnePosition(const Search& search, std::int32_t i, std::int32_t j) {
  return search.PositionOf(i) == search.PositionOf(j);
}

}  // namespace bestcircle::fast
