#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "bestcircle/circle.h"
#include "bestcircle/point.h"

namespace bestcircle {

// The winning triple of a search: indices i < j < k into the point list, the
// number of other points strictly inside its circle, and the circle itself.
struct BestCircle {
  std::int32_t i;
  std::int32_t j;
  std::int32_t k;
  std::int32_t count;
  Circle circle;
};

// Number of points strictly inside c, skipping the three corner indices.
std::int32_t CountInside(std::span<const TRealPoint> points, const Circle& c, std::size_t i,
                         std::size_t j, std::size_t k);

// The straightforward search: every triple in lexicographic order, every other
// point against its circle. A triple without a circle never wins; among equal
// counts the lexicographically first triple wins. Empty when there are fewer
// than three points or no triple has a circle. Pure and thread-safe.
std::optional<BestCircle> FindBestCircleReference(std::span<const TRealPoint> points);

// The search the program uses: the same result as the reference, field for
// field and bit for bit.
std::optional<BestCircle> FindBestCircle(std::span<const TRealPoint> points);
// The same, taking the points over to spare a copy of them; they are gone
// after the call.
std::optional<BestCircle> FindBestCircle(std::vector<TRealPoint>&& points);

// Memory that FindBestCircle of `point_count` points may need besides the
// points themselves: worker threads start only where it stays free.
std::size_t SearchReserveBytes(std::size_t point_count);

// What a search that may be stopped found: its result, as FindBestCircle
// gives it, unless it was stopped first.
struct StoppableResult {
  std::optional<BestCircle> best;  // always empty when stopped
  bool stopped = false;
};

// FindBestCircle, ending soon after `stop` is requested from another thread,
// as "stopped". A search that ends first gives its full result. The points
// are copied, never changed.
StoppableResult FindBestCircle(std::span<const TRealPoint> points, std::stop_token stop);

}  // namespace bestcircle
