/*
 * Searches the process-wide Points and leaves the winning triple and its circle in the globals
 * beside it.
 */
#include "bestcircle/working_storage.h"

namespace bestcircle {

std::vector<TRealPoint> Points;
double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
double Xc = 0, Yc = 0, R = 0;

bool CalcCircle() {
  const auto circle = CircleThrough({x1, y1}, {x2, y2}, {x3, y3});
  // Without a circle the outputs become 0, so no earlier result lingers.
  const Circle c = circle.value_or(Circle{0, 0, 0});
  Xc = c.Xc;
  Yc = c.Yc;
  R = c.R;
  return circle.has_value();
}

std::optional<BestCircle> FindBestCircle() {
  const auto best = FindBestCircle(std::span<const TRealPoint>(Points));
  // Leaves the globals as they were.
  if (!best) return best;
  const auto at = [](std::int32_t index) { return Points[static_cast<std::size_t>(index)]; };
  x1 = at(best->i).X;
  x2 = at(best->j).X;
  x3 = at(best->k).X;
  y1 = at(best->i).Y;
  y2 = at(best->j).Y;
  y3 = at(best->k).Y;
  CalcCircle();
  return best;
}

}  // namespace bestcircle
