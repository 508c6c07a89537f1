#include "fast/pencil_cover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bestcircle/extended.h"

// A point w is not counted inside a triple's circle once |w - c*| >= R* +
// sigma, sigma the error model's margin of the third corner: a point counted
// inside has |w - c| < (R* + e) (1 + 2^-52), c the stored centre and e its
// error, so |w - c*| < R* + 2 e + 2^-52 (R* + e), which the margin exceeds.
// In powers, |w - c*|^2 - R*^2 >= sigma (2 R + sigma) for any R >= R*.
//
// The powers are computed in extended precision from the doubles: each
// difference is within 2^-64 of its exact value, each product of two such
// within 5 units, and each sum adds one more of the sum of the terms' sizes,
// so alpha is within 2^-58 (|u|^2 + |u| |g|) and 2 cross(g, u) within
// 2^-58 |u| |g|, with room.
namespace bestcircle::fast {
namespace {

using E = Extended;

constexpr E kArithmetic = 0x1p-58L;
constexpr E kOneRounding = 0x1p-60L;  // a few extended roundings, with room

// What the pencil's powers of one witness need: alpha and the slope
// |2 cross(g, u)|, as intervals.
struct Witness {
  E alpha_lo = 0;
  E slope_lo = 0, slope_hi = 0;
  bool usable = false;
};

// `side` is +1 for a witness left of the line from a to j, -1 for one right
// of it: its power falls, or grows, by slope * t.
Witness Measure(const TRealPoint& a, E gx, E gy, E g, const TRealPoint& w, int side) {
  const E ux = E{w.X} - E{a.X}, uy = E{w.Y} - E{a.Y};
  const E u2 = ux * ux + uy * uy;
  const E alpha = u2 - (ux * gx + uy * gy);
  const E slope = 2 * (gx * uy - gy * ux) * side;
  const E u = std::sqrt(u2);
  const E slack_alpha = kArithmetic * (u2 + u * g) * 2;
  const E slack_slope = kArithmetic * u * g * 2;
  Witness out;
  out.alpha_lo = alpha - slack_alpha;
  out.slope_lo = slope - slack_slope;
  out.slope_hi = slope + slack_slope;
  out.usable = std::isfinite(static_cast<double>(out.alpha_lo)) && out.slope_lo > 0 &&
               std::isfinite(static_cast<double>(out.slope_hi));
  return out;
}

// The witnesses of one side, as intervals.
using Side = std::array<Witness, 2>;

// Whether every t in [t1, t2] has some left witness's power or some right
// one's at least `power`: a left one's holds for t <= tau_left, a right one's
// for t >= tau_right, each bound rounded to the safe side.
bool Covered(const Side& left, const Side& right, E t1, E t2, double power) {
  if (!std::isfinite(power)) return false;
  const E p = power;
  E tau_left = -std::numeric_limits<E>::infinity();
  for (const Witness& w : left) {
    if (!w.usable) continue;
    E num = w.alpha_lo - p;
    num -= kOneRounding * (std::fabs(w.alpha_lo) + p);
    E tau = num >= 0 ? num / w.slope_hi : num / w.slope_lo;
    tau -= kOneRounding * std::fabs(tau);
    tau_left = std::max(tau_left, tau);
  }
  E tau_right = std::numeric_limits<E>::infinity();
  for (const Witness& w : right) {
    if (!w.usable) continue;
    E num = p - w.alpha_lo;
    num += kOneRounding * (std::fabs(w.alpha_lo) + p);
    E tau = num >= 0 ? num / w.slope_lo : num / w.slope_hi;
    tau += kOneRounding * std::fabs(tau);
    tau_right = std::min(tau_right, tau);
  }
  return tau_right <= tau_left || t2 <= tau_left || t1 >= tau_right;
}

}  // namespace

PencilCover::PencilCover(const SetFacts& set, double lambda)
    : set_(set),
      lambda_(lambda),
      // R* <= lambda* S, lambda* within a factor 1 + 2^-44 of the routine's
      // lambda for every triple with lambda below 2^40.
      widest_radius_(RoundUp(lambda * set.span * (1 + 0x1p-40))) {
  int top = 0;
  std::frexp(widest_radius_ / set.span * (1 + 0x1p-50), &top);
  radius_exponents_ = std::max(top, kLeastRadiusExponent) - kLeastRadiusExponent + 1;
  power_.assign(static_cast<std::size_t>((kLargestAmplificationExponent + 1) * radius_exponents_),
                kInfinity);
  if (!(lambda <= 0x1p40) || !std::isfinite(widest_radius_)) return;
  for (int ae = 0; ae <= kLargestAmplificationExponent; ++ae) {
    for (int re = 0; re < radius_exponents_; ++re) {
      const double radius = std::ldexp(set.span, re + kLeastRadiusExponent);
      const CornerBounds bounds =
          BoundsFor(set, {Bisector::kFirstPair, lambda, std::ldexp(1.0, ae), radius});
      const double sigma = bounds.third;
      const double power = RoundUp(sigma * (2 * radius + sigma));
      power_[static_cast<std::size_t>(ae * radius_exponents_ + re)] =
          std::isfinite(power) ? power : kInfinity;
    }
  }
}

double PencilCover::PowerOutside(double amplification, double radius) const {
  int ae = 0, re = 0;
  std::frexp(amplification, &ae);  // 2^ae > amplification
  std::frexp(radius / set_.span * (1 + 0x1p-50), &re);
  ae = std::max(ae, 0);
  re = std::max(re, kLeastRadiusExponent) - kLeastRadiusExponent;
  if (!(amplification >= 1) || ae > kLargestAmplificationExponent || !(radius >= 0) ||
      re >= radius_exponents_) {
    return kInfinity;
  }
  return power_[static_cast<std::size_t>(ae * radius_exponents_ + re)];
}

bool PencilCover::RulesOut(const TRealPoint& a, const TRealPoint& j, const Witnesses& left,
                           const Witnesses& right) const {
  if (a.X == j.X) return false;
  const double amplification = Amplification(a, j);
  const E gx = E{j.X} - E{a.X}, gy = E{j.Y} - E{a.Y};
  const E g = std::sqrt(gx * gx + gy * gy);
  const E g_lo = g * (1 - kOneRounding), g_hi = g * (1 + kOneRounding);
  if (!(g_lo > 0)) return false;
  Side l, r;
  for (std::size_t w = 0; w < 2; ++w) {
    if (left[w]) l[w] = Measure(a, gx, gy, g, *left[w], +1);
    if (right[w]) r[w] = Measure(a, gx, gy, g, *right[w], -1);
  }
  // Every triple of the class has R* = |c(t) - a| >= |g| |t| below the widest
  // radius, so |t| <= t_max.
  const E t_max = E{widest_radius_} / g_lo * (1 + kOneRounding);
  if (Covered(l, r, -t_max, t_max, PowerOutside(amplification, widest_radius_))) return true;
  // Band by band, |t| in [t1, t2], where R(t) = |g| sqrt(1/4 + t^2) is at most
  // |g| (1/2 + t2): small circles have small margins.
  E t1 = 0, t2 = 1;
  for (;;) {
    E radius = g_hi * (E{0.5} + t2) * (1 + kOneRounding);
    const bool last = radius >= E{widest_radius_} || t2 >= t_max;
    if (last) {
      radius = widest_radius_;
      t2 = std::max(t2, t_max);
    }
    const double power = PowerOutside(amplification, static_cast<double>(radius) * (1 + 0x1p-50));
    if (!Covered(l, r, t1, t2, power) || !Covered(l, r, -t2, -t1, power)) return false;
    if (last) return true;
    t1 = t2;
    t2 *= 2;
  }
}

}  // namespace bestcircle::fast
