#include "bestcircle/best_circle.h"
#include "fast/engine.h"
#include "fast/positions.h"
#include "usable_threads.h"

namespace bestcircle {

std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points) {
  if (points.size() < 3) return std::nullopt;
  // The result does not depend on the number of threads, so where workers
  // cannot start the calling thread searches alone.
  return RunOnUsableThreads([points] {
    const fast::Positions positions = fast::GroupPositions(points);
    return fast::SearchTriples(points, positions);
  });
}

}  // namespace bestcircle
