#include <optional>
#include <utility>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/usable_threads.h"
#include "fast/engine.h"
#include "fast/flat_set.h"
#include "fast/positions.h"
#include "fast/stop_check.h"

namespace bestcircle {
namespace {

// Address space the search itself may need, which worker threads must leave
// free: a few times what it takes, about 40 bytes a point on one thread.
constexpr std::size_t kSearchBytesBase = std::size_t{16} << 20;
constexpr std::size_t kSearchBytesPerPoint = 256;

// The search, ended by SearchStopped where `stop` is requested.
std::optional<BestCircle> Search(std::vector<TRealPoint>&& points, const std::stop_token* stop) {
  if (points.size() < 3) return std::nullopt;
  if (fast::NoTripleHasACircle(points)) return std::nullopt;
  const std::size_t reserve = SearchReserveBytes(points.size());
  // The result does not depend on the number of threads, so where workers
  // cannot start the calling thread searches alone, on the positions already
  // grouped if the failure came after.
  std::optional<fast::Positions> positions;
  return RunOnUsableThreads(
      [&] {
        // The arena may run this on one of its workers.
        const fast::StopScope scope(stop);
        if (!positions) positions = fast::GroupPositions(std::move(points));
        return fast::SearchTriples(*positions);
      },
      reserve);
}

}  // namespace

std::optional<BestCircle> FindBestCircle(std::vector<TRealPoint>&& points) {
  return Search(std::move(points), nullptr);
}

std::size_t SearchReserveBytes(std::size_t point_count) {
  return kSearchBytesBase + kSearchBytesPerPoint * point_count;
}

std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points) {
  if (points.size() < 3) return std::nullopt;
  return FindBestCircle(std::vector<TRealPoint>(points.begin(), points.end()));
}

StoppableResult FindBestCircle(std::span<const TRealPoint> points, std::stop_token stop) {
  try {
    fast::ThrowIfStopped(&stop);
    return {Search(std::vector<TRealPoint>(points.begin(), points.end()), &stop), false};
  } catch (const fast::SearchStopped&) {
    return {std::nullopt, true};
  }
}

}  // namespace bestcircle
