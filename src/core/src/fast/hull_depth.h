#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fast/positions.h"

// How deep a point lies inside the hull of the positions, whichever single
// position is left out. A circle through two corners that counts every other
// point inside holds, within its pencil margin, the hull of every position but
// the third corner; so a corner deeper than that margin inside it cannot be
// one of the two.
namespace bestcircle::fast {

class HullDepth {
 public:
  // The depths are kept for hulls of at most this many vertices.
  static constexpr std::size_t kMostVertices = 64;

  // `hull` is the positions' hull chain, counter-clockwise; `span` bounds every
  // distance between two positions.
  HullDepth(const Positions& positions, const std::vector<std::int32_t>& hull, double span);

  // Whether the hull was small enough for the depths to be found.
  bool Found() const { return !lines_.empty(); }

  // A lower bound on the radius of a disc about p inside the hull of the
  // positions less any one of them, p's own among them: zero or less where
  // there may be none, and for larger hulls.
  double AtLeast(const TRealPoint& p) const;

 private:
  // A line through (x, y) with unit normal (nx, ny) pointing inside.
  struct Line {
    double x, y, nx, ny;
  };
  std::vector<Line> lines_;
  double slack_ = 0;
};

}  // namespace bestcircle::fast
