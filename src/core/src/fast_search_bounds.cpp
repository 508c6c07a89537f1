#include "fast_search_bounds.h"

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "bestcircle/circle.h"

// Notation: D, N, Yc, Xc as in the circle routine, computed in extended
// precision (unit roundoff 2^-64) with D, Yc, Xc stored as doubles; starred
// values are exact; M bounds every coordinate magnitude, S every distance
// between two points, g every non-zero X difference. (p, q) is the pair whose
// perpendicular bisector gives Xc, dx = q.x - p.x, A = |q - p| / |dx| <= S / g,
// m their midpoint. With these, for every triple with a circle (|D| >= 1e-10):
//
//  (1) |D - D*| <= eD = 2^-56 M^2 + 2^-52 |D| (six products of at most 2M^2
//      and five additions, then the store), so |D*| >= 1e-10 (1 - 2^-52) -
//      2^-56 M^2 and R* = |p1 - p2| |p1 - p3| |p2 - p3| / |D*| <= S^3 / that;
//  (2) |N - N*| <= eN = 2^-56 M^3 (twelve products of three factors, eleven
//      additions of partial sums below 12 M^3);
//  (3) Yc - Yc* = (eN' - Yc* eD') / D + theta N / D with |theta| <= 2^-52;
//  (4) c* lies on the bisector of (p, q), whose direction has Y component
//      1 / A, so |Yc* - m.y| <= R* / A and |Yc*| <= M + R* / A;
//  (5) the point c' of that bisector at height Yc is L = |Yc - Yc*| A from
//      c*; from (3) and (4), L (1 - 2^-52) <= (eN + M eD) A / |D| +
//      R* eD / |D| + 2^-52 (M A + R*);
//  (6) Xc differs from c'.x by eX <= 2^-52 |c'| + e_num / (2 |dx|), where the
//      bisector numerator (six terms below max(M^2, 2|Yc| M), partial sums
//      below 4 M^2 + 4 |Yc| M, eleven roundings) is off by
//      e_num <= 2^-58 (M^2 + |Yc| M);
//  (7) R = |p1 - c| (1 +- 2^-52) <= (R* + L + eX) (1 + 2^-52).
// Every bound below is the worst case of these over the whole set, with
// |D| >= 1e-10, rounded up generously.
namespace bestcircle::fast {
namespace {

constexpr double kThreshold = kDegenerateThreshold;
constexpr double kUp = 1 + 0x1p-40;  // covers the roundings of the bound arithmetic

}  // namespace

CornerMargins::CornerMargins(const Positions& positions, Tier tier) {
  const std::size_t count = positions.size();
  if (count < 3) return;
  double lox = positions.x[0], hix = lox, loy = positions.y[0], hiy = loy;
  for (std::size_t q = 0; q < count; ++q) {
    lox = std::min(lox, positions.x[q]);
    hix = std::max(hix, positions.x[q]);
    loy = std::min(loy, positions.y[q]);
    hiy = std::max(hiy, positions.y[q]);
  }
  m_ = std::max({std::fabs(lox), std::fabs(hix), std::fabs(loy), std::fabs(hiy)});
  span_ = std::sqrt((hix - lox) * (hix - lox) + (hiy - loy) * (hiy - loy)) * kUp;
  std::vector<double> xs(positions.x);
  tbb::parallel_sort(xs.begin(), xs.end());
  gap_ = std::numeric_limits<double>::infinity();
  for (std::size_t q = 1; q < count; ++q) {
    if (xs[q] != xs[q - 1]) gap_ = std::min(gap_, (xs[q] - xs[q - 1]) * (1 - 0x1p-50));
  }
  const double m = m_, s = span_, g = gap_;
  const double d_low = kThreshold * (1 - 0x1p-52) - 0x1p-56 * m * m;
  if (!std::isfinite(g) || !(d_low >= 0.5 * kThreshold) || !std::isfinite(s * s * s)) return;

  r_star_ = s * s * s / d_low * kUp;
  e_dr_ = (0x1p-56 * m * m / kThreshold + 0x1p-52) * kUp;
  e_n_ = 0x1p-56 * m * m * m / kThreshold * kUp;
  const double a_max = s / g * kUp;
  const double l_max =
      ((e_n_ + m * e_dr_) * a_max + r_star_ * e_dr_ + 0x1p-52 * (m * a_max + r_star_)) *
      (1 + 0x1p-50);
  const double y_max = (m + r_star_ + l_max) * kUp;
  const double e_num_all = 0x1p-58 * (m * m + y_max * m) * kUp;
  const double e_x = (0x1p-52 * (1.5 * m + r_star_ + l_max) + e_num_all / (2 * g)) * kUp;
  // A computed radius above R* + L + eX is impossible, and above 4 (L + eX)
  // it needs R* >= R / 2, that is |D*| <= 2 S^3 / R: a nearly collinear
  // triple.
  const double r_all = (r_star_ + l_max + e_x) * (1 + 0x1p-50);
  wide_ = std::max(s * 0x1p30, 4 * (l_max + e_x)) * kUp;
  r_max_ = tier == Tier::kAll ? r_all : std::min(r_all, wide_);
  // |Yc| <= |p1| + R, and also the bound from (4) and (5).
  e_num_ = 0x1p-58 * (m * m + std::min(y_max, (1.5 * m + r_max_) * kUp) * m) * kUp;
  first_ = r_max_ * 0x1p-50;
  // With x1 = x2 the bisector is horizontal, Yc* = m.y and |Yc*| <= M.
  horizontal_ = (e_n_ + m * e_dr_ + 0x1p-52 * m) * (1 + 0x1p-50);
  // e_dr_ and e_n_ are eD / |D| and eN / |D| bounded with |D| >= 1e-10; for
  // the triples with |D| >= split_ the same bounds hold with split_ there.
  split_ = std::max(kThreshold, 0x1p-20 * s * s);
  if (!std::isfinite(split_)) split_ = kThreshold;
  e_dr_split_ = (0x1p-56 * m * m / split_ + 0x1p-52) * kUp;
  e_n_split_ = 0x1p-56 * m * m * m / split_ * kUp;
  usable_ = std::isfinite(first_) && std::isfinite(e_num_) && first_ < s;
}

double CornerMargins::CollinearBound() const {
  return 2 * span_ * span_ * span_ / wide_ * kUp;
}

double CornerMargins::AnySecond() const {
  if (!usable_) return std::numeric_limits<double>::infinity();
  // The smaller of the two bounds in Second is largest where they meet, at a
  // distance of sqrt(e_num) between the corners.
  return (first_ + std::max(2 * horizontal_, std::sqrt(e_num_) + 0x1p-51 * (1.5 * m_ + r_max_)) +
          std::sqrt(e_num_) * (1 + 0x1p-49)) *
         kUp;
}

double CornerMargins::Second(const TRealPoint& p1, const TRealPoint& p2) const {
  if (!usable_) return std::numeric_limits<double>::infinity();
  const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  const double chord = std::sqrt(dx * dx + dy * dy) * (1 - 0x1p-50);
  double inside;
  if (dx != 0) {
    // |p2 - c|^2 - |p1 - c|^2 = num(Yc) - 2 Xc dx, and 2 Xc dx is the computed
    // numerator within 2^-52.9; divided by |p1 - c| + |p2 - c| >= |p2 - p1|.
    inside = e_num_ / chord + 0x1p-51 * (1.5 * m_ + r_max_);
  } else {
    // |p2 - c|^2 - |p1 - c|^2 = 2 (y2 - y1) (m.y - Yc).
    inside = 2 * horizontal_;
  }
  const double own = (first_ + inside) * kUp;
  // The second corner is also no deeper than the first plus their distance.
  const double near = (first_ + chord / (1 - 0x1p-50) * (1 + 0x1p-50)) * kUp;
  return std::min(own, near);
}

double CornerMargins::Third(const TRealPoint& p1, const TRealPoint& p2) const {
  return ThirdFor(p1, p2, e_n_, e_dr_);
}

double CornerMargins::ThirdAboveSplit(const TRealPoint& p1, const TRealPoint& p2) const {
  return ThirdFor(p1, p2, e_n_split_, e_dr_split_);
}

// e_n and e_dr bound eN / |D| and eD / |D| over the triples the bound is for.
double CornerMargins::ThirdFor(const TRealPoint& p1, const TRealPoint& p2, double e_n,
                               double e_dr) const {
  const double inf = std::numeric_limits<double>::infinity();
  if (!usable_) return inf;
  const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  // With x1 = x2 the bisector pair includes the third corner: no bound here.
  if (dx == 0) return inf;
  const double adx = std::fabs(dx);
  const double chord = std::sqrt(dx * dx + dy * dy) * (1 - 0x1p-50);
  const double a = (adx + std::fabs(dy)) / adx * kUp;
  // |c - c*| <= L + eX <= abs + rel R*, from (5) and (6); R* >= chord / 2.
  const double m = m_;
  const double kappa = 1 + 0x1p-52 + 0x1p-58 * m / (2 * adx);
  const double l_abs = (e_n + m * e_dr + 0x1p-52 * m) * a * (1 + 0x1p-50);
  const double l_rel = (e_dr + 0x1p-52) * (1 + 0x1p-50);
  const double abs = kappa * l_abs + 0x1p-52 * 1.5 * m + 0x1p-58 * m * m / adx;
  const double rel = kappa * l_rel + 0x1p-52 + 0x1p-58 * m / (2 * adx);
  const double ratio = (abs / (chord / 2) + rel) * kUp;
  if (!(ratio <= 0.5)) return inf;
  // ||p3 - c| - |p1 - c|| <= 2 |p3 - p1| |c - c*| / (R* - |c - c*|).
  return (first_ + 4 * span_ * ratio) * kUp;
}

}  // namespace bestcircle::fast
