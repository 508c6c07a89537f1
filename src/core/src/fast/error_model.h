#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/box.h"
#include "fast/positions.h"

// How far the circle routine's results can be from the exact circle of the
// three (double) points, and what that means for where a triple's corners can
// lie. Everything here is an upper bound computed in double and rounded up;
// the derivations are next to the definitions in error_model.cpp.
//
// Notation: a = p2 - p1, b = p3 - p1; D* and c* the exact determinant and
// circumcentre, R* = |p1 - c*|; D, c = (Xc, Yc), R the stored results;
// lambda = |a| |b| / |D| (1 / (2 sin) of the angle at p1, a conditioning
// number); S bounds every distance between two points and M every coordinate.
namespace bestcircle::fast {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A bound of a few dozen non-negative double operations, each rounded to
// nearest, is within a factor (1 + 2^-53)^64 < 1 + 2^-46 of its exact value:
// multiplying by this factor once at the end covers them.
inline double RoundUp(double bound) {
  return bound * (1 + 0x1p-45);
}

// A lower bound on the exact b - a from its rounded value, for b >= a: the
// difference is within half a unit in the last place of itself.
inline double DifferenceBelow(double a, double b) {
  return (b - a) * (1 - 0x1p-52);
}

// The facts about the whole set the bounds rest on.
struct SetFacts {
  double span = 0;       // S: the bounding box's diagonal
  double magnitude = 0;  // M: the largest coordinate magnitude
  // The smallest non-zero X difference between two positions: every bisector
  // amplification |q - p| / |q.x - p.x| is at most S / min_x_gap.
  double min_x_gap = kInfinity;
  // The bounding box's height H: an amplification is also at most
  // 1 + H / min_x_gap, far less where the set is wide and flat.
  double height = kInfinity;
  // Every coordinate is an integer multiple of 2^e and the set is small in
  // those units, so that the differences, D and the Yc numerator are computed
  // exactly.
  bool exact = false;
  // The X values, in increasing order, next to which another lies less than
  // close_x_below away in double arithmetic (a power of two, as large as
  // keeps them to a few thousand; 0 where none is): both X of every pair
  // of positions whose computed X difference is below it are among them.
  std::vector<double> close_x;
  double close_x_below = 0;
};

SetFacts StudySet(const Positions& positions);

// A bound on every bisector amplification of the set.
double WidestAmplification(const SetFacts& set);

// Upper bound on the bisector amplification |q - p| / |q.x - p.x| of a pair
// with distinct X.
inline double Amplification(const TRealPoint& p, const TRealPoint& q) {
  const double dx = std::fabs(q.X - p.X), dy = std::fabs(q.Y - p.Y);
  return RoundUp((dx + dy) / dx);
}

// A triple in double, relative to its first corner, without storing anything:
// the one double-precision estimate that the screen and the tame pass share.
// Each product and sum is within 2^-53 of its exact value, so d is within
// 2^-49 |a| |b| + 2^-52 |d| of D*.
struct TripleEstimate {
  double ax, ay, bx, by;
  double a2, b2;  // |a|^2 and |b|^2
  double d;       // 2 (ax by - bx ay)
  double ab;      // at least |a| |b|
  double low;     // at most |D*|, when positive

  // An upper bound on lambda = |a| |b| / |D| for the exact D* and for the
  // routine's D, which is within 2^-60 |a| |b| + 2^-52.5 |D| of D*: with
  // |a| |b| / low <= 2^30, |D| (1 + 2^-52.5) >= low (1 - 2^-30), which the
  // factor 1 + 2^-29 covers. Infinite from 2^30 on.
  double LambdaBound() const {
    if (!(low > 0x1p-30 * ab)) return kInfinity;
    return RoundUp(ab / low * (1 + 0x1p-29));
  }
};

inline TripleEstimate EstimateTriple(const TRealPoint& p1, const TRealPoint& p2,
                                     const TRealPoint& p3) {
  TripleEstimate e;
  e.ax = p2.X - p1.X;
  e.ay = p2.Y - p1.Y;
  e.bx = p3.X - p1.X;
  e.by = p3.Y - p1.Y;
  e.d = 2 * (e.ax * e.by - e.bx * e.ay);
  e.a2 = e.ax * e.ax + e.ay * e.ay;
  e.b2 = e.bx * e.bx + e.by * e.by;
  e.ab = std::sqrt(e.a2 * e.b2) * (1 + 0x1p-50);
  e.low = std::fabs(e.d) * (1 - 0x1p-52) - 0x1p-49 * e.ab;
  return e;
}

// An upper bound on the exact circle's radius R* = lambda* |p3 - p2| (the
// sides' product over four times the area, which is |D*|), from a bound on
// lambda* such as LambdaBound's: each difference of p3 - p2 is within 2^-53
// of its exact value, the rest adds a few roundings. Far below lambda S
// where the last two corners lie close together.
inline double CircumradiusBound(double lambda, const TRealPoint& p2, const TRealPoint& p3) {
  const double cx = p3.X - p2.X, cy = p3.Y - p2.Y;
  return RoundUp(lambda * std::sqrt(cx * cx + cy * cy) * (1 + 0x1p-50));
}

// The bounding box of some points, and the coarsest binary grid they lie on:
// every coordinate is an integer multiple of 2^grain.
struct BinaryGrid : Box {
  static constexpr int kNoGrain = 1 << 30;  // while every coordinate is zero

  int grain = kNoGrain;

  void Add(double x, double y);
  // The box and grid of both grids' points.
  void Join(const BinaryGrid& other);
  // Whether the box is fewer than `units` (at most 2^53) grains wide and high,
  // so that every difference of coordinates is an integer below `units` in
  // those grains.
  bool NarrowerThan(double units) const;
  // Whether, in those grains, the circle routine's differences, D (stored)
  // and the Yc numerator are all computed exactly.
  bool ExactCircles() const;
};

// Which bisector gives the centre's X: that of points 1 and 2 (their X
// differ), or that of points 2 and 3.
enum class Bisector { kFirstPair, kSecondPair };

// One class of triples: everything the bounds below need to know of them.
struct TripleClass {
  Bisector bisector = Bisector::kFirstPair;
  double lambda = kInfinity;  // bound on |a| |b| / |D|
  double amplification = 1;   // bound on |q - p| / |q.x - p.x| of the bisector pair
  // A bound on R* where the triples' shape gives one below lambda S.
  double radius = kInfinity;
};

// Bounds for one class of triples, valid for every triple of the class that
// has a circle.
struct CornerBounds {
  double centre_error = kInfinity;  // |c - c*|
  double radius = kInfinity;        // the stored R
  // How far beyond the circle through each corner (about the stored centre) a
  // point counted inside can lie: p1, p2 and p3 each lie within their margin
  // of the line through them, normal to the centre's direction, for every
  // point counted inside.
  double first = kInfinity;
  double second = kInfinity;
  double third = kInfinity;
};

CornerBounds BoundsFor(const SetFacts& set, const TripleClass& triples);

// Triples are tame when |D*| >= kTameShare |a| S: then lambda <= 1 / kTameShare,
// and the others are thin, with the third corner within kTameShare S / 2 of
// the line through the first two.
inline constexpr double kTameShare = 0x1p-21;

// With x1 = x2, D* = -2 bx ay and |ay| = |a|, so a tame triple has
// |bx| >= kTameShare S / 2: the second pair's amplification is at most this.
inline constexpr double kTameSecondPairAmplification = 2 / kTameShare;
static_assert(kTameSecondPairAmplification == 0x1p22);

// The circle routine gives no circle to a triple with D^2 < kThinSineSquaredTimesFour
// |a|^2 |b|^2, so every triple with a circle has lambda <= kLambdaLimit, up to
// the rounding of that test.
inline constexpr double kLambdaLimit = 0x1p31;
static_assert(kLambdaLimit * kLambdaLimit * kThinSineSquaredTimesFour == 1);

// How far beyond the circle of radius R through p1 and p2 centred on their
// bisector nearest the stored centre a point counted inside can lie, for
// every triple with R' <= radius: the centre's error along the bisector,
// however amplified, only moves it within that pencil of circles.
double PencilMargin(const SetFacts& set, double radius);

// A bound on the radius of that pencil circle for a triple whose stored
// radius is at most `stored`: it lies within the margin's d of it.
inline double PencilRadius(const SetFacts& set, double stored) {
  return RoundUp(stored + PencilMargin(set, stored));
}

// The pencil margin of every triple with a circle whose first pair's X differ
// and whose bisector amplification is at most `amplification`.
double AnyPencilMargin(const SetFacts& set, double amplification);
// The same for every triple with a circle whose first pair shares one X: its
// centre's X then comes from the second pair, of any amplification the set
// has.
double AnyOneXPencilMargin(const SetFacts& set);

// The largest lambda of a tame triple, and of any triple with a circle.
double TameLambda();
double AnyLambda();

// Pairs whose bisector amplification exceeds this are steep and have passes of
// their own among the thin triples.
inline constexpr double kSteepAmplification = 0x1p20;

}  // namespace bestcircle::fast
