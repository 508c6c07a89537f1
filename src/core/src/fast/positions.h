#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "bestcircle/point.h"
#include "fast/stop_check.h"
#include "fast/uninitialized.h"

namespace bestcircle::fast {

// The input grouped by position: points with bitwise equal coordinates share
// one position. Every index triple has the same circle and the same count as
// any other index triple realising the same ordered position triple, so the
// search works on positions and maps back to indices only for the tie order.
//
// Most sets hold every position once. Their positions are the caller's points
// themselves, put in order in their own storage, with the two maps between
// indices and positions: 24 bytes a point. The lists of copies are kept only
// where some position holds more than one point.
struct Positions {
  // Per position, ordered so that far-out positions come first (they are the
  // likeliest to lie outside a candidate circle, which ends a count early).
  std::vector<TRealPoint> xy;
  // Per index: its position.
  FillLater<std::int32_t> position_of;
  // The indices grouped by position, in increasing order within each: those
  // of position q are index_list[Start(q) .. Start(q + 1)).
  FillLater<std::int32_t> index_list;
  // Only where some position holds several points; empty otherwise. Per
  // position: where its indices start, and how many there are. Per index:
  // the previous index at the same position, -1 for the first occurrence.
  FillLater<std::int32_t> index_start;
  FillLater<std::int32_t> multiplicity;
  FillLater<std::int32_t> previous;

  std::size_t size() const { return xy.size(); }
  std::size_t point_count() const { return position_of.size(); }
  // Whether every position holds exactly one point.
  bool Distinct() const { return index_start.empty(); }

  std::int32_t PositionOf(std::int32_t t) const { return position_of[static_cast<std::size_t>(t)]; }
  const TRealPoint& PointOf(std::int32_t t) const {
    return xy[static_cast<std::size_t>(PositionOf(t))];
  }
  std::int32_t Multiplicity(std::size_t q) const { return Distinct() ? 1 : multiplicity[q]; }
  std::int32_t Previous(std::int32_t t) const {
    return Distinct() ? -1 : previous[static_cast<std::size_t>(t)];
  }
  std::size_t Start(std::size_t q) const {
    return Distinct() ? q : static_cast<std::size_t>(index_start[q]);
  }
  // The first index of position q, and the first after index `after` (-1 if
  // none).
  std::int32_t FirstIndex(std::int32_t q) const {
    return index_list[Start(static_cast<std::size_t>(q))];
  }
  std::int32_t FirstIndexAfter(std::int32_t q, std::int32_t after) const;

  // Calls third(k) for each index k after j that is the first of its
  // position after j: among `list` (indices in increasing order), or among
  // every index. Positions run far-out, not in index order, so the loops
  // fetch coordinates a few indices ahead. A pair's thirds among a million
  // points take a tenth of a second: the loops also check the search's stop.
  template <class Third>
  void ForEachFirstAfter(std::span<const std::int32_t> list, std::int32_t j, Third&& third) const {
    const std::stop_token* const stop = CurrentStop();
    const auto end = list.end();
    for (auto kt = std::upper_bound(list.begin(), end, j); kt != end; ++kt) {
      if ((end - kt) % kStepsPerStopCheck == 0) ThrowIfStopped(stop);
      if (end - kt > kFetchAhead) __builtin_prefetch(&PointOf(*(kt + kFetchAhead)));
      if (Previous(*kt) <= j) third(*kt);
    }
  }
  template <class Third>
  void ForEachFirstAfter(std::int32_t j, Third&& third) const {
    const std::stop_token* const stop = CurrentStop();
    const auto n = static_cast<std::int32_t>(point_count());
    for (std::int32_t k = j + 1; k < n; ++k) {
      if ((n - k) % kStepsPerStopCheck == 0) ThrowIfStopped(stop);
      if (n - k > kFetchAhead) __builtin_prefetch(&PointOf(k + kFetchAhead));
      if (Previous(k) <= j) third(k);
    }
  }

 private:
  static constexpr std::int32_t kFetchAhead = 16;
  static constexpr std::int32_t kStepsPerStopCheck = 8192;
};

// Groups the points. Where every position holds one point their storage
// becomes the positions' coordinates, put in order in place: no copy of them
// is made. A failure before that leaves the points as they were.
Positions GroupPositions(std::vector<TRealPoint>&& points);
Positions GroupPositions(std::span<const TRealPoint> points);

}  // namespace bestcircle::fast
