#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "fast/layers.h"
#include "fast/positions.h"
#include "fast/strip_grid.h"

namespace bestcircle::fast {

// The positions allowed as corners at each level of a ladder of margins, and
// the indices at those positions, in increasing order.
class Ladder {
 public:
  Ladder(const Positions& positions, double base_margin, std::int64_t beyond,
         const SetFacts* set = nullptr);

  // Whether the layers rule anything out at all.
  bool Useful() const { return !levels_.All(0); }
  int Level(double margin) const { return levels_.LevelFor(margin); }
  double Margin(int level) const { return levels_.Margin(level); }
  std::uint8_t LevelsAllowing(std::int32_t position) const {
    return levels_.LevelsAllowing(position);
  }
  // The positions a level allows, when it rules some out.
  bool Restricts(int level) const { return !levels_.All(level); }
  const std::vector<std::int32_t>& OuterChain() const { return levels_.OuterChain(); }
  std::size_t PositionCount(int level) const { return levels_.CountAt(level); }
  // The positions a level that rules some out allows, in increasing order.
  const std::vector<std::int32_t>& PositionsAt(int level) const {
    return positions_[static_cast<std::size_t>(level)];
  }
  // Their coordinates, in the same order, for the levels that allow few
  // positions; empty for the others.
  std::span<const TRealPoint> PointsAt(int level) const {
    return points_[static_cast<std::size_t>(level)];
  }
  bool Allowed(double margin, std::int32_t position) const {
    return levels_.Allowed(levels_.LevelFor(margin), position);
  }
  bool AllowedAt(int level, std::int32_t position) const {
    return levels_.Allowed(level, position);
  }
  // The indices whose positions the margin allows.
  const std::vector<std::int32_t>& Indices(double margin) const {
    const int level = levels_.LevelFor(margin);
    if (level < 0 || levels_.All(level)) return All();
    return indices_[static_cast<std::size_t>(level)];
  }
  // Every index, listed the first time it is asked for: where the layers
  // rule out most positions, it never is.
  const std::vector<std::int32_t>& All() const;

 private:
  CandidateLevels levels_;
  std::vector<std::vector<std::int32_t>> indices_;
  std::vector<std::vector<std::int32_t>> positions_;
  std::vector<std::vector<TRealPoint>> points_;
  std::size_t point_count_;
  mutable std::once_flag all_listed_;
  mutable std::vector<std::int32_t> all_;
};

// Strip grids of the positions each level allows, for the levels that allow
// only a few: a walk then visits those alone, not every position near the
// line.
class LevelGrids {
 public:
  // Grids for the levels that allow more than `walked` positions: walks are
  // taken only where more indices than that are allowed.
  LevelGrids(const Positions& positions, const Ladder& ladder, const StripGrid& every,
             std::size_t walked);

  // A grid holding every position the margin allows.
  const StripGrid& For(double margin) const {
    const int level = ladder_.Level(margin);
    if (level < 0 || !grids_[static_cast<std::size_t>(level)]) return every_;
    return *grids_[static_cast<std::size_t>(level)];
  }

 private:
  const StripGrid& every_;
  const Ladder& ladder_;
  std::array<std::optional<StripGrid>, CandidateLevels::kLevels> grids_;
};

}  // namespace bestcircle::fast
