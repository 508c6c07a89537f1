#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fast/error_model.h"
#include "fast/positions.h"

// Long straight stretches of the hull with many positions on them, as where
// points were traced along a kerb or lie on the rows of an image. A circle
// through a position inside such a run meets the run's line once more; the
// positions beyond it on the other side are outside, by more than rounding
// reaches once they are far enough from it and the circle is not huge. A
// huge circle through the position and a second corner hugs the line through
// them, which then nearly supports the hull: along the run, where every
// position within reach of it lies so close to one line that every triple
// of them is too thin for a circle. So a position well inside a run pairs,
// in a circle that holds every other point, only with positions at nearly
// its own X (the pairs whose margins the amplification sets).
namespace bestcircle::fast {

// What the rule needs of the circles through a pair of positions.
struct RunBounds {
  // A circle through the pair of radius at most this (the small circles)
  // holds a counted point at most `small_margin` beyond it.
  double small_radius = 0;
  double small_margin = 0;
  // How far beyond the pair's line a position counted inside a larger
  // circle through a pair of low amplification can lie.
  double line_reach = 0;
  // Whether such a larger circle's own radius R* is at least half of
  // small_radius, so that its third corner lies within S^2 / small_radius
  // of the pair's line.
  bool large_are_large = false;
};

class StraightRuns {
 public:
  // `hull`: the positions' hull vertices, counter-clockwise.
  StraightRuns(const Positions& positions, const SetFacts& set, std::span<const TRealPoint> hull,
               const RunBounds& bounds);

  // The run position q lies on, or -1. Any three positions of one run are
  // too thin for a circle, and a larger circle through two of them, of low
  // amplification, has its third corner on the run too.
  std::int32_t RunOf(std::int32_t q) const {
    return run_of_.empty() ? -1 : run_of_[static_cast<std::size_t>(q)];
  }
  // Whether no small circle through position q holds every other point; also
  // for a position of a stretch too close to other positions to be a run.
  bool SmallOut(std::int32_t q) const { return State(q) >= kSmallOut; }
  // Whether, besides, every larger circle through q and a second corner of
  // low amplification off q's run leaves a point out: q then pairs only
  // with the steep pairs and those at one X.
  bool Inside(std::int32_t q) const { return State(q) == kInside; }
  // Seen from a position of a run, the other positions of the run lie more
  // than this in angle from the line to any position off it: third corners
  // within less of a pair's line, with a first corner on the run, lie on it
  // exactly where the second corner does. (Nothing else lies within
  // S^2 / small_radius >= 2^-14 S of a run's line, and its positions within
  // 2^-34 of it in angle.)
  static constexpr double kApartAngle = 0x1p-15;

  // For positions q and b of one run: the positions of the run next beyond
  // each end of their chord, or -1. Both lie outside every circle through q
  // and b but the huge ones, by t (t + |qb|) in power.
  std::array<std::int32_t, 2> BeyondChord(std::int32_t q, std::int32_t b) const;

 private:
  static constexpr std::uint8_t kSmallOut = 1, kInside = 2;
  std::uint8_t State(std::int32_t q) const {
    return state_.empty() ? 0 : state_[static_cast<std::size_t>(q)];
  }

  std::vector<std::int32_t> run_of_;
  // Per position on a run: its place along the run; per run, its positions
  // in that order.
  std::vector<std::int32_t> rank_;
  std::vector<std::vector<std::int32_t>> order_;
  std::vector<std::uint8_t> state_;
};

}  // namespace bestcircle::fast
