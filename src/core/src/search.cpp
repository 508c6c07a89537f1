#include "bestcircle/best_circle.h"

namespace bestcircle {

std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points) {
  return FindBestCircleReference(points);
}

}  // namespace bestcircle
