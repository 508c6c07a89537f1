#pragma once

#include <cstdint>
#include <vector>

#include "fast/error_model.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// Positions that may be a corner of a circle holding many points, for a
// ladder of margins: a position is left out at a margin only when, in every
// direction, more than `beyond` points lie at that margin or farther beyond
// the line through it. Found by peeling convex layers once, for all margins:
// a position that lies deeper than the margin inside the hull of each of the
// first layers has, in every direction, a hull vertex of each of those layers
// beyond that line.
class CandidateLevels {
 public:
  static constexpr int kLevels = 8;

  // With `set`, positions well inside a row or column are left out too
  // (row_interior.h): a circle with a corner there, at that margin, leaves
  // more than `beyond` points uncounted, or has no corners off the row and so
  // no circle, though not every direction has points beyond.
  CandidateLevels(const Positions& positions, double base_margin, std::int64_t beyond,
                  const SetFacts* set = nullptr);

  // The smallest level whose margin is at least `margin`, or -1 if none.
  int LevelFor(double margin) const;
  bool Allowed(int level, std::int32_t position) const {
    return level < 0 || Allows(LevelsAllowing(position), level);
  }
  // The levels that allow a position, one bit each, for callers that keep
  // them beside the position's coordinates.
  std::uint8_t LevelsAllowing(std::int32_t position) const {
    return mask_[static_cast<std::size_t>(position)];
  }
  static bool Allows(std::uint8_t levels, int level) {
    return level < 0 || ((levels >> level) & 1) != 0;
  }
  double Margin(int level) const { return margins_[static_cast<std::size_t>(level)]; }
  // The outermost layer peeled, counter-clockwise: the hull of the positions
  // peeled, which holds the outer ones; empty where none was.
  const std::vector<std::int32_t>& OuterChain() const { return outer_chain_; }
  // Whether every position is allowed at this level.
  bool All(int level) const { return level < 0 || all_[static_cast<std::size_t>(level)]; }
  std::size_t CountAt(int level) const { return counts_[static_cast<std::size_t>(level)]; }

 private:
  std::vector<double> margins_;
  std::vector<std::uint8_t> mask_;
  std::vector<bool> all_;
  std::vector<std::size_t> counts_;
  std::vector<std::int32_t> outer_chain_;
};

}  // namespace bestcircle::fast
