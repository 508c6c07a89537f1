#include "fast/error_model.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fast/parallel_loop.h"
#include "fast/sorted_values.h"

// The circle routine works on differences from the first point, in extended
// precision (unit roundoff u = 2^-64), and stores D, Yc, Xc and R as doubles
// (2^-53). The bounds, for every triple with a circle:
//
//  (1) Differences. ax, ay, bx, by are each within u of their exact values.
//  (2) Determinant. D = 2 ax by - 2 bx ay: two products of perturbed inputs
//      (3u each) and a subtraction, then the store, so
//      |D - D*| <= 2^-60 |a| |b| + 2^-52.5 |D|, using |ax by| + |bx ay| <=
//      |a| |b|. With lambda = |a| |b| / |D| this bounds D* against D.
//  (3) Numerator. N: four products of three perturbed factors (5u each) and
//      three additions, each below u times the sum of the terms, which is at
//      most |a| |b| (|a| + |b|): |N - N*| <= 2^-61 |a| |b| (|a| + |b|).
//  (4) Height. Yc = y1 + N / D, the quotient and the sum rounded in extended
//      and the result stored: with |v*| = |Yc* - y1| <= R* and |Yc| <= M + R*,
//      dY = |Yc - Yc*| <= 2^-59 lambda (2S + R*) + 2^-51 R* + 2^-52 M. When the
//      set is exact, D and N carry no error and dY <= 2^-52 (M + R*).
//      With x1 = x2 (second bisector), D = -2 bx ay and N = -bx ay ay, so
//      N / D = ay / 2 within 2^-52.8, and dY <= 2^-52 (2S + M).
//  (5) Along the bisector. Xc is the X of the exact bisector of the pair at
//      height Yc, up to the rounding of that formula: its numerator (terms
//      below |a|^2 and 2 |v| |a|) is within 6u of their sum, divided by the X
//      difference dx of the pair, and the result is stored. The exact centre
//      is on the same bisector at height Yc*, A = |q - p| / |dx| apart per
//      unit of height, so |c - c*| <= A (dY + 2^-59 (S + R)) + 2^-52 (M + R),
//      R the computed radius.
//  (6) Radius. R is the stored root of the squared distance from p1 to the
//      stored centre: R = |p1 - c| (1 + t), |t| <= 2^-52.9, and R <= R* + E.
//  (7) Count. A point q counted inside has |q - c| < R (1 + 2^-61), so
//      |q - c| < |p1 - c| (1 + 2^-52): at most 2^-52 R beyond the circle
//      through p1 about c. The second corner lies on the computed circle
//      within 2^-52 (R1 + R2) + 2^-51 (M + R1) (the centre is on its bisector
//      within the rounding of (5), or, with x1 = x2, within that of (4)); the
//      third within 2 |c - c*| of the circle through p1, since it lies on the
//      exact one.
//  (8) Pencil. The stored centre lies within d = 2^-59 (S + R) + 2^-52 (M + R)
//      of the exact perpendicular bisector of p1 and p2, whatever the
//      amplification: by (5) it is a point of that bisector (at the stored
//      height) moved along X, and only the part of that move along p2 - p1,
//      1/A of it, leaves the bisector. With x1 = x2 the bisector is the
//      horizontal line through the pair's midpoint, and by (4) the centre is
//      within 2^-52 (2S + M) of it. So the circle C' about the centre's
//      projection on the bisector through p1 (and p2) has |R' - |p1 - c|| <=
//      d, and a point counted inside lies within 2^-52 R' + 2.001 d of C'.
// Every bound below is one of these, with generous constants, rounded up.
namespace bestcircle::fast {
namespace {

// The unit roundoffs: of an extended operation, and of a store to double.
constexpr double kExtendedRoundoff = 0x1p-64;
constexpr double kStoreRoundoff = 0x1p-53;

// |D - D*| <= 2^-60 |a| |b| + 2^-52.5 |D|, (2).
constexpr double kDetRelative = 0x1.7p-53;  // just above 2^-52.5: the store and its input
constexpr double kDetProducts = 16 * kExtendedRoundoff;
// (4): dY <= kHeightLambda lambda (2S + R*) + kHeightRadius R* + kStoreMagnitude M.
constexpr double kHeightLambda = 32 * kExtendedRoundoff;
constexpr double kHeightRadius = 4 * kStoreRoundoff;
constexpr double kStoreMagnitude = 2 * kStoreRoundoff;
// (5): the bisector formula's own rounding, kBisectorRounding (S + R).
constexpr double kBisectorRounding = 32 * kExtendedRoundoff;
// (6) and (7): the radius's store, and the corners' margins.
constexpr double kRadiusStore = 2 * kStoreRoundoff;
constexpr double kFirstMargin = 4 * kStoreRoundoff;
constexpr double kSecondMargin = 16 * kStoreRoundoff;
// A few roundings of the bound arithmetic itself.
constexpr double kBoundSlack = 8 * kStoreRoundoff;
static_assert(kDetProducts == 0x1p-60 && kHeightLambda == 0x1p-59 && kHeightRadius == 0x1p-51);
static_assert(kStoreMagnitude == 0x1p-52 && kBisectorRounding == 0x1p-59);
static_assert(kRadiusStore == 0x1p-52 && kFirstMargin == 0x1p-51 && kSecondMargin == 0x1p-49);
static_assert(kBoundSlack == 0x1p-50 && kDetRelative > kStoreRoundoff * 1.4142135623730951);

// The largest binary exponent e such that v, finite and non-zero, is an
// integer multiple of 2^e.
int LowestBitExponent(double v) {
  // v = significand * 2^(exponent - 1075), with the hidden bit for normal
  // numbers; subnormal ones have the exponent of the smallest normal.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) significand |= std::uint64_t{1} << 52;
  return std::max(biased, 1) - 1075 + std::countr_zero(significand);
}

}  // namespace

void BinaryGrid::Add(double x, double y) {
  Box::Add(x, y);
  if (x != 0) grain = std::min(grain, LowestBitExponent(x));
  if (y != 0) grain = std::min(grain, LowestBitExponent(y));
}

void BinaryGrid::Join(const BinaryGrid& other) {
  Box::Join(other);
  grain = std::min(grain, other.grain);
}

bool BinaryGrid::NarrowerThan(double units) const {
  // A width below `units` grains is a multiple of 2^grain with fewer bits than
  // a double holds, so it is exact; a wider one rounds to at least that.
  const double wide = std::max(hix - lox, hiy - loy);
  return grain < kNoGrain && std::ldexp(wide, -grain) < units;
}

bool BinaryGrid::ExactCircles() const {
  // In units of 2^grain every coordinate is an integer, and every difference
  // an integer of at most W (in X) or H (in Y), exact in extended below 2^64.
  // The Yc numerator -bx ax ax - bx ay ay + ax bx bx + ax by by, formed left
  // to right, has every product and partial sum at most 2 W (W^2 + H^2):
  // below 2^64 each is an integer that extended holds exactly. That bound
  // also gives W < 2^21 and W H^2 < 2^63, so W H < 2^42 (H below or above
  // 2^21), and D = 2 ax by - 2 bx ay, at most 4 W H, is stored exactly. W
  // and H are exact (below 2^53); the room covers the products' rounding.
  if (!NarrowerThan(0x1p32)) return false;
  const double w = std::ldexp(hix - lox, -grain), h = std::ldexp(hiy - loy, -grain);
  return 2 * w * (w * w + h * h) < 0x1p64 * (1 - 0x1p-40);
}

namespace {

// At most this many of the gaps between successive distinct X are listed.
constexpr std::size_t kCloseGaps = 4096;

// The close X of `xs`, sorted: the gaps are counted by their binary
// exponent, and those below the largest power of two that keeps them to
// kCloseGaps are listed.
void CloseXs(const FillLater<double>& xs, SetFacts& facts) {
  const std::size_t m = xs.size();
  constexpr std::size_t kExponents = 2048;
  // The biased exponent field: a gap of field e is below 2^(e - 1022), and
  // at least 2^(e - 1023) where e > 0.
  const auto field = [&](std::size_t q) {
    return static_cast<std::size_t>(std::bit_cast<std::uint64_t>(xs[q] - xs[q - 1]) >> 52) &
           (kExponents - 1);
  };
  using Counts = std::vector<std::size_t>;
  const Counts counts = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(1, std::max<std::size_t>(m, 1), 1 << 14),
      Counts(kExponents, 0),
      [&](const tbb::blocked_range<std::size_t>& range, Counts acc) {
        for (std::size_t q = range.begin(); q != range.end(); ++q) {
          if (xs[q] != xs[q - 1]) ++acc[field(q)];
        }
        return acc;
      },
      [](Counts a, const Counts& b) {
        for (std::size_t e = 0; e < kExponents; ++e) a[e] += b[e];
        return a;
      });
  // The gaps of fields below `below` are listed: fewer than 2^(below - 1023).
  std::size_t below = 0, listed = 0;
  while (below + 1 < kExponents && listed + counts[below] <= kCloseGaps) listed += counts[below++];
  if (below == 0) return;
  facts.close_x_below = std::ldexp(1.0, static_cast<int>(below) - 1023);
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  std::vector<std::vector<double>> found((m + kStretch - 1) / kStretch);
  ParallelLoop(
      found.size(),
      [&](std::size_t piece) {
        for (std::size_t q = std::max<std::size_t>(1, piece * kStretch);
             q < std::min(m, (piece + 1) * kStretch); ++q) {
          if (xs[q] != xs[q - 1] && field(q) < below) {
            if (found[piece].empty() || found[piece].back() != xs[q - 1]) {
              found[piece].push_back(xs[q - 1]);
            }
            found[piece].push_back(xs[q]);
          }
        }
      },
      1);
  // A value at the end of one stretch may start the next one's too.
  for (const auto& piece : found)
    facts.close_x.insert(facts.close_x.end(), piece.begin(), piece.end());
}

}  // namespace

SetFacts StudySet(const Positions& positions) {
  SetFacts facts;
  const std::size_t m = positions.size();
  if (m == 0) return facts;
  const BinaryGrid grid = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, m, 1 << 14), BinaryGrid{},
      [&](const tbb::blocked_range<std::size_t>& range, BinaryGrid part) {
        for (std::size_t q = range.begin(); q != range.end(); ++q) {
          part.Add(positions.xy[q].X, positions.xy[q].Y);
        }
        return part;
      },
      [](BinaryGrid a, const BinaryGrid& b) {
        a.Join(b);
        return a;
      });
  const double lox = grid.lox, hix = grid.hix, loy = grid.loy, hiy = grid.hiy;
  facts.span = RoundUp(std::sqrt((hix - lox) * (hix - lox) + (hiy - loy) * (hiy - loy)));
  facts.magnitude = std::max({std::fabs(lox), std::fabs(hix), std::fabs(loy), std::fabs(hiy)});
  facts.height = RoundUp(hiy - loy);

  const FillLater<double> xs =
      SortedValues(m, lox, hix, [&](std::size_t q) { return positions.xy[q].X; });
  facts.min_x_gap = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(1, std::max<std::size_t>(m, 1), 1 << 14), kInfinity,
      [&](const tbb::blocked_range<std::size_t>& range, double least) {
        for (std::size_t q = range.begin(); q != range.end(); ++q) {
          if (xs[q] != xs[q - 1]) least = std::min(least, (xs[q] - xs[q - 1]) * (1 - 0x1p-50));
        }
        return least;
      },
      [](double a, double b) { return std::min(a, b); });

  CloseXs(xs, facts);
  facts.exact = grid.ExactCircles();
  return facts;
}

double WidestAmplification(const SetFacts& set) {
  // |q - p| / |q.x - p.x| <= (|dx| + |dy|) / |dx| = 1 + |dy| / |dx|.
  return RoundUp(std::min(set.span, set.min_x_gap + set.height) / set.min_x_gap);
}

double TameLambda() {
  // lambda* <= 1 / kTameShare by definition; by (2) the computed lambda is
  // within a factor 1 + 2^-38 of it, which 1 + 2^-30 covers with room.
  return (1 / kTameShare) * (1 + 0x1p-30);
}

double PencilMargin(const SetFacts& set, double radius) {
  // d of (8), with its two cases in one: at most 2^-51 (S + M + R).
  const double d = 2 * kStoreMagnitude * (set.span + set.magnitude + radius);
  return RoundUp((kStoreMagnitude * radius + 2.001 * d) * (1 + kBoundSlack));
}

namespace {

// The pencil margin of every triple with a circle of the class.
double AnyPencilMarginOf(const SetFacts& set, const TripleClass& triples) {
  const double r = BoundsFor(set, triples).radius;
  if (!std::isfinite(r)) return kInfinity;
  // R' <= |p1 - c| + d <= R (1 + 2^-52) + 2^-51 (S + M + R') by (6) and (8),
  // so R' <= R (1 + 2^-50) + 2^-50 (S + M).
  return PencilMargin(set, RoundUp(r * (1 + 0x1p-50) + 0x1p-50 * (set.span + set.magnitude)));
}

}  // namespace

double AnyPencilMargin(const SetFacts& set, double amplification) {
  return AnyPencilMarginOf(set, {Bisector::kFirstPair, AnyLambda(), amplification});
}

double AnyOneXPencilMargin(const SetFacts& set) {
  return AnyPencilMarginOf(set, {Bisector::kSecondPair, AnyLambda(), WidestAmplification(set)});
}

double AnyLambda() {
  // The thin test's differences, squares, sums and products in extended are
  // each within 2^-64 of their exact values, so lambda <= kLambdaLimit
  // (1 + 2^-60), which 1 + 2^-50 covers with room.
  return kLambdaLimit * (1 + 0x1p-50);
}

CornerBounds BoundsFor(const SetFacts& set, const TripleClass& triples) {
  CornerBounds out;
  const double s = set.span, m = set.magnitude, lambda = triples.lambda, a = triples.amplification;
  if (!std::isfinite(lambda) || !std::isfinite(a) || !std::isfinite(s * s * s)) return out;

  // R* = |a| |b| |a - b| / |D*| <= lambda* S, lambda* from lambda by (2), or
  // the class's own bound on R*.
  double lambda_star = lambda;
  if (!set.exact) {
    const double shrink = 1 - kDetRelative - kDetProducts * lambda;
    if (!(shrink >= 0.5)) return out;
    lambda_star = lambda / shrink;
  }
  const double r_star = RoundUp(std::min(lambda_star * s, triples.radius));

  // (4): the height error.
  double dy;
  if (triples.bisector == Bisector::kSecondPair) {
    dy = kStoreMagnitude * (2 * s + m);
  } else if (set.exact) {
    dy = kStoreMagnitude * (m + r_star);
  } else {
    dy = kHeightLambda * lambda * (2 * s + r_star) + kHeightRadius * r_star + kStoreMagnitude * m;
  }
  dy = RoundUp(dy * (1 + kBoundSlack));

  // (5) with R <= (R* + E)(1 + 2^-52), solved for E.
  const double feedback = (a * kBisectorRounding + kStoreMagnitude) * (1 + kBoundSlack);
  if (!(feedback <= 0.5)) return out;
  const double base = a * (dy + kBisectorRounding * (s + r_star)) + kStoreMagnitude * (m + r_star);
  const double e = RoundUp(base * (1 + kBoundSlack) / (1 - feedback));
  if (!std::isfinite(e)) return out;

  // (6) and (7).
  const double r = RoundUp((r_star + e) * (1 + kRadiusStore));
  out.centre_error = e;
  out.radius = r;
  out.first = RoundUp(kFirstMargin * r);
  out.second = RoundUp(kSecondMargin * (r + m));
  out.third = RoundUp(kFirstMargin * r + 2 * e * (1 + kBoundSlack));
  return out;
}

}  // namespace bestcircle::fast
