#include "fast/pencil_cover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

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
// The radius, in spans, up to which the pencil is first judged in one band.
constexpr double kInnerRadii = 64;
// How much wider each band's t is than the one before.
constexpr E kBandGrowth = 4;
// A triple's own class, with its radius bound, is used where that bound is
// below this share of lambda S; elsewhere the table's classes by powers of
// two bound it about as tightly, and cost a lookup.
constexpr double kTighterRadius = 0x1p-4;

// A point's power with respect to the pencil's circle of t, alpha - cross2 t,
// as computed, with its arithmetic's bounds.
struct Power {
  E alpha, cross2;  // |w - a|^2 - <w - a, g>, and 2 cross(g, w - a)
  E slack_alpha, slack_cross;
};

Power PowerOf(const TRealPoint& a, E gx, E gy, E g, const TRealPoint& w) {
  const E ux = E{w.X} - E{a.X}, uy = E{w.Y} - E{a.Y};
  const E u2 = ux * ux + uy * uy;
  // |u| within a factor sqrt(2), from above: the slacks need no more, and a
  // witness's square root cost as much as the rest of its measure.
  const E u = std::fabs(ux) + std::fabs(uy);
  return {u2 - (ux * gx + uy * gy), 2 * (gx * uy - gy * ux), kArithmetic * (u2 + u * g) * 2,
          kArithmetic * u * g * 2};
}

using Witness = PencilCover::Measured;

// A witness left of the line from a to j has a power that falls by slope * t,
// one right of it a power that grows by it; one too near the line to tell is
// not usable.
Witness Measure(const TRealPoint& a, E gx, E gy, E g, const TRealPoint& w) {
  const Power p = PowerOf(a, gx, gy, g, w);
  const E slope = std::fabs(p.cross2);
  Witness out;
  out.left = p.cross2 > 0;
  out.alpha_lo = p.alpha - p.slack_alpha;
  out.slope_lo = slope - p.slack_cross;
  out.slope_hi = slope + p.slack_cross;
  const bool finite = std::isfinite(static_cast<double>(out.alpha_lo)) &&
                      std::isfinite(static_cast<double>(out.slope_hi));
  out.usable = finite && out.slope_lo > 0;
  out.along = finite && !out.usable && out.alpha_lo > 0;
  if (out.usable) out.per_slope_lo = 1 / out.slope_lo;
  if (out.slope_hi > 0) out.per_slope_hi = 1 / out.slope_hi;
  return out;
}

// The t of the pencil's circle near the routine's for the triple (a, j, k),
// as an interval: the exact circle's t, where k's power is zero, within the
// arithmetic's bounds, widened by the centre's error over |g|. Empty where k
// is too near the line from a to j to tell.
std::optional<std::array<E, 2>> RoutineT(const TRealPoint& a, E gx, E gy, E g, const TRealPoint& k,
                                         double centre_error) {
  const Power p = PowerOf(a, gx, gy, g, k);
  const E g_lo = g * (1 - kOneRounding);
  if (!(g_lo > 0) || !(std::fabs(p.cross2) > p.slack_cross)) return std::nullopt;
  const E t = p.alpha / p.cross2;
  const E reach = (p.slack_alpha + std::fabs(t) * p.slack_cross) /
                      (std::fabs(p.cross2) - p.slack_cross) * (1 + kOneRounding) +
                  kOneRounding * std::fabs(t) + E{centre_error} / g_lo * (1 + kOneRounding);
  if (!(reach < std::numeric_limits<E>::infinity())) return std::nullopt;
  return std::array<E, 2>{t - reach, t + reach};
}

// The least power, against a pencil circle of radius up to `radius`, of a
// point certainly not counted inside the routine's circle near it: m (2 R + m),
// m the pencil margin.
double PowerBeyond(const SetFacts& set, double radius) {
  const double margin = PencilMargin(set, radius);
  const double power = RoundUp(margin * (2 * radius + margin));
  return std::isfinite(power) ? power : kInfinity;
}

// The smallest e >= 0 with 2^e > v, for the tables by powers of two.
int ExponentAbove(double v) {
  int e = 0;
  std::frexp(v, &e);
  return std::max(e, 0);
}

// The witnesses of one side, as intervals.
struct Side {
  static constexpr std::size_t kMost = 8;
  std::array<const Witness*, kMost> witnesses;
  std::size_t count = 0;
  void Add(const Witness& w) {
    if ((w.usable || w.along) && count < kMost) witnesses[count++] = &w;
  }
  const Witness* const* begin() const { return witnesses.data(); }
  const Witness* const* end() const { return witnesses.data() + count; }
};

// The witnesses that set the bounds of a span last time: those of the
// next band of the same sign are most often set by the same ones.
struct Binding {
  const Witness* left = nullptr;
  const Witness* right = nullptr;
  bool left_along = false, right_along = false;
};

// The part of [t1, t2] where no witness's power is at least `power`, as a
// closed span that holds it (empty when lo > hi): a left witness's holds for
// t <= tau_left, a right one's for t >= tau_right, each bound rounded to the
// safe side.
// Witnesses along the line hold for |t| <= tau: on a band of one sign, as
// a left or a right witness does. With `binding`, the witnesses that set
// tau_left and tau_right are noted there.
std::array<E, 2> Uncovered(const Side& left, const Side& right, const Side& along, E t1, E t2,
                           double power, Binding* binding = nullptr) {
  if (!std::isfinite(power)) return {t1, t2};
  Binding set;
  const E p = power;
  E tau_left = -std::numeric_limits<E>::infinity();
  E tau_right = std::numeric_limits<E>::infinity();
  for (const Witness* each : along) {
    const Witness& w = *each;
    E num = w.alpha_lo - p;
    num -= kOneRounding * (std::fabs(w.alpha_lo) + p);
    if (!(num > 0) || !(t1 >= 0 || t2 <= 0)) continue;
    E tau = std::numeric_limits<E>::infinity();
    if (w.slope_hi > 0) {
      tau = num * w.per_slope_hi;
      tau -= kOneRounding * std::fabs(tau);
    }
    if (t1 >= 0) {
      if (tau > tau_left) set.left = each, set.left_along = true;
      tau_left = std::max(tau_left, tau);
    } else {
      if (-tau < tau_right) set.right = each, set.right_along = true;
      tau_right = std::min(tau_right, -tau);
    }
  }
  for (const Witness* each : left) {
    const Witness& w = *each;
    E num = w.alpha_lo - p;
    num -= kOneRounding * (std::fabs(w.alpha_lo) + p);
    E tau = num >= 0 ? num * w.per_slope_hi : num * w.per_slope_lo;
    tau -= kOneRounding * std::fabs(tau);
    if (tau > tau_left) set.left = each, set.left_along = false;
    tau_left = std::max(tau_left, tau);
  }
  for (const Witness* each : right) {
    const Witness& w = *each;
    E num = p - w.alpha_lo;
    num += kOneRounding * (std::fabs(w.alpha_lo) + p);
    E tau = num >= 0 ? num * w.per_slope_lo : num * w.per_slope_hi;
    tau += kOneRounding * std::fabs(tau);
    if (tau < tau_right) set.right = each, set.right_along = false;
    tau_right = std::min(tau_right, tau);
  }
  if (binding != nullptr) *binding = set;
  // NaN bounds leave everything open.
  if (!(tau_left == tau_left) || !(tau_right == tau_right)) return {t1, t2};
  return {std::max(t1, tau_left), std::min(t2, tau_right)};
}

// Uncovered with every witness, but first with those that set the bounds of
// the last span of the same sign alone: fewer witnesses only leave more open
// (the bounds are a maximum and a minimum over them), so where those cover
// the span, so do all.
std::array<E, 2> UncoveredAfter(Binding& last, const Side& left, const Side& right,
                                const Side& along, E t1, E t2, double power) {
  if (last.left != nullptr || last.right != nullptr) {
    Side l, r, o;
    if (last.left != nullptr) (last.left_along ? o : l).Add(*last.left);
    if (last.right != nullptr) (last.right_along ? o : r).Add(*last.right);
    const auto [lo, hi] = Uncovered(l, r, o, t1, t2, power);
    if (!(lo < hi)) return {lo, hi};
  }
  return Uncovered(left, right, along, t1, t2, power, &last);
}

// The double just below, or just above, an extended value.
double Down(E v) {
  const auto d = static_cast<double>(v);
  return E{d} > v ? std::nextafter(d, -kInfinity) : d;
}
double Up(E v) {
  const auto d = static_cast<double>(v);
  return E{d} < v ? std::nextafter(d, kInfinity) : d;
}

}  // namespace

PencilCover::PencilCover(const SetFacts& set, double lambda)
    : set_(set),
      widest_(kLargestAmplificationExponent + 1, kInfinity),
      centre_error_(kLargestAmplificationExponent + 1, kInfinity) {
  // The lambda of every triple with a circle is below 2^32.
  static_assert(kLambdaLimit < 0x1p32);
  if (!(lambda <= 0x1p40)) return;
  // With x1 = x2 the centre's X comes from the second pair's bisector, of
  // any amplification the set has.
  const double one_x =
      BoundsFor(set, {Bisector::kSecondPair, lambda, WidestAmplification(set), kInfinity}).radius;
  const double one_x_radius = PencilRadius(set, one_x);
  double widest = 0;
  if (std::isfinite(one_x_radius)) widest = one_x_widest_ = one_x_radius;
  for (int ae = 0; ae <= kLargestAmplificationExponent; ++ae) {
    // The stored radius, then the pencil circle's, which is within the
    // margin's d of it.
    const CornerBounds bounds =
        BoundsFor(set, {Bisector::kFirstPair, lambda, std::ldexp(1.0, ae), kInfinity});
    const double stored = bounds.radius;
    centre_error_[static_cast<std::size_t>(ae)] = bounds.centre_error;
    const double radius = PencilRadius(set, stored);
    widest_[static_cast<std::size_t>(ae)] = std::isfinite(radius) ? radius : kInfinity;
    if (std::isfinite(radius)) widest = std::max(widest, radius);
  }
  int top = 0;
  std::frexp(widest / set.span * (1 + 0x1p-50), &top);
  for (int re = kLeastRadiusExponent; re <= top; ++re) {
    power_.push_back(PowerBeyond(set, std::ldexp(set.span, re)));
  }
}

int PencilCover::AmplificationSlot(double amplification) {
  const int ae = ExponentAbove(amplification);
  return amplification >= 1 && ae <= kLargestAmplificationExponent ? ae : -1;
}

double PencilCover::WidestRadius(double amplification) const {
  const int ae = AmplificationSlot(amplification);
  return ae < 0 ? kInfinity : widest_[static_cast<std::size_t>(ae)];
}

double PencilCover::CentreError(double amplification) const {
  const int ae = AmplificationSlot(amplification);
  return ae < 0 ? kInfinity : centre_error_[static_cast<std::size_t>(ae)];
}

const CornerBounds& PencilCover::BoundsUpTo(double lambda, double amplification) const {
  static const CornerBounds kNone;
  const int le = ExponentAbove(lambda), ae = AmplificationSlot(amplification);
  if (!(lambda >= 0) || le > kLargestLambdaExponent || ae < 0) return kNone;
  // A table of some 1 300 classes, which takes longer than a small set's
  // whole search: made when a triple's own bounds are first asked for. Only
  // arithmetic, so the threads that wait for it hold no task another needs.
  std::call_once(bounds_made_, [this] {
    for (int e = 0; e <= kLargestLambdaExponent; ++e) {
      for (int a = 0; a <= kLargestAmplificationExponent; ++a) {
        bounds_.push_back(BoundsFor(
            set_, {Bisector::kFirstPair, std::ldexp(1.0, e), std::ldexp(1.0, a), kInfinity}));
      }
    }
  });
  return bounds_[static_cast<std::size_t>(le * (kLargestAmplificationExponent + 1) + ae)];
}

double PencilCover::PowerOutside(double radius) const {
  int re = 0;
  std::frexp(radius / set_.span * (1 + 0x1p-50), &re);  // 2^re S > radius
  re = std::max(re, kLeastRadiusExponent) - kLeastRadiusExponent;
  if (!(radius >= 0) || static_cast<std::size_t>(re) >= power_.size()) return kInfinity;
  return power_[static_cast<std::size_t>(re)];
}

PencilCover::Pair::Pair(const TRealPoint& a, const TRealPoint& j)
    : a_(a), j_(j), gx_(E{j.X} - E{a.X}), gy_(E{j.Y} - E{a.Y}) {
  g_ = std::sqrt(gx_ * gx_ + gy_ * gy_);
}

void PencilCover::Pair::Add(const TRealPoint* w) {
  if (w == nullptr || count_ == kMost ||
      std::find(points_.begin(), points_.begin() + count_, w) != points_.begin() + count_) {
    return;
  }
  points_[count_] = w;
  measured_[count_++] = Measure(a_, gx_, gy_, g_, *w);
}

PencilCover::Verdict PencilCover::Judge(const TRealPoint& a, const TRealPoint& j,
                                        std::span<const TRealPoint* const> witnesses) const {
  Pair pair(a, j);
  for (const TRealPoint* w : witnesses) pair.Add(w);
  return Judge(pair);
}

PencilCover::Verdict PencilCover::Judge(const Pair& pair) const {
  const TRealPoint &a = pair.a_, &j = pair.j_;
  Verdict verdict;
  verdict.from = 0;
  verdict.spans = -1;
  const bool one_x = a.X == j.X;
  const double amplification = one_x ? kInfinity : Amplification(a, j);
  const E g = pair.g_;
  const E g_lo = g * (1 - kOneRounding), g_hi = g * (1 + kOneRounding);
  if (!(g_lo > 0)) return verdict;
  Side l, r, o;
  for (std::size_t w = 0; w < pair.count_; ++w) {
    const Witness& measured = pair.measured_[w];
    (measured.along ? o : measured.left ? l : r).Add(measured);
  }
  // The pencil's circle near the routine's, for every triple of the class,
  // has R(t) = |c(t) - a| >= |g| |t| below the widest radius, so |t| <= t_max.
  const double widest = one_x ? one_x_widest_ : WidestRadius(amplification);
  if (!std::isfinite(widest)) return verdict;
  const E t_max = E{widest} / g_lo * (1 + kOneRounding);
  {
    const auto [lo, hi] = Uncovered(l, r, o, -t_max, t_max, PowerOutside(widest));
    if (!(lo < hi)) return {};
  }
  // Band by band, |t| in [t1, t2], where R(t) = |g| sqrt(1/4 + t^2) is at most
  // |g| (1/2 + t2): small circles have small margins. The first band left
  // open bounds the radius of every circle not ruled out from below.
  verdict.from = kInfinity;
  verdict.spans = 0;
  E t1 = 0, t2 = 1;
  // Most pairs are settled for every circle up to a few times the set at
  // once, and need the bands only beyond.
  const E inner = std::max(E{1}, E{kInnerRadii * set_.span} / g_lo);
  if (inner < t_max) {
    const double power = PowerOutside(
        static_cast<double>(g_hi * (E{0.5} + inner) * (1 + kOneRounding)) * (1 + 0x1p-50));
    const auto [lo, hi] = Uncovered(l, r, o, -inner, inner, power);
    if (!(lo < hi)) {
      // Beyond them, the witnesses most often rule out every band at once
      // at the power of the widest circle, which no band's exceeds.
      const double outer = PowerOutside(widest);
      const auto [above_lo, above_hi] = Uncovered(l, r, o, inner, t_max, outer);
      const auto [below_lo, below_hi] = Uncovered(l, r, o, -t_max, -inner, outer);
      if (!(above_lo < above_hi) && !(below_lo < below_hi)) return verdict;
      t1 = inner;
      t2 = kBandGrowth * inner;
    }
  }
  Binding above, below;
  for (;;) {
    E radius = g_hi * (E{0.5} + t2) * (1 + kOneRounding);
    const bool last = radius >= E{widest} || t2 >= t_max;
    if (last) {
      radius = widest;
      t2 = std::max(t2, t_max);
    }
    const double power = PowerOutside(static_cast<double>(radius) * (1 + 0x1p-50));
    for (const auto [lo, hi] : {UncoveredAfter(above, l, r, o, t1, t2, power),
                                UncoveredAfter(below, l, r, o, -t2, -t1, power)}) {
      if (!(lo < hi)) continue;
      // What is open needs the centre's error along the first pair's
      // bisector, which pairs at one X do not have.
      if (one_x) return {0, 0, {}, -1};
      if (verdict.from == kInfinity) {
        // The pencil circle's radius, less how far the exact circle's centre
        // can be from it.
        const E least = g_lo * std::max(t1, E{0.5}) * (1 - kOneRounding) -
                        E{CentreError(amplification)} * (1 + kOneRounding);
        verdict.from = std::max(0.0, static_cast<double>(least) * (1 - 0x1p-50));
        verdict.t = static_cast<double>(lo / 2 + hi / 2);
      }
      const std::array<double, 2> span{Down(lo), Up(hi)};
      // Open parts of neighbouring bands often meet: one span holds both.
      bool merged = false;
      for (int s = 0; s < verdict.spans && !merged; ++s) {
        auto& other = verdict.open[static_cast<std::size_t>(s)];
        if (span[0] <= other[1] && span[1] >= other[0]) {
          other = {std::min(other[0], span[0]), std::max(other[1], span[1])};
          merged = true;
        }
      }
      if (merged || verdict.spans < 0) continue;
      if (verdict.spans < Verdict::kMostSpans) {
        verdict.open[static_cast<std::size_t>(verdict.spans++)] = span;
      } else {
        verdict.spans = -1;
      }
    }
    if (last) return verdict;
    t1 = t2;
    t2 *= kBandGrowth;
  }
}

bool PencilCover::MayBeOpen(const Verdict& verdict, const TRealPoint& a, const TRealPoint& j,
                            const TRealPoint& k) const {
  if (verdict.from == kInfinity) return false;
  if (verdict.spans < 0) return true;
  const E gx = E{j.X} - E{a.X}, gy = E{j.Y} - E{a.Y};
  const auto t =
      RoutineT(a, gx, gy, std::sqrt(gx * gx + gy * gy), k, CentreError(Amplification(a, j)));
  if (!t) return true;
  const auto [lo, hi] = *t;
  for (int s = 0; s < verdict.spans; ++s) {
    const auto& span = verdict.open[static_cast<std::size_t>(s)];
    if (!(hi < E{span[0]} || lo > E{span[1]})) return true;
  }
  return false;
}

bool PencilCover::RulesOutThird(const TRealPoint& a, const TRealPoint& j, const TRealPoint& k,
                                std::span<const TRealPoint* const> witnesses) const {
  Pair pair(a, j);
  for (const TRealPoint* w : witnesses) pair.Add(w);
  return RulesOutThird(pair, k);
}

bool PencilCover::RulesOutThird(const Pair& pair, const TRealPoint& k) const {
  const TRealPoint &a = pair.a_, &j = pair.j_;
  if (a.X == j.X) return false;
  const double amplification = Amplification(a, j);
  const double estimated = EstimateTriple(a, j, k).LambdaBound();
  // A thin triple whose last two corners lie close together has a circle
  // far smaller than lambda S, and so a far smaller centre's error: the third
  // corners near the second, on the same side of the first, are most of the
  // thin ones on a curve. Every bound grows with lambda, the amplification
  // and the radius, so the triple's own are the tighter.
  if (estimated < kInfinity) {
    const double radius = CircumradiusBound(estimated, j, k);
    if (radius < kTighterRadius * estimated * set_.span) {
      return RulesOutThirdWith(
          pair, k, BoundsFor(set_, {Bisector::kFirstPair, estimated, amplification, radius}));
    }
  }
  const double lambda = estimated < kInfinity ? estimated : AnyLambda();
  return RulesOutThirdWith(pair, k, BoundsUpTo(lambda, amplification));
}

bool PencilCover::HoldsTriple(const Pair& pair, const TRealPoint& k) const {
  const TRealPoint &a = pair.a_, &j = pair.j_;
  if (a.X == j.X) return false;
  const double amplification = Amplification(a, j);
  const double widest = WidestRadius(amplification);
  const double lambda = EstimateTriple(a, j, k).LambdaBound();
  if (!(widest < kInfinity) || !(lambda < kInfinity)) return false;
  const double radius = CircumradiusBound(lambda, j, k);
  if (!(radius < widest)) return false;
  // As the class's widest is found, from the triple's own bounds.
  const double stored =
      BoundsFor(set_, {Bisector::kFirstPair, lambda, amplification, radius}).radius;
  return PencilRadius(set_, stored) <= widest;
}

bool PencilCover::RulesOutThirdWith(const Pair& pair, const TRealPoint& k,
                                    const CornerBounds& bounds) const {
  if (!std::isfinite(bounds.radius)) return false;
  const TRealPoint& a = pair.a_;
  const E gx = pair.gx_, gy = pair.gy_, g = pair.g_;
  const auto t = RoutineT(a, gx, gy, g, k, bounds.centre_error);
  if (!t) return false;
  const auto [lo, hi] = *t;
  const E stored = E{bounds.radius} + PencilMargin(set_, bounds.radius);
  const E widest =
      std::min(stored, g * (1 + kOneRounding) * (E{0.5} + std::max(std::fabs(lo), std::fabs(hi))) *
                           (1 + kOneRounding));
  const double power = PowerBeyond(set_, static_cast<double>(widest) * (1 + 0x1p-50));
  if (!std::isfinite(power)) return false;
  for (std::size_t w = 0; w < pair.count_; ++w) {
    const Witness& m = pair.measured_[w];
    if (pair.points_[w] == &k || !m.usable) continue;
    const bool left = m.left;
    // The least power over [lo, hi]: at hi for a left witness, whose power
    // falls with t, at lo for a right one.
    const E at = left ? hi : lo;
    const E slope = (left ? at >= 0 : at < 0) ? m.slope_hi : m.slope_lo;
    E least = left ? m.alpha_lo - slope * at : m.alpha_lo + slope * at;
    least -= kOneRounding * (std::fabs(m.alpha_lo) + std::fabs(slope * at));
    if (least >= E{power}) return true;
  }
  return false;
}

}  // namespace bestcircle::fast
