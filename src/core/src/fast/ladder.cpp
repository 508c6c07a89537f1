#include "fast/ladder.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <numeric>

namespace bestcircle::fast {

Ladder::Ladder(const Positions& positions, double base_margin, std::int64_t beyond)
    : levels_(positions, base_margin, beyond),
      indices_(CandidateLevels::kLevels),
      point_count_(positions.point_count()),
      position_count_(positions.size()) {
  const std::size_t n = point_count_;
  // Each stretch of indices fills its own lists, joined in order after.
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  using Lists = std::array<std::vector<std::int32_t>, CandidateLevels::kLevels>;
  std::vector<Lists> stretches((n + kStretch - 1) / kStretch);
  tbb::parallel_for(std::size_t{0}, stretches.size(), [&](std::size_t piece) {
    Lists& lists = stretches[piece];
    for (std::size_t t = piece * kStretch; t < std::min(n, (piece + 1) * kStretch); ++t) {
      const std::int32_t q = positions.PositionOf(static_cast<std::int32_t>(t));
      for (int level = 0; level < CandidateLevels::kLevels; ++level) {
        if (!levels_.All(level) && levels_.Allowed(level, q)) {
          lists[static_cast<std::size_t>(level)].push_back(Index(t));
        }
      }
    }
  });
  for (const Lists& lists : stretches) {
    for (std::size_t level = 0; level < lists.size(); ++level) {
      indices_[level].insert(indices_[level].end(), lists[level].begin(), lists[level].end());
    }
  }
}

const std::vector<std::int32_t>& Ladder::All() const {
  std::call_once(all_listed_, [this] {
    all_.resize(point_count_);
    std::iota(all_.begin(), all_.end(), 0);
  });
  return all_;
}

std::vector<std::int32_t> Ladder::PositionsAt(int level) const {
  std::vector<std::int32_t> out;
  for (std::size_t q = 0; q < position_count_; ++q) {
    if (levels_.Allowed(level, static_cast<std::int32_t>(q))) out.push_back(Index(q));
  }
  return out;
}

LevelGrids::LevelGrids(const Positions& positions, const Ladder& ladder, const StripGrid& every,
                       std::size_t walked)
    : every_(every), ladder_(ladder) {
  // A level that allows most positions gains little from a grid.
  tbb::parallel_for(0, CandidateLevels::kLevels, [&](int level) {
    const std::size_t count = ladder.PositionCount(level);
    if (ladder.Restricts(level) && count > walked && 4 * count <= positions.size()) {
      grids_[static_cast<std::size_t>(level)].emplace(positions, ladder.PositionsAt(level));
    }
  });
}

}  // namespace bestcircle::fast
