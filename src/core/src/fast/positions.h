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
//
// Most sets hold every position once. Then position q is simply the point of
// index q, and the positions keep nothing but the points themselves and a
// short list of far-out ones. The maps between indices and positions are
// kept only where some position holds more than one point; the positions are
// then ordered far-out first.
struct Positions {
  // Per position.
  std::vector<TRealPoint> xy;
  // The farthest-out positions, farthest first: they are the likeliest to lie
  // outside a candidate circle, so counts and screens try them first.
  std::vector<std::int32_t> far_first;
  // Only where some position holds several points; empty otherwise. Per
  // index: its position, and the previous index at the same position (-1 for
  // the first occurrence). The indices grouped by position, increasing within
  // each: those of position q are index_list[index_start[q] ..
  // index_start[q + 1]). Per position: how many points it holds.
  FillLater<std::int32_t> position_of;
  FillLater<std::int32_t> previous;
  FillLater<std::int32_t> index_list;
  FillLater<std::int32_t> index_start;
  FillLater<std::int32_t> multiplicity;

  std::size_t size() const { return xy.size(); }
  // Whether every position holds exactly one point.
  bool Distinct() const { return position_of.empty(); }
  std::size_t point_count() const { return Distinct() ? xy.size() : position_of.size(); }

  std::int32_t PositionOf(std::int32_t t) const {
    return Distinct() ? t : position_of[static_cast<std::size_t>(t)];
  }
  std::int32_t Multiplicity(std::size_t q) const { return Distinct() ? 1 : multiplicity[q]; }
  std::int32_t Previous(std::int32_t t) const {
    return Distinct() ? -1 : previous[static_cast<std::size_t>(t)];
  }
  // The first index of position q, and the first after index `after` (-1 if
  // none).
  std::int32_t FirstIndex(std::int32_t q) const {
    return Distinct()
               ? q
               : index_list[static_cast<std::size_t>(index_start[static_cast<std::size_t>(q)])];
  }
  std::int32_t FirstIndexAfter(std::int32_t q, std::int32_t after) const;
};

// Groups the points. Where every position holds one point they become the
// positions as they are: no copy of them is made. On a failure the points
// are left as they were.
Positions GroupPositions(std::vector<TRealPoint>&& points);
Positions GroupPositions(std::span<const TRealPoint> points);

}  // namespace bestcircle::fast
