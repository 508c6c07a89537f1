#pragma once

#include <cstdint>
#include <vector>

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

// The chain around positions sorted as SortPlaced leaves them.
std::vector<std::int32_t> HullChain(const std::vector<Placed>& sorted);

}  // namespace bestcircle::fast
