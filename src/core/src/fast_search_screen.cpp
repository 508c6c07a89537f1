#include "fast_search_screen.h"

#include <algorithm>
#include <cmath>

#include "bestcircle/circle.h"

// The circle routine computes the determinant D, the centre Yc = N / D and
// then Xc from the perpendicular bisector of one pair of corners, in extended
// precision with D, Yc and Xc stored as doubles. The same steps in double give
// an estimate; both lie near the exact circumcentre c*, and the bounds below
// say how near. With M the largest coordinate magnitude of the triple and u
// the unit roundoff of a computation (2^-53 in double, 2^-64 in extended):
//
//  - D is six products of at most 2M^2 summed in five steps, so its error is
//    below 132 u M^2 (we use 256 u M^2), plus 2^-53 |D| for the store;
//  - N has twelve products of at most M^3 with two roundings each and eleven
//    additions of partial sums below 12 M^3: below 156 u M^3 (we use 256);
//  - hence |Yc - Yc*| <= (eN + |Yc*| eD) / |D| + 2^-52 |Yc|;
//  - the computed centre lies on the bisector of the pair (p, q) used for Xc
//    up to the rounding of that formula: its numerator has six terms below
//    max(M^2, 2|Yc|M), so it is off by less than 128 u (M^2 + |Yc| M), which
//    the division by the X difference dx amplifies by 1 / (2|dx|), plus
//    2^-52 |Xc| for the quotient and the store;
//  - moving along that bisector, a change of Yc moves the centre by
//    |dYc| |q - p| / |dx|.
// So |c - c*| <= eX + |dYc| A with A = |q - p| / |dx|, for the estimate and the
// routine alike, and the two centres are within the sum of both bounds. The
// radius is measured from the first corner, within 2^-52 of its distance to
// the centre, and the inside test is exact to 2^-61; a point farther from the
// estimated centre than that distance plus both centre bounds, with a relative
// slack of 2^-46 for the double arithmetic here, is certainly not strictly
// inside. The bounds are doubled once more, and the triple is left to the
// exact computation whenever they are not small against the centre's size.
namespace bestcircle::fast {
namespace {

constexpr double kUnitDouble = 0x1p-53;
constexpr double kUnitExtended = 0x1p-64;
constexpr double kSlack = 1 + 0x1p-46;
constexpr std::size_t kMinWitnesses = 8;

struct Estimate {
  double d;      // determinant
  double inv_d;  // its reciprocal
  double yc;     // centre
  double xc;
  double dx;  // X difference of the bisector pair
  double a;   // |q - p| / |dx| for that pair, rounded up
};

// Both computations at once: the bounds are linear in u, so the estimate's and
// the routine's add up with u = 2^-53 + 2^-64.
constexpr double kUnitBoth = kUnitDouble + kUnitExtended;

double DeterminantBound(double m) {
  return 256 * kUnitBoth * m * m;
}

// The witness test shared by both paths: with the estimated centre, the
// distance bound delta and the first corner, counts far-out positions that are
// certainly outside until more are outside than the count can afford.
bool WitnessesOutside(const Positions& positions, std::int32_t point_count, const TRealPoint& p1,
                      const Estimate& e, double delta, std::int32_t q1, std::int32_t q2,
                      std::int32_t q3, std::int32_t need) {
  const double px = p1.X - e.xc, py = p1.Y - e.yc;
  const double dp = std::sqrt(px * px + py * py);
  const double t = ((dp * (1 + 0x1p-50) + delta) * (1 + 0x1p-51) + delta) * kSlack;
  const double t2 = t * t * kSlack;
  if (!std::isfinite(t2)) return false;

  // Far-out positions first: each one certainly outside is a point the count
  // loses (corner positions are skipped, they may hold the corners).
  const std::int64_t allowed_outside = std::int64_t{point_count} - 3 - need;
  const std::size_t witnesses = std::min(
      positions.size(), std::max(kMinWitnesses, static_cast<std::size_t>(2 * allowed_outside + 2)));
  std::int64_t outside = 0;
  for (std::size_t w = 0; w < witnesses; ++w) {
    const auto id = static_cast<std::int32_t>(w);
    if (id == q1 || id == q2 || id == q3) continue;
    const double dx = positions.x[w] - e.xc;
    const double dy = positions.y[w] - e.yc;
    if (dx * dx + dy * dy > t2) {
      outside += positions.multiplicity[w];
      if (outside > allowed_outside) return true;
    }
  }
  return false;
}

// From the estimate, the bound on both centres' distance to c*, or a negative
// value when the estimate is not good enough to decide anything.
// inv_adx is 1 / |dx|, rounded up.
double CentreDistance(const Estimate& e, double m, double inv_adx) {
  const double e_d = DeterminantBound(m) + 0x1p-51 * std::fabs(e.d);
  // Both determinants are at least |D| - e_d >= |D| / 2 in magnitude, and
  // 1 / (|D| - e_d) <= (1 / |D|) (1 + 2 e_d / |D|).
  const double inv_d = std::fabs(e.inv_d) * (1 + 0x1p-50);
  const double relative = e_d * inv_d;
  if (!(relative <= 0.25)) return -1;
  const double inv_d_low = inv_d * (1 + 2 * relative) * (1 + 0x1p-50);
  const double y_mag = 2 * std::fabs(e.yc) + m;
  const double x_mag = 2 * std::fabs(e.xc) + m;
  const double e_n = 256 * kUnitBoth * m * m * m;
  const double d_yc = (e_n + y_mag * e_d) * inv_d_low + 0x1p-50 * y_mag;
  const double e_x = 0x1p-50 * x_mag + 128 * kUnitBoth * (m * m + y_mag * m) * inv_adx;
  const double delta = 2 * (e_x + d_yc * (e.a + 1)) * (1 + 0x1p-48);
  // y_mag and x_mag bound the centres only while both centre errors stay
  // below |Yc| + M and |Xc| + M.
  if (!std::isfinite(delta) || !(delta <= 0.25 * (std::fabs(e.yc) + m)) ||
      !(delta <= 0.25 * (std::fabs(e.xc) + m))) {
    return -1;
  }
  return delta;
}

// The stored determinant is at most |D*| plus its error, rounded once more.
bool CertainlyDegenerate(double d, double m) {
  return (std::fabs(d) + DeterminantBound(m)) * (1 + 0x1p-50) < kDegenerateThreshold;
}

}  // namespace

bool CertainlyBelow(const Positions& positions, std::int32_t point_count, const TRealPoint& p1,
                    const TRealPoint& p2, const TRealPoint& p3, std::int32_t q1, std::int32_t q2,
                    std::int32_t q3, std::int32_t need) {
  const double x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y, x3 = p3.X, y3 = p3.Y;
  const double m = std::max(
      {std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2), std::fabs(x3), std::fabs(y3)});
  if (!std::isfinite(256 * m * m * m)) return false;
  Estimate e{};
  e.d = 2 * x1 * y2 - 2 * x1 * y3 + 2 * x2 * y3 - 2 * x2 * y1 + 2 * x3 * y1 - 2 * x3 * y2;
  if (CertainlyDegenerate(e.d, m)) return true;
  const double n = x3 * x1 * x1 + x3 * y1 * y1 - x2 * x1 * x1 - x2 * y1 * y1 + x1 * x2 * x2 +
                   x1 * y2 * y2 - x3 * x2 * x2 - x3 * y2 * y2 + x2 * x3 * x3 + x2 * y3 * y3 -
                   x1 * x3 * x3 - x1 * y3 * y3;
  e.inv_d = 1 / e.d;
  e.yc = n * e.inv_d;
  const TRealPoint* p = &p1;
  const TRealPoint* q = &p2;
  if (x2 - x1 == 0) {
    if (x3 - x2 == 0) return true;  // no circle at all
    p = &p2;
    q = &p3;
  }
  e.dx = q->X - p->X;
  e.xc =
      (q->X * q->X + q->Y * q->Y - p->X * p->X - p->Y * p->Y + 2 * e.yc * p->Y - 2 * e.yc * q->Y) /
      2 / e.dx;
  e.a = (std::fabs(e.dx) + std::fabs(q->Y - p->Y)) / std::fabs(e.dx) * (1 + 0x1p-50);
  const double delta = CentreDistance(e, m, 1 / std::fabs(e.dx) * (1 + 0x1p-50));
  if (!(delta >= 0)) return false;
  return WitnessesOutside(positions, point_count, p1, e, delta, q1, q2, q3, need);
}

PairScreen::PairScreen(const Positions& positions, std::int32_t point_count, const TRealPoint& p1,
                       const TRealPoint& p2, std::int32_t q1, std::int32_t q2)
    : positions_(positions), point_count_(point_count), p1_(p1), p2_(p2), q1_(q1), q2_(q2) {
  const double x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
  dx_ = x2 - x1;
  first_formula_ = dx_ != 0;
  m12_ = std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)});
  d12_ = 2 * x1 * y2 - 2 * x2 * y1;
  s1_ = x1 * x1 + y1 * y1;
  s2_ = x2 * x2 + y2 * y2;
  s21_ = s2_ - s1_;
  y12_ = y1 - y2;
  a_ = first_formula_ ? (std::fabs(dx_) + std::fabs(y12_)) / std::fabs(dx_) * (1 + 0x1p-50) : 0;
  inv_2dx_ = first_formula_ ? 1 / (2 * dx_) : 0;
  inv_adx_ = first_formula_ ? 1 / std::fabs(dx_) * (1 + 0x1p-50) : 0;
}

// The same estimate with the products regrouped: D from the six products in
// three pairs, N as S1 (x3 - x2) + S2 (x1 - x3) + S3 (x2 - x1), and the
// bisector numerator from S2 - S1, divided by multiplying with 1 / (2 dx),
// which adds one rounding to the quotient. Each of these stays within the error bounds
// above (D within 16 u M^2, N within 72 u M^3, the numerator within
// 16 u (M^2 + |Yc| M)).
bool PairScreen::CertainlyBelow(const TRealPoint& p3, std::int32_t q3, std::int32_t need) const {
  if (!first_formula_) {
    return fast::CertainlyBelow(positions_, point_count_, p1_, p2_, p3, q1_, q2_, q3, need);
  }
  const double x1 = p1_.X, y1 = p1_.Y, x2 = p2_.X, y2 = p2_.Y, x3 = p3.X, y3 = p3.Y;
  const double m = std::max({m12_, std::fabs(x3), std::fabs(y3)});
  if (!std::isfinite(256 * m * m * m)) return false;
  Estimate e{};
  e.d = d12_ + (2 * x2 * y3 - 2 * x3 * y2) + (2 * x3 * y1 - 2 * x1 * y3);
  if (CertainlyDegenerate(e.d, m)) return true;
  const double s3 = x3 * x3 + y3 * y3;
  const double n = s1_ * (x3 - x2) + s2_ * (x1 - x3) + s3 * dx_;
  e.inv_d = 1 / e.d;
  e.yc = n * e.inv_d;
  e.dx = dx_;
  e.xc = (s21_ + 2 * e.yc * y12_) * inv_2dx_;
  e.a = a_;
  const double delta = CentreDistance(e, m, inv_adx_);
  if (!(delta >= 0)) return false;
  return WitnessesOutside(positions_, point_count_, p1_, e, delta, q1_, q2_, q3, need);
}

}  // namespace bestcircle::fast
