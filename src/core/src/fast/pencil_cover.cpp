#include "fast/pencil_cover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bestcircle/extended.h"

// A point w counted inside the routine's circle lies within m of the circle
// of the pencil about the projection of its centre on the pair's bisector (m
// the error model's pencil margin), so it is certainly not counted once its
// power with respect to that circle, of radius R, is at least m (2 R + m).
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

// A witness left of the line from a to j has a power that falls by slope * t,
// one right of it a power that grows by it; one too near the line to tell is
// not usable.
Witness Measure(const TRealPoint& a, E gx, E gy, E g, const TRealPoint& w, bool& left) {
  const E ux = E{w.X} - E{a.X}, uy = E{w.Y} - E{a.Y};
  const E u2 = ux * ux + uy * uy;
  const E alpha = u2 - (ux * gx + uy * gy);
  const E cross2 = 2 * (gx * uy - gy * ux);
  const E u = std::sqrt(u2);
  const E slack_alpha = kArithmetic * (u2 + u * g) * 2;
  const E slack_slope = kArithmetic * u * g * 2;
  left = cross2 > 0;
  const E slope = std::fabs(cross2);
  Witness out;
  out.alpha_lo = alpha - slack_alpha;
  out.slope_lo = slope - slack_slope;
  out.slope_hi = slope + slack_slope;
  out.usable = std::isfinite(static_cast<double>(out.alpha_lo)) && out.slope_lo > 0 &&
               std::isfinite(static_cast<double>(out.slope_hi));
  return out;
}

// The witnesses of one side, as intervals.
struct Side {
  static constexpr std::size_t kMost = 8;
  std::array<Witness, kMost> witnesses;
  std::size_t count = 0;
  void Add(const Witness& w) {
    if (w.usable && count < kMost) witnesses[count++] = w;
  }
  const Witness* begin() const { return witnesses.data(); }
  const Witness* end() const { return witnesses.data() + count; }
};

// Whether every t in [t1, t2] has some left witness's power or some right
// one's at least `power`: a left one's holds for t <= tau_left, a right one's
// for t >= tau_right, each bound rounded to the safe side. Where not, *open
// is a t in [t1, t2] that none rules out.
bool Covered(const Side& left, const Side& right, E t1, E t2, double power, E* open) {
  *open = t1 / 2 + t2 / 2;
  if (!std::isfinite(power)) return false;
  const E p = power;
  E tau_left = -std::numeric_limits<E>::infinity();
  for (const Witness& w : left) {
    E num = w.alpha_lo - p;
    num -= kOneRounding * (std::fabs(w.alpha_lo) + p);
    E tau = num >= 0 ? num / w.slope_hi : num / w.slope_lo;
    tau -= kOneRounding * std::fabs(tau);
    tau_left = std::max(tau_left, tau);
  }
  E tau_right = std::numeric_limits<E>::infinity();
  for (const Witness& w : right) {
    E num = p - w.alpha_lo;
    num += kOneRounding * (std::fabs(w.alpha_lo) + p);
    E tau = num >= 0 ? num / w.slope_lo : num / w.slope_hi;
    tau += kOneRounding * std::fabs(tau);
    tau_right = std::min(tau_right, tau);
  }
  if (tau_right <= tau_left || t2 <= tau_left || t1 >= tau_right) return true;
  *open = std::clamp(tau_left / 2 + tau_right / 2, t1, t2);
  if (!std::isfinite(static_cast<double>(*open))) {
    *open = std::isfinite(static_cast<double>(tau_left)) ? std::max(tau_left, t1)
                                                         : std::min(tau_right, t2);
  }
  return false;
}

}  // namespace

PencilCover::PencilCover(const SetFacts& set, double lambda)
    : set_(set), widest_(kLargestAmplificationExponent + 1, kInfinity) {
  if (!(lambda <= 0x1p40)) return;
  double widest = 0;
  for (int ae = 0; ae <= kLargestAmplificationExponent; ++ae) {
    // The stored radius, then the pencil circle's, which is within the
    // margin's d of it.
    const double stored =
        BoundsFor(set, {Bisector::kFirstPair, lambda, std::ldexp(1.0, ae), kInfinity}).radius;
    const double radius = RoundUp(stored + PencilMargin(set, stored));
    widest_[static_cast<std::size_t>(ae)] = std::isfinite(radius) ? radius : kInfinity;
    if (std::isfinite(radius)) widest = std::max(widest, radius);
  }
  int top = 0;
  std::frexp(widest / set.span * (1 + 0x1p-50), &top);
  for (int re = kLeastRadiusExponent; re <= top; ++re) {
    const double radius = std::ldexp(set.span, re);
    const double margin = PencilMargin(set, radius);
    const double power = RoundUp(margin * (2 * radius + margin));
    power_.push_back(std::isfinite(power) ? power : kInfinity);
  }
}

double PencilCover::WidestRadius(double amplification) const {
  int ae = 0;
  std::frexp(amplification, &ae);  // 2^ae > amplification
  ae = std::max(ae, 0);
  if (!(amplification >= 1) || ae > kLargestAmplificationExponent) return kInfinity;
  return widest_[static_cast<std::size_t>(ae)];
}

double PencilCover::PowerOutside(double radius) const {
  int re = 0;
  std::frexp(radius / set_.span * (1 + 0x1p-50), &re);  // 2^re S > radius
  re = std::max(re, kLeastRadiusExponent) - kLeastRadiusExponent;
  if (!(radius >= 0) || static_cast<std::size_t>(re) >= power_.size()) return kInfinity;
  return power_[static_cast<std::size_t>(re)];
}

PencilCover::Verdict PencilCover::Judge(const TRealPoint& a, const TRealPoint& j,
                                        std::span<const TRealPoint* const> witnesses) const {
  const Verdict open{0, 0};
  if (a.X == j.X) return open;
  const double amplification = Amplification(a, j);
  const E gx = E{j.X} - E{a.X}, gy = E{j.Y} - E{a.Y};
  const E g = std::sqrt(gx * gx + gy * gy);
  const E g_lo = g * (1 - kOneRounding), g_hi = g * (1 + kOneRounding);
  if (!(g_lo > 0)) return open;
  Side l, r;
  for (const TRealPoint* w : witnesses) {
    if (!w) continue;
    bool left = false;
    const Witness measured = Measure(a, gx, gy, g, *w, left);
    (left ? l : r).Add(measured);
  }
  // The pencil's circle near the routine's, for every triple of the class,
  // has R(t) = |c(t) - a| >= |g| |t| below the widest radius, so |t| <= t_max.
  const double widest = WidestRadius(amplification);
  if (!std::isfinite(widest)) return open;
  const E t_max = E{widest} / g_lo * (1 + kOneRounding);
  E t = 0;
  if (Covered(l, r, -t_max, t_max, PowerOutside(widest), &t)) return {};
  // Band by band, |t| in [t1, t2], where R(t) = |g| sqrt(1/4 + t^2) is at most
  // |g| (1/2 + t2): small circles have small margins. The first band left
  // open bounds the radius of every circle not ruled out from below.
  E t1 = 0, t2 = 1;
  for (;;) {
    E radius = g_hi * (E{0.5} + t2) * (1 + kOneRounding);
    const bool last = radius >= E{widest} || t2 >= t_max;
    if (last) {
      radius = widest;
      t2 = std::max(t2, t_max);
    }
    const double power = PowerOutside(static_cast<double>(radius) * (1 + 0x1p-50));
    if (!Covered(l, r, t1, t2, power, &t) || !Covered(l, r, -t2, -t1, power, &t)) {
      return {static_cast<double>(g_lo * std::max(t1, E{0.5}) * (1 - kOneRounding)),
              static_cast<double>(t)};
    }
    if (last) return {};
    t1 = t2;
    t2 *= 2;
  }
}

}  // namespace bestcircle::fast
