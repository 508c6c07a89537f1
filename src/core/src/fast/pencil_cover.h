#pragma once

#include <array>
#include <mutex>
#include <span>
#include <vector>

#include "bestcircle/extended.h"
#include "bestcircle/point.h"
#include "fast/error_model.h"

// The circles through two fixed points a and j form a pencil: their centres
// c(t) = a + g / 2 + t rot(g), g = j - a, one for each real t. The power of a
// point w with respect to the circle of t, |w - c(t)|^2 - R(t)^2, is linear in
// t: alpha(w) - 2 t cross(g, w - a), alpha(w) = |w - a|^2 - <w - a, g>. It
// falls with t for a point left of the line from a to j and grows for one on
// its right. So a few points on each side can rule out every circle of the
// pencil at once: wherever t is, one of them lies certainly outside. The
// routine's circle for a triple (a, j, k) is within rounding of one circle
// of the pencil, however amplified its centre's error along the bisector
// (the error model's pencil margin), so this rules out the triples of the
// pair whatever k is, but for k itself being the witness.
namespace bestcircle::fast {

class PencilCover {
 public:
  // One witness's power against the pencil of a pair, as intervals.
  struct Measured {
    Extended alpha_lo = 0;
    Extended slope_lo = 0, slope_hi = 0;
    // Their reciprocals, each rounded once: a bound divided by a slope is
    // then within two roundings of the quotient, which the bounds' own
    // rounding allowance covers.
    Extended per_slope_lo = 0, per_slope_hi = 0;
    bool usable = false;
    // Too near the line to tell its side, but with a power of at least
    // alpha_lo - slope_hi |t| either way: a position along the line beyond a
    // or j, whose power t (t + |g|) hardly changes over the pencil.
    bool along = false;
    bool left = false;
  };

  // A pair and its witnesses, each measured once for every judgement of the
  // pair and of its triples.
  class Pair {
   public:
    static constexpr std::size_t kMost = 24;
    Pair(const TRealPoint& a, const TRealPoint& j);
    // Null entries, witnesses already listed and any beyond kMost are
    // skipped.
    void Add(const TRealPoint* w);
    std::span<const TRealPoint* const> Listed() const { return {points_.data(), count_}; }

   private:
    friend class PencilCover;
    TRealPoint a_, j_;
    Extended gx_, gy_, g_;
    std::array<const TRealPoint*, kMost> points_{};
    std::array<Measured, kMost> measured_{};
    std::size_t count_ = 0;
  };

  // For triples (a, j, k), in this order, whose lambda is at most `lambda`:
  // their third corners lie outside the thin windows of the corner's star.
  PencilCover(const SetFacts& set, double lambda);

  // What the witnesses leave open of a pair's triples.
  struct Verdict {
    static constexpr int kMostSpans = 16;
    // A radius below which no triple (a, j, k) of the class, whatever k, has
    // every witness but k counted inside its circle (the exact circle's
    // radius, the one |j - k| = 2 R sin of the angle at a holds for);
    // infinite when none at all has. So only a third corner whose circle is at least that large, or
    // a witness, can still give the pair a triple that holds every point.
    double from = kInfinity;
    // Where it is not infinite, the parameter t of a circle of the pencil
    // that the witnesses do not rule out: the best place to look for another.
    double t = 0;
    // The parameters left open, as closed spans; `spans` is -1 where they
    // are too many to list, or every one may be open.
    std::array<std::array<double, 2>, kMostSpans> open{};
    int spans = 0;
  };
  // `witnesses` are positions off the line from a to j, none of them a or j;
  // null entries are skipped. With a.X == j.X the centre's X comes from the
  // second pair's bisector: then either every circle is ruled out or every
  // one is left open.
  Verdict Judge(const TRealPoint& a, const TRealPoint& j,
                std::span<const TRealPoint* const> witnesses) const;
  Verdict Judge(const Pair& pair) const;

  // Whether the triple (a, j, k) of the class may have a circle the verdict
  // leaves open: the pencil's circle near the routine's lies within the
  // centre's error of the exact one, in t.
  bool MayBeOpen(const Verdict& verdict, const TRealPoint& a, const TRealPoint& j,
                 const TRealPoint& k) const;

  // Whether one of `witnesses` other than k is certainly not counted inside
  // the routine's circle for the triple (a, j, k), of any lambda: near the
  // exact circle's t, within the centre's error for that triple's own
  // lambda, some witness's power is large enough.
  bool RulesOutThird(const TRealPoint& a, const TRealPoint& j, const TRealPoint& k,
                     std::span<const TRealPoint* const> witnesses) const;
  bool RulesOutThird(const Pair& pair, const TRealPoint& k) const;

  // Whether a verdict that leaves nothing open of the pair rules out the
  // triple (a, j, k) as well, for k no witness, whatever its lambda: only the
  // radius of the pencil's circle near the routine's bounds the margins, and
  // the triple's own bounds put it within the class's widest. So it is for
  // most thin triples on a curve, whose last two corners lie close together.
  bool HoldsTriple(const Pair& pair, const TRealPoint& k) const;

 private:
  // RulesOutThird with the bounds of a class that holds the triple.
  bool RulesOutThirdWith(const Pair& pair, const TRealPoint& k, const CornerBounds& bounds) const;
  // The least power, with respect to a circle of the pencil of radius up to
  // `radius`, of a point that is certainly not counted inside the routine's
  // circle near it: m (2 R + m), m the pencil margin.
  double PowerOutside(double radius) const;
  // A bound on the radius of the pencil's circle near the routine's for
  // every triple of the class whose first pair has this amplification.
  double WidestRadius(double amplification) const;
  // A bound on the centre's error, the same way.
  double CentreError(double amplification) const;
  // The slot of the tables by amplification exponent; -1 beyond them.
  static int AmplificationSlot(double amplification);
  // The bounds of the triples whose lambda and first pair's amplification
  // are at most these, from a table by powers of two.
  const CornerBounds& BoundsUpTo(double lambda, double amplification) const;

  static constexpr int kLeastRadiusExponent = -80;
  static constexpr int kLargestAmplificationExponent = 40;

  SetFacts set_;
  // By amplification exponent up to kLargestAmplificationExponent.
  std::vector<double> widest_, centre_error_;
  // The same radius bound for pairs at one X.
  double one_x_widest_ = kInfinity;
  // By lambda exponent up to kLargestLambdaExponent, then amplification
  // exponent.
  mutable std::vector<CornerBounds> bounds_;
  mutable std::once_flag bounds_made_;
  static constexpr int kLargestLambdaExponent = 32;
  // By radius exponent from kLeastRadiusExponent, in units of S.
  std::vector<double> power_;
};

}  // namespace bestcircle::fast
