#pragma once

namespace bestcircle {

// One entered point.
struct TRealPoint {
  double X;
  double Y;
};

}  // namespace bestcircle
