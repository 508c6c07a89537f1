/*
 * Tries the triples i < j < k one by one and counts the other points strictly inside each circle,
 * about n^4/6 tests in all.
 */
#include "bestcircle/best_circle.h"

namespace bestcircle {

std::int32_t CountInside(std::span<const TRealPoint> points, const Circle& c, std::size_t i,
                         std::size_t j, std::size_t k) {
  std::int32_t count = 0;
  for (std::size_t l = 0; l < points.size(); ++l) {
    // Skipped by index, since rounding could put a defining point just inside its own circle; a
    // duplicate at another index is still tested.
    if (l == i || l == j || l == k) continue;
    if (StrictlyInside(c, points[l])) ++count;
  }
  return count;
}

std::optional<BestCircle> FindBestCircleReference(std::span<const TRealPoint> points) {
  const std::size_t n = points.size();
  std::optional<BestCircle> best;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      for (std::size_t k = j + 1; k < n; ++k) {
        const auto circle = CircleThrough(points[i], points[j], points[k]);
        if (!circle) continue;
        const std::int32_t count = CountInside(points, *circle, i, j, k);
        // The strict comparison keeps the earliest triple on a tie: of counts 2, 5, 5 the second
        // wins.
        if (!best || count > best->count) {
          best = BestCircle{static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                            static_cast<std::int32_t>(k), count, *circle};
        }
      }
    }
  }
  return best;
}

}  // namespace bestcircle
