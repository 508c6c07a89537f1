#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "fast/error_model.h"
#include "fast/hull_runs.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// A ruled row or column, or a straight run of the hull at a slope.
struct AxisLine {
  bool row = true;
  double key = 0;             // the Y of a row, the X of a column
  std::vector<double> along;  // X of a row, Y of a column, increasing
  // A run at a slope: its positions lie within `offset` of `frame`, and each
  // computed place along it is within `slack` of the exact one. Such lines
  // are ruled only where no row or column is, and count as rows.
  bool sloped = false;
  RunLine frame;
  double offset = 0, slack = 0;
  // Where, along the line, more than `beyond` points lie at or before
  // (`low`) and at or after (`high`): a third corner at least a reach from
  // both leaves more than that many out. NaN where the line holds too few.
  double low = std::numeric_limits<double>::quiet_NaN();
  double high = std::numeric_limits<double>::quiet_NaN();
  // Whether the line has partners, and the reach beyond which a point of
  // another line is outside every circle through a pair of them (or
  // infinity).
  bool paired = false;
  double reach = kInfinity;
  double power = kInfinity;  // the least power of such a point, reach^2 or less
  // How far such a point lies at most from the exact centre of a circle
  // through partners: moved by d across its own line, its power changes by
  // at most 2 d (radius + d).
  double radius = kInfinity;
  // The least and the largest sum of the positions of two partners, along
  // the line, as rounded.
  double sum_lo = 0, sum_hi = 0;
};

// Rows and columns holding many positions, for sets the convex layers cannot
// help with (points on a few lines lie on their hull's edges). Three corners
// on one row (or column) share their Y (X), so their D is 0 exactly and they
// have no circle: a triple with two corners u, v on such a line has its third
// off it, and its circle meets the line at u and v only. The line's positions
// beyond u or v by more than the rounding allows are then outside, so a pair
// can be two corners of a winner only near the two ends of its line. Where
// no row or column is ruled, the hull's straight runs at a slope are, where
// their positions lie so close to one line that any three are too thin for
// a circle: the same holds, with what the offsets across the line can add.
class AxisLines {
 public:
  // `beyond`: a triple with more points certainly outside cannot win.
  // `runs`: the hull's runs, where known already.
  AxisLines(const Positions& positions, const SetFacts& set, std::int64_t beyond,
            const HullRuns* runs = nullptr);

  // Whether any line rules out pairs.
  bool Any() const { return !lines_.empty(); }
  // Whether positions a and b lie on one ruled line.
  bool Share(std::int32_t a, std::int32_t b) const;
  // Whether a and b lie on one ruled line but are no winner's corners there.
  bool Dead(std::int32_t a, std::int32_t b) const { return Share(a, b) && !IsPartner(a, b); }
  // The positions that may be a winner's corner together with q on one of
  // q's ruled lines, in increasing order.
  std::span<const std::int32_t> Partners(std::int32_t q) const;
  bool IsPartner(std::int32_t a, std::int32_t b) const;
  // For a and b sharing no ruled line: whether the ruled lines through them
  // hold every position that lies on a ruled line (then a third corner is a
  // partner of one of them, or loose).
  bool Cover(std::int32_t a, std::int32_t b) const;
  // The positions on no ruled line, in increasing order.
  const std::vector<std::int32_t>& Loose() const { return loose_; }
  // Whether q has no partners and the positions off its ruled lines all lie
  // on one ruled line: then a pair of q and a position without partners
  // either shares a line, or is covered with no partners to try, and yields
  // no triple.
  bool PairsOnlyWithEnds(std::int32_t q) const;
  // For partners u and v on one ruled line: whether w lies on another ruled
  // line so far from both its ends that their circle through w leaves more
  // than `beyond` of that line's points out.
  bool FarThird(std::int32_t u, std::int32_t v, std::int32_t w) const;
  // Whether q is a corner of no triple that can win: it pairs only with the
  // ends (above), and it lies too far from its own lines' ends to be a third
  // corner of partners on the one line that holds every other position.
  bool NoTriple(std::int32_t q) const {
    return !no_triple_.empty() && no_triple_[static_cast<std::size_t>(q)] != 0;
  }
  // Whether q may be the third corner of some pair of partners: it lies on
  // no ruled line, or on one within the largest reach of its ends.
  bool MayBeThird(std::int32_t q) const {
    return third_.empty() || third_[static_cast<std::size_t>(q)] != 0;
  }

 private:
  bool Holds(std::int32_t line, double along) const;
  // Where position q lies along ruled line `line`.
  double Along(const AxisLine& line, std::int32_t q) const;
  // Whether position q, on ruled line `line`, lies so far from both of the
  // line's ends that its points beyond lie outside every circle through
  // partners of `pair` and q (`pair` holds the reach and power for those).
  bool FarOn(std::int32_t line, std::int32_t q, const AxisLine& pair) const;
  // Whether q lies that far on one of its ruled lines other than `except`.
  bool FarOnAnother(std::int32_t q, std::int32_t except, const AxisLine& pair) const;
  // For partners on `line` whose positions' sums along it (as rounded) lie
  // in [sum_lo, sum_hi]: whether w, off the line, lies so far from the ends
  // of one of its lines that their circle through w leaves more than
  // `beyond` points of that line out.
  bool FarFrom(std::int32_t line, double sum_lo, double sum_hi, std::int32_t w) const;
  // The same for every pair of partners on the line.
  bool FarFromPartners(std::int32_t line, std::int32_t w) const;
  // The line that holds every position off q's lines; kNoneOff where q's
  // lines hold every position, kSomeLeft where no line holds the rest.
  static constexpr std::int32_t kNoneOff = -1, kSomeLeft = -2;
  std::int32_t HoldsTheRest(std::int32_t q) const;
  // The positions where a ruled row and a ruled column meet (or -1 for
  // either): a ruled line has distinct positions along it, so one at most.
  std::size_t Crossing(std::int32_t row, std::int32_t column) const {
    return row >= 0 && column >= 0 && Holds(row, lines_[static_cast<std::size_t>(column)].key) ? 1
                                                                                               : 0;
  }
  std::size_t Size(std::int32_t line) const {
    return line < 0 ? 0 : lines_[static_cast<std::size_t>(line)].along.size();
  }

  const Positions& positions_;
  std::vector<std::int32_t> row_, column_;  // per position: its ruled line, or -1
  std::vector<AxisLine> lines_;
  std::vector<std::int32_t> partner_start_, partner_list_;
  std::vector<std::int32_t> loose_;
  std::vector<std::uint8_t> no_triple_, third_;  // per position
};

// The reach of the rounding beyond the ends of a chord: for a triple with two
// corners on a row or column, `length` apart, and its third at least `height`
// off that line, a point of the line outside the chord at distance t with
// t (t + length) >= the returned value is never counted inside. Infinite when
// nothing can be said.
double ChordReach(const SetFacts& set, double height, double length);

// The exact circle's radius for such a triple is at most this.
double ChordRadius(const SetFacts& set, double height);

}  // namespace bestcircle::fast
