#pragma once

#include <algorithm>
#include <limits>

namespace bestcircle::fast {

// The bounding box of some points: empty, and holding nothing, until the
// first is added. A NaN coordinate leaves it as it was.
struct Box {
  double lox = std::numeric_limits<double>::infinity();
  double hix = -std::numeric_limits<double>::infinity();
  double loy = std::numeric_limits<double>::infinity();
  double hiy = -std::numeric_limits<double>::infinity();

  void Add(double x, double y) {
    lox = std::min(lox, x);
    hix = std::max(hix, x);
    loy = std::min(loy, y);
    hiy = std::max(hiy, y);
  }
  void Join(const Box& other) {
    lox = std::min(lox, other.lox);
    hix = std::max(hix, other.hix);
    loy = std::min(loy, other.loy);
    hiy = std::max(hiy, other.hiy);
  }
  bool Holds(double x, double y) const { return x >= lox && x <= hix && y >= loy && y <= hiy; }
};

}  // namespace bestcircle::fast
