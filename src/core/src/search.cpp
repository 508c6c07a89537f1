#include "bestcircle/best_circle.h"
#include "fast/engine.h"
#include "fast/positions.h"

namespace bestcircle {

std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points) {
  if (points.size() < 3) return std::nullopt;
  const fast::Positions positions = fast::GroupPositions(points);
  return fast::SearchTriples(points, positions);
}

}  // namespace bestcircle
