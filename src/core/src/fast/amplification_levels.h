#pragma once

#include <algorithm>
#include <array>

#include "fast/error_model.h"
#include "fast/layers.h"

namespace bestcircle::fast {

// The ladder levels of a steep pair's corner margins, as its bisector
// amplification grows. Every step of BoundsFor is monotone in the
// amplification, so each level's margin holds up to a threshold, found once
// by bisection; a pair's level then takes a few comparisons instead of a
// BoundsFor, and is the same: Level(margin(a)) for every a.
class AmplificationLevels {
 public:
  // For triples of up to this lambda, of pairs with amplification above
  // kSteepAmplification, and the ladder's margins `margin(level)`.
  template <class Margin>
  AmplificationLevels(const SetFacts& set, double lambda, Margin&& margin) {
    for (int level = 0; level < CandidateLevels::kLevels; ++level) {
      const auto at = static_cast<std::size_t>(level);
      first_up_to_[at] = UpTo(set, lambda, margin(level), &CornerBounds::first);
      second_up_to_[at] = UpTo(set, lambda, margin(level), &CornerBounds::second);
    }
  }

  // The smallest level whose margin covers the corner's margin, or -1.
  int First(double amplification) const { return LevelOf(first_up_to_, amplification); }
  int Second(double amplification) const { return LevelOf(second_up_to_, amplification); }
  // The largest amplification that has a level for both corners.
  double LevelledUpTo() const { return std::min(first_up_to_.back(), second_up_to_.back()); }

 private:
  using Thresholds = std::array<double, CandidateLevels::kLevels>;

  // The largest amplification whose corner margin is at most `margin`: 0 if
  // none above kSteepAmplification, infinite if every one.
  static double UpTo(const SetFacts& set, double lambda, double margin,
                     double CornerBounds::*corner);
  static int LevelOf(const Thresholds& up_to, double amplification) {
    for (int level = 0; level < CandidateLevels::kLevels; ++level) {
      if (amplification <= up_to[static_cast<std::size_t>(level)]) return level;
    }
    return -1;
  }

  Thresholds first_up_to_{};
  Thresholds second_up_to_{};
};

}  // namespace bestcircle::fast
