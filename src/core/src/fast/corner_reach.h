#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fast/error_model.h"
#include "fast/positions.h"
#include "fast/straight_runs.h"

// The second corners a first corner can share a circle with that counts
// every other point inside. Both corners of the pair lie on a circle of the
// pair's pencil that holds, within the pencil margin, the hull of every
// position but the third corner; so a pair with either corner deeper than that
// margin inside it has no such circle. The margin grows with the pair's
// bisector amplification, so a deep position pairs only with positions at
// nearly its own X. That margin is set by the largest circles; a circle of
// radius at most kSplitRadius S has a far smaller one, and a larger circle
// through the pair hugs the line through it, which then nearly supports the
// hull (supporting_lines.h). So a pair with a corner deeper than the small
// circles' margin must also lie on such a line. A position well inside a
// straight run of the hull pairs only at nearly its own X (straight_runs.h).
namespace bestcircle::fast {

class CornerReach {
 public:
  CornerReach(const Positions& positions, const SetFacts& set,
              const std::vector<std::int32_t>& hull);

  // Whether the depths were found.
  bool Used() const { return used_; }

  // The positions that may be the second corner of position a, in increasing
  // order; none when too many may be for the list to pay, or the depths are
  // not used.
  // With `every_length`, however many there are.
  std::optional<std::vector<std::int32_t>> Partners(std::int32_t a,
                                                    bool every_length = false) const;

  // The positions within `angle` of a line through position a that nearly
  // supports the hull, or of the line from a to a partner off those lines,
  // with `partners`, in increasing order: every third corner within `angle`
  // of a second corner's line, as seen from a, is among them. None where
  // many partners lie off those lines, or too many positions lie there for
  // the list to pay.
  std::optional<std::vector<std::int32_t>> NearLines(
      std::int32_t a, double angle, const std::vector<std::int32_t>& partners) const;

  // The hull's straight runs, where the depths are used.
  const StraightRuns* Runs() const { return runs_ ? &*runs_ : nullptr; }

  // What the straight runs need of the circles through a pair.
  static RunBounds RunBoundsFor(const SetFacts& set);

 private:
  // Amplifications by powers of two: step k holds those at most 2^k, and
  // kSteps the others, with those of pairs at one X.
  static constexpr int kSteps = 64;
  // A position deeper than this step's margin pairs only with positions
  // within 8 S / 2^kDeepStep of its X, and with few beyond it: its depth
  // need not be known more closely.
  static constexpr int kDeepStep = 40;
  // The radius, in spans, that splits the circles through a pair: the margin
  // of the smaller ones, about 2^-50 of it, against the bulge of the larger
  // ones over the set, at most S^2 / (4 kSplitRadius S).
  static constexpr double kSplitRadius = 0x1p14;
  // Pairs of steps below this one, nearly all, are held to the supporting
  // lines; the margins hardly grow up to it.
  static constexpr int kLineStep = 24;
  int StepOf(const TRealPoint& p, const TRealPoint& q) const;
  // The least step whose pairs' margin a position at this depth may lie
  // within: every pair of a lesser step rules it out.
  int StepFor(double depth) const;
  // How far in X a pair must lie for its step to be below k: |dx| at least
  // 8 S / 2^k gives an amplification (|dx| + |dy|) / |dx| of at most
  // 1 + 2^(k-3), within 2^(k-1) from k = 2 on.
  double ReachBelow(int k) const;

  struct Placed {
    double x;
    std::int32_t q;
    bool operator<(const Placed& other) const { return x != other.x ? x < other.x : q < other.q; }
  };

  const Positions& positions_;
  double span_ = 0;
  // The hull's vertices, and how far beyond a pair's line a position
  // counted inside a large circle through the pair can lie.
  std::vector<TRealPoint> hull_;
  double line_reach_ = 0;
  // Whether pairs at one X have a margin below that of kLineStep.
  bool one_x_on_lines_ = false;
  // Per position: whether it lies within the small circles' margin of the
  // hull of the others.
  std::vector<std::uint8_t> shallow_;
  std::optional<StraightRuns> runs_;
  bool used_ = false;
  // Per position: the least step of a pair it can be a corner of.
  std::vector<std::uint8_t> steps_;
  // margins_[k]: the pencil margin of pairs of step k.
  std::array<double, kSteps> margins_{};
  // Pairs at one X hold positions of steps up to this one.
  int one_x_step_ = kSteps;
  // The positions step by step, each step's by X: step s from
  // step_start_[s] to step_start_[s + 1].
  std::vector<Placed> by_step_;
  // Every position by X: a deep position's partners lie within a narrow
  // band of its X, which two searches here find at once.
  std::vector<Placed> by_x_;
  std::array<std::size_t, kSteps + 2> step_start_{};
};

}  // namespace bestcircle::fast
