#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/circle.h"
#include "bestcircle/point.h"

// Where the result picture puts its shapes, in pixels. Free of Qt so that the
// arithmetic can be checked on its own.
namespace bestcircle::window {

// A shape's bounding box as left, top, right, bottom: the shape covers the
// pixels [left, right - 1] x [top, bottom - 1], plus what a wide pen adds.
struct PixelBox {
  int left;
  int top;
  int right;
  int bottom;

  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The square of side 2.4 R around the circle's centre, and the pixels per unit
// that fit it to the picture.
struct View {
  double xmin;
  double xmax;
  double ymin;
  double ymax;
  double sx;
  double sy;
};

// Empty when the view cannot be computed: a bound beyond the double range, or
// a zero or non-finite extent or scale.
std::optional<View> ViewFor(const Circle& circle, int width, int height);

// How far beyond its box a shape may set pixels: the pen width, which is more
// than a centred pen reaches.
inline constexpr int kPenReach = 3;

// The box of half-size `half` around the point's pixel, or empty when the box,
// widened by the pen's reach, lies wholly outside the picture. Decided before
// anything is converted to int, so a far point can neither wrap around into
// the picture nor overflow.
std::optional<PixelBox> PointBox(const View& view, const TRealPoint& point, int half, int width,
                                 int height);

// The circle's box, or empty when it lies wholly outside the picture or is too
// large to place exactly. The view is built around the circle, so its radius
// is always 1/2.4 of the picture's height; the limit only keeps the conversion
// to int defined.
std::optional<PixelBox> CircleBox(const View& view, const Circle& circle, int width, int height);

// Pixel coordinates beyond this magnitude are never converted.
inline constexpr long double kMaxPixel = 1 << 24;

// Half-sizes of a defining point's ring and of another point's dot.
inline constexpr int kRingHalf = 5;
inline constexpr int kDotHalf = 1;

// Everything the result picture draws. It is drawn frame, circle, dots, then
// rings, so that no dot hides a defining point.
struct PicturePlan {
  PixelBox frame;                  // black, width 1, clears the picture
  std::optional<PixelBox> circle;  // black, width 1
  std::vector<PixelBox> rings;     // red, width 3: the defining points, in order i, j, k
  std::vector<PixelBox> dots;      // blue, width 3: every other point, in order
};

// Without a view only the frame is drawn. Points wholly outside are left out.
PicturePlan PlanPicture(std::span<const TRealPoint> points, const BestCircle& best,
                        const Circle& circle, int width, int height);

}  // namespace bestcircle::window
