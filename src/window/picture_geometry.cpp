#include "picture_geometry.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "bestcircle/extended.h"

namespace bestcircle::window {
namespace {

// Stores an extended value as a double, or nothing when it is beyond the
// double range (such a conversion is not defined).
std::optional<double> StoredDouble(Extended value) {
  if (!(std::fabs(value) <= Extended{std::numeric_limits<double>::max()})) return std::nullopt;
  return static_cast<double>(value);
}

// Pixels per unit for an extent, or nothing when there is no usable scale.
std::optional<double> Scale(int pixels, double low, double high) {
  const Extended extent = Extended{high} - Extended{low};
  if (!(extent > 0) || !std::isfinite(extent)) return std::nullopt;
  const auto scale = StoredDouble(Extended{static_cast<double>(pixels)} / extent);
  if (!scale || !(*scale > 0)) return std::nullopt;
  return scale;
}

// The pixel a coordinate maps to, rounded to nearest with halves to even
// (the default rounding mode), still in floating point.
Extended MapCoordinate(double value, double low, double scale) {
  return std::nearbyint((Extended{value} - Extended{low}) * Extended{scale});
}

// Whether the range [low, high) of pixels, widened by the pen's reach, misses
// [0, size) entirely. Written so that a NaN counts as missing.
bool Misses(Extended low, Extended high, int size) {
  return !(high + kPenReach > 0 && low - kPenReach < size);
}

// The picture's Y grows downwards and the plane's upwards: the top edge is
// ymax.
Extended MapY(double value, const View& view) {
  return std::nearbyint((Extended{view.ymax} - Extended{value}) * Extended{view.sy});
}

int ToPixel(Extended value) {
  return static_cast<int>(value);
}

}  // namespace

std::optional<View> ViewFor(const Circle& circle, int width, int height) {
  const Extended margin = 1.2L * Extended{circle.R};
  const auto xmax = StoredDouble(Extended{circle.Xc} + margin);
  const auto xmin = StoredDouble(Extended{circle.Xc} - margin);
  const auto ymax = StoredDouble(Extended{circle.Yc} + margin);
  const auto ymin = StoredDouble(Extended{circle.Yc} - margin);
  if (!xmax || !xmin || !ymax || !ymin) return std::nullopt;
  const auto sx = Scale(width, *xmin, *xmax);
  const auto sy = Scale(height, *ymin, *ymax);
  if (!sx || !sy) return std::nullopt;
  return View{*xmin, *xmax, *ymin, *ymax, *sx, *sy};
}

std::optional<PixelBox> PointBox(const View& view, const TRealPoint& point, int half, int width,
                                 int height) {
  const Extended px = MapCoordinate(point.X, view.xmin, view.sx);
  const Extended py = MapY(point.Y, view);
  if (Misses(px - half, px + half, width) || Misses(py - half, py + half, height)) {
    return std::nullopt;
  }
  // Not missing means within a few pixels of the picture: safe to convert.
  const int x = ToPixel(px);
  const int y = ToPixel(py);
  return PixelBox{x - half, y - half, x + half, y + half};
}

std::optional<PixelBox> CircleBox(const View& view, const Circle& circle, int width, int height) {
  const Extended cx = MapCoordinate(circle.Xc, view.xmin, view.sx);
  const Extended cy = MapY(circle.Yc, view);
  // The vertical scale serves for the radius.
  const Extended r = std::nearbyint(Extended{view.sy} * Extended{circle.R});
  if (Misses(cx - r, cx + r, width) || Misses(cy - r, cy + r, height)) return std::nullopt;
  if (!(std::fabs(cx) + r <= kMaxPixel && std::fabs(cy) + r <= kMaxPixel)) return std::nullopt;
  const int x = ToPixel(cx);
  const int y = ToPixel(cy);
  const int radius = ToPixel(r);
  return PixelBox{x - radius, y - radius, x + radius, y + radius};
}

PicturePlan PlanPicture(std::span<const TRealPoint> points, const BestCircle& best,
                        const Circle& circle, int width, int height) {
  PicturePlan plan{PixelBox{0, 0, width, height}, std::nullopt, {}, {}};
  const auto view = ViewFor(circle, width, height);
  if (!view) return plan;

  plan.circle = CircleBox(*view, circle, width, height);
  const auto add = [&](std::vector<PixelBox>& boxes, std::size_t index, int half) {
    if (const auto box = PointBox(*view, points[index], half, width, height)) {
      boxes.push_back(*box);
    }
  };
  const auto is_corner = [&](std::size_t index) {
    return index == static_cast<std::size_t>(best.i) || index == static_cast<std::size_t>(best.j) ||
           index == static_cast<std::size_t>(best.k);
  };
  for (const std::int32_t corner : {best.i, best.j, best.k}) {
    add(plan.rings, static_cast<std::size_t>(corner), kRingHalf);
  }
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (!is_corner(index)) add(plan.dots, index, kDotHalf);
  }
  return plan;
}

}  // namespace bestcircle::window
