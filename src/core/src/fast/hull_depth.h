#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "fast/box_tree.h"
#include "fast/positions.h"

// How deep a point lies inside the hull of the positions, whichever single
// position is left out. A circle through two corners that counts every other
// point inside holds, within its pencil margin, the hull of every position but
// the third corner; so a corner deeper than that margin inside it cannot be
// one of the two.
namespace bestcircle::fast {

class HullDepth {
 public:
  // `hull` is the positions' hull chain, counter-clockwise; `span` bounds every
  // distance between two positions.
  HullDepth(const Positions& positions, const std::vector<std::int32_t>& hull, double span);

  // Whether the depths were found: not for fewer than three hull vertices,
  // nor where the ears overlap so much that finding them would cost more
  // than a few passes over the positions.
  bool Found() const { return found_; }

  // A lower bound on the radius of a disc about position p inside the hull
  // of the positions less any one of them, p's own among them: zero or less
  // where there may be none, and where the depths were not found. Depths
  // beyond `enough` may come out as `enough`, which is quicker.
  double AtLeast(const TRealPoint& p,
                 double enough = std::numeric_limits<double>::infinity()) const;

 private:
  struct Segment {
    TRealPoint u, w;
  };
  // p's least distance from the lines of the hull's edges above and below
  // it, negative outside.
  double BetweenChains(const TRealPoint& p) const;

  bool found_ = false;
  double slack_ = 0;
  // The hull's lower and upper chains, each from left to right.
  std::vector<TRealPoint> lower_, upper_;
  // Ear by ear, its chain and then the hull edge from its vertex to the
  // next.
  std::vector<Segment> segments_;
  std::optional<BoxTree> segment_boxes_;
};

}  // namespace bestcircle::fast
