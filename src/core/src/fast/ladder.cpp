#include "fast/ladder.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <numeric>

#include "fast/parallel_loop.h"

namespace bestcircle::fast {

namespace {

using PerLevel = std::vector<std::vector<std::int32_t>>;

// For each level that rules something out, the items t in [0, count) whose
// position position(t) it allows, in increasing order. Each stretch fills
// its own lists, joined in order after.
template <class Position>
PerLevel ListPerLevel(const CandidateLevels& levels, std::size_t count, Position&& position) {
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  using Lists = std::array<std::vector<std::int32_t>, CandidateLevels::kLevels>;
  std::vector<Lists> stretches((count + kStretch - 1) / kStretch);
  tbb::parallel_for(std::size_t{0}, stretches.size(), [&](std::size_t piece) {
    Lists& lists = stretches[piece];
    for (std::size_t t = piece * kStretch; t < std::min(count, (piece + 1) * kStretch); ++t) {
      const std::int32_t q = position(t);
      for (int level = 0; level < CandidateLevels::kLevels; ++level) {
        if (!levels.All(level) && levels.Allowed(level, q)) {
          lists[static_cast<std::size_t>(level)].push_back(static_cast<std::int32_t>(t));
        }
      }
    }
  });
  PerLevel out(CandidateLevels::kLevels);
  for (const Lists& lists : stretches) {
    for (std::size_t level = 0; level < lists.size(); ++level) {
      out[level].insert(out[level].end(), lists[level].begin(), lists[level].end());
    }
  }
  return out;
}

}  // namespace

Ladder::Ladder(const Positions& positions, double base_margin, std::int64_t beyond,
               const SetFacts* set)
    : levels_(positions, base_margin, beyond, set),
      indices_(ListPerLevel(
          levels_, positions.point_count(),
          [&](std::size_t t) { return positions.PositionOf(static_cast<std::int32_t>(t)); })),
      positions_(ListPerLevel(levels_, positions.size(),
                              [](std::size_t q) { return static_cast<std::int32_t>(q); })),
      points_(CandidateLevels::kLevels),
      point_count_(positions.point_count()) {
  // Copies of the coordinates of the smallest levels, up to an eighth of
  // the positions in all: a pass over a level's third corners then reads
  // them in sequence.
  std::size_t budget = positions.size() / 8;
  for (std::size_t level = 0; level < positions_.size(); ++level) {
    const auto& list = positions_[level];
    if (list.empty() || list.size() > budget) continue;
    budget -= list.size();
    points_[level].resize(list.size());
    ParallelLoop(list.size(), [&](std::size_t t) {
      points_[level][t] = positions.xy[static_cast<std::size_t>(list[t])];
    });
  }
}

const std::vector<std::int32_t>& Ladder::All() const {
  std::call_once(all_listed_, [this] {
    all_.resize(point_count_);
    std::iota(all_.begin(), all_.end(), 0);
  });
  return all_;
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
