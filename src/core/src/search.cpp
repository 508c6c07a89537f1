#include "bestcircle/best_circle.h"
#include "bestcircle/usable_threads.h"
#include "fast/engine.h"
#include "fast/flat_set.h"
#include "fast/positions.h"

namespace bestcircle {
namespace {

// Address space the search itself may need, which worker threads must leave
// free: a few times what it takes, about 100 bytes a point on one thread.
constexpr std::size_t kSearchBytesBase = std::size_t{16} << 20;
constexpr std::size_t kSearchBytesPerPoint = 256;

}  // namespace

std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points) {
  if (points.size() < 3) return std::nullopt;
  if (fast::NoTripleHasACircle(points)) return std::nullopt;
  // The result does not depend on the number of threads, so where workers
  // cannot start the calling thread searches alone.
  return RunOnUsableThreads(
      [points] {
        const fast::Positions positions = fast::GroupPositions(points);
        return fast::SearchTriples(points, positions);
      },
      kSearchBytesBase + kSearchBytesPerPoint * points.size());
}

}  // namespace bestcircle
