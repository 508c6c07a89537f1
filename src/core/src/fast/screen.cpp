#include "fast/screen.h"

#include <algorithm>
#include <cmath>

// The estimate follows the circle routine's steps in double, relative to the
// first point and without storing anything: the same error analysis as in
// error_model.cpp holds with the unit roundoff 2^-53 in place of 2^-64 and no
// store terms, so the estimate is within
//   E_d = A (dY_d + 2^-48 (S + R*)) + 2^-50 R*,
//   dY_d = 2^-48 lambda (2S + R*) + 2^-50 R*
// of the exact centre, lambda and A being this triple's own (lambda from the
// estimated determinant, whose error is below 2^-49 |a| |b| + 2^-52 |D|). The
// routine's centre is within E (the error model's bound for the same lambda
// and A) of the exact one, so within E + E_d of the estimate. A point farther
// from the estimate than the first corner by 2.1 (E + E_d) plus the relative
// slack of the count (2^-52) is certainly not counted inside.
namespace bestcircle::fast {
namespace {

constexpr std::size_t kMinWitnesses = 8;

struct Estimate {
  double wx, wy;  // the centre relative to p1
  double lambda;  // bound on |a| |b| / |D| for the exact and the routine's D
  double amplification;
  Bisector bisector;
};

// False when the triple is too close to collinear for the estimate to say
// anything.
bool Estimated(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3, Estimate& e) {
  const TripleEstimate t = EstimateTriple(p1, p2, p3);
  const double ax = t.ax, ay = t.ay, bx = t.bx, by = t.by, d = t.d, a2 = t.a2, b2 = t.b2;
  e.lambda = t.LambdaBound();
  if (!(e.lambda < kInfinity)) return false;
  const double n = -bx * a2 + ax * b2;
  e.wy = n / d;
  if (ax != 0) {
    e.bisector = Bisector::kFirstPair;
    e.wx = (a2 - 2 * e.wy * ay) / 2 / ax;
    e.amplification = RoundUp((std::fabs(ax) + std::fabs(ay)) / std::fabs(ax));
  } else {
    const double cx = bx - ax, cy = by - ay;
    if (cx == 0) return false;
    e.bisector = Bisector::kSecondPair;
    e.wx = (b2 - a2 + 2 * e.wy * ay - 2 * e.wy * by) / 2 / cx;
    e.amplification = RoundUp((std::fabs(cx) + std::fabs(cy)) / std::fabs(cx));
  }
  return std::isfinite(e.wx) && std::isfinite(e.wy);
}

}  // namespace

bool Screen::CertainlyBelow(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3,
                            std::int32_t q1, std::int32_t q2, std::int32_t q3, std::int32_t need,
                            std::span<const std::int32_t> hints) const {
  Estimate e{};
  if (!Estimated(p1, p2, p3, e)) return false;
  // E + E_d in one closed form: with lambda <= 2^30 and A <= 2^40, R* <=
  // lambda S (1 + 2^-19) and the solved feedback of E is below 1 + 2^-18, so
  //   E + E_d <= 1.02 (A (2^-47 lambda (2S + R*) + 2^-47 (S + R*) + 2^-52 M)
  //                    + 2^-49 R* + 2^-52 M),
  // which also covers the smaller height error of the second bisector.
  if (!(e.lambda <= 0x1p30) || !(e.amplification <= 0x1p40)) return false;
  const double s = set_.span, m = set_.magnitude;
  const double r_star = e.lambda * s * (1 + 0x1p-19);
  const double delta = RoundUp(1.02 * (e.amplification * (0x1p-47 * e.lambda * (2 * s + r_star) +
                                                          0x1p-47 * (s + r_star) + 0x1p-52 * m) +
                                       0x1p-49 * r_star + 0x1p-52 * m));
  const double dp = std::sqrt(e.wx * e.wx + e.wy * e.wy);
  // The witnesses' differences from p1 are rounded too: 2^-50 S more.
  const double t = RoundUp((dp * (1 + 0x1p-50) + 2.1 * delta + 0x1p-50 * s) * (1 + 0x1p-50));
  const double t2 = RoundUp(t * t);
  if (!std::isfinite(t2) || !(delta <= 0.25 * s)) return false;

  // Hints, then far-out positions: each one certainly outside is a point the
  // count loses (corner positions are skipped, they may hold the corners).
  const std::int64_t allowed_outside = std::int64_t{point_count_} - 3 - need;
  std::int64_t outside = 0;
  const auto outside_now = [&](std::int32_t id) {
    // Hints may be left over from another set: only positions of this one.
    if (id < 0 || static_cast<std::size_t>(id) >= positions_.size()) return false;
    if (id == q1 || id == q2 || id == q3) return false;
    const auto w = static_cast<std::size_t>(id);
    const double dx = (positions_.xy[w].X - p1.X) - e.wx;
    const double dy2 = (positions_.xy[w].Y - p1.Y) - e.wy;
    // Rounded within 2^-50 relative; t2 carries more than that.
    if (!((dx * dx + dy2 * dy2) * (1 - 0x1p-49) > t2)) return false;
    outside += positions_.Multiplicity(w);
    return outside > allowed_outside;
  };
  for (std::size_t h = 0; h < hints.size(); ++h) {
    if (std::find(hints.begin(), hints.begin() + static_cast<std::ptrdiff_t>(h), hints[h]) !=
        hints.begin() + static_cast<std::ptrdiff_t>(h)) {
      continue;  // the same position twice
    }
    if (outside_now(hints[h])) return true;
  }
  const std::size_t witnesses =
      std::min(positions_.size(),
               std::max(kMinWitnesses, static_cast<std::size_t>(2 * allowed_outside + 2)));
  for (std::size_t w = 0; w < witnesses; ++w) {
    const auto id = static_cast<std::int32_t>(w);
    if (std::find(hints.begin(), hints.end(), id) != hints.end()) continue;  // counted above
    if (outside_now(id)) return true;
  }
  return false;
}

}  // namespace bestcircle::fast
