#pragma once

#include <span>
#include <utility>
#include <vector>

#include "fast/positions.h"

// The lines through a point that nearly support a set of vertices: at most
// one vertex lies more than `reach` beyond them on one side. A circle through
// two corners whose radius is far larger than the set hugs the line through
// them over the whole set, so every position but the third corner lies on one
// side of that line or within the margin and the circle's bulge beyond it.
namespace bestcircle::fast {

class SupportingLines {
 public:
  // `vertices`: a hull chain, in order.
  SupportingLines(std::span<const TRealPoint> vertices, const TRealPoint& p, double reach);

  // Whether the line through p and q may be one of them: false only where
  // two vertices lie more than `reach` beyond it on each side.
  bool MayHold(const TRealPoint& q) const;

 private:
  // Whether the line through p along this angle (from atan2) may have at
  // most one vertex more than `reach` to its left.
  bool LeftMayHold(double angle) const;

  // Whether direction (dx, dy) lies in one of the open ranges, or nearly.
  bool WithinRanges(double dx, double dy) const;

  TRealPoint p_;
  // The angles, in [-pi, pi], where at most one vertex lies beyond: sorted,
  // disjoint closed intervals.
  std::vector<std::pair<double, double>> open_;
  // Each range narrower than a half-turn as its ends' directions, where
  // every range is: a direction is tested with a few products, not atan2.
  struct Range {
    double from_x, from_y, to_x, to_y;
  };
  std::vector<Range> ranges_;
};

}  // namespace bestcircle::fast
