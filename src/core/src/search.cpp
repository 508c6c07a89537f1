#include <optional>
#include <utility>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/usable_threads.h"
#include "fast/engine.h"
#include "fast/flat_set.h"
#include "fast/positions.h"

namespace bestcircle {
namespace {

// Address space the search itself may need, which worker threads must leave
// free: a few times what it takes, about 40 bytes a point on one thread.
constexpr std::size_t kSearchBytesBase = std::size_t{16} << 20;
constexpr std::size_t kSearchBytesPerPoint = 256;

}  // namespace

std::optional<BestCircle> FindBestCircle(std::vector<TRealPoint>&& points) {
  if (points.size() < 3) return std::nullopt;
  if (fast::NoTripleHasACircle(points)) return std::nullopt;
  const std::size_t reserve = SearchReserveBytes(points.size());
  // The result does not depend on the number of threads, so where workers
  // cannot start the calling thread searches alone, on the positions already
  // grouped if the failure came after.
  std::optional<fast::Positions> positions;
  return RunOnUsableThreads(
      [&] {
        if (!positions) positions = fast::GroupPositions(std::move(points));
        return fast::SearchTriples(*positions);
      },
      reserve);
}

std::size_t SearchReserveBytes(std::size_t point_count) {
  return kSearchBytesBase + kSearchBytesPerPoint * point_count;
}

std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points) {
  if (points.size() < 3) return std::nullopt;
  return FindBestCircle(std::vector<TRealPoint>(points.begin(), points.end()));
}

}  // namespace bestcircle
