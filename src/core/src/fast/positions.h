#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bestcircle/point.h"
#include "fast/uninitialized.h"

namespace bestcircle::fast {

// The input grouped by position: points with bitwise equal coordinates share
// one position. Every index triple has the same circle and the same count as
// any other index triple realising the same ordered position triple, so the
// search works on positions and maps back to indices only for the tie order.
struct Positions {
  // Per index: its position and the previous index at the same position (-1
  // for the first occurrence).
  FillLater<std::int32_t> position_of;
  FillLater<std::int32_t> previous;
  // Per position, ordered so that far-out positions come first (they are the
  // likeliest to lie outside a candidate circle, which ends a count early).
  FillLater<double> x;
  FillLater<double> y;
  FillLater<std::int32_t> multiplicity;
  // The indices of each position in increasing order: those of position q are
  // index_list[index_start[q] .. index_start[q + 1]).
  FillLater<std::int32_t> index_start;
  FillLater<std::int32_t> index_list;

  std::size_t size() const { return x.size(); }

  // The first index of position q after index `after`, or -1 if none.
  std::int32_t FirstIndexAfter(std::int32_t q, std::int32_t after) const;
};

Positions GroupPositions(std::span<const TRealPoint> points);

}  // namespace bestcircle::fast
