#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bestcircle/point.h"

namespace bestcircle::fast {

// The input grouped by position: points with bitwise equal coordinates share
// one position. Every index triple has the same circle and the same count as
// any other index triple realising the same ordered position triple, so the
// search works on positions and maps back to indices only for the tie order.
struct Positions {
  // Per index: its position and the previous index at the same position (-1
  // for the first occurrence).
  std::vector<std::int32_t> position_of;
  std::vector<std::int32_t> previous;
  // Per position, ordered so that far-out positions come first (they are the
  // likeliest to lie outside a candidate circle, which ends a count early).
  std::vector<double> x;
  std::vector<double> y;
  std::vector<std::int32_t> multiplicity;

  std::size_t size() const { return x.size(); }
};

Positions GroupPositions(std::span<const TRealPoint> points);

}  // namespace bestcircle::fast
