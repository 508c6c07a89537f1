#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fast/positions.h"

// The convex hull of some positions as the monotone chain finds it in double
// precision, counter-clockwise. Its users only rely on it being a closed
// chain of the positions, never on its exactness.
namespace bestcircle::fast {

// A position with its coordinates beside it, for passes over many positions
// in an order of their own.
struct Placed {
  double x, y;
  std::int32_t q;
};

// Sorts by X, then Y, then id (+0 and -0 compare equal), in parallel.
void SortPlaced(std::vector<Placed>& placed);

// Drops the positions that lie inside the polygon round the most extreme
// ones in eight directions and `also` by more than the rounding of their
// distances from its edges: no chain around the rest and `also` passes
// through them, and it winds around each of them. Cheaper than sorting them
// where most lie inside.
void DropInsideOctagon(std::vector<Placed>& placed, std::span<const Placed> also = {});

// The chain around positions sorted as SortPlaced leaves them.
std::vector<std::int32_t> HullChain(const std::vector<Placed>& sorted);

// The chain around every position.
std::vector<std::int32_t> PositionsHull(const Positions& positions);

}  // namespace bestcircle::fast

namespace bestcircle::fast {

// Boxes over runs of consecutive vertices of a chain, halving down to single
// vertices, for the vertex farthest from a point on each side of a line: a
// box whose farthest corner is no farther than the best vertex found so far
// holds none farther.
class ChainBoxes {
 public:
  ChainBoxes(const Positions& positions, const std::vector<std::int32_t>& chain);

  // The vertices farthest from (cx, cy), with the positive, then the
  // negative, sign of cross(d, w - o); -1 where there is none. In double
  // precision.
  std::array<std::int32_t, 2> Farthest(double cx, double cy, double ox, double oy, double dx,
                                       double dy) const;

 private:
  struct Node {
    double lox, hix, loy, hiy;
  };
  const Positions& positions_;
  const std::vector<std::int32_t>& chain_;
  std::size_t leaves_ = 1;   // a power of two at least the chain's size
  std::vector<Node> nodes_;  // heap order: node n has children 2n and 2n + 1
};

// The vertex of a chain farthest in a direction, by the outward normals of
// its edges, which turn round once along a convex chain: a binary search.
// Where rounding leaves the normals not quite in order, the vertex found
// lies next to the farthest; its users rely on it for speed alone.
class ChainExtremes {
 public:
  ChainExtremes(const Positions& positions, const std::vector<std::int32_t>& chain);

  // The vertex with the most dx x + dy y; -1 for an empty chain. In double
  // precision.
  std::int32_t Farthest(double dx, double dy) const;

 private:
  // From the edge with the least normal angle on: vertex t, and the angle
  // of the outward normal of the edge from it to the next.
  std::vector<std::int32_t> ids_;
  std::vector<double> normal_;
};

}  // namespace bestcircle::fast
