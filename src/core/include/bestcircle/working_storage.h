#pragma once

#include <optional>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/point.h"

// The process-wide state the window works on: the entered points, the working
// triple and the circle of the last computation. A thin layer over the pure
// functions; it is not thread-safe and is meant for the GUI thread only.
namespace bestcircle {

// The entered points, in order of entry; the window keeps it equal to its
// table.
extern std::vector<TRealPoint> Points;

// The working triple, read by CalcCircle.
extern double x1, y1, x2, y2, x3, y3;
// The circle CalcCircle leaves behind.
extern double Xc, Yc, R;

// The circle through the working triple into Xc, Yc, R. Returns false, and
// leaves the zero circle (0, 0, 0), when the triple has no circle.
bool CalcCircle();

// The best circle over Points. On a winner the working triple holds its three
// points and Xc, Yc, R its circle. Empty when fewer than three points or no
// triple has a circle; the working storage is then left as it was.
std::optional<BestCircle> FindBestCircle();

}  // namespace bestcircle
