#include "fast/flat_set.h"

#include <cstddef>

namespace bestcircle::fast {

bool NoTripleHasACircle(const Positions& positions, const SetFacts& set) {
  if (!set.exact_determinants || positions.size() < 3) return false;
  // Positions are distinct, so the first two fix the line. With exact
  // differences and products, D of (a, b, p) is zero exactly when p is on it;
  // and then so is D of any triple, computed in any order.
  const long double ax = positions.x[0], ay = positions.y[0];
  const long double dx = positions.x[1] - ax, dy = positions.y[1] - ay;
  for (std::size_t q = 2; q < positions.size(); ++q) {
    const long double px = positions.x[q] - ax, py = positions.y[q] - ay;
    if (2 * dx * py - 2 * px * dy != 0) return false;
  }
  return true;
}

}  // namespace bestcircle::fast
