#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bestcircle::fast {

// The lines through one origin towards many other points, ordered by
// direction, for finding every line that passes near a given point. It
// serves the thin triples of one first corner: each second corner gives a
// line, and a third corner near that line makes a thin triple.
//
// A direction is measured by a pseudo-angle: the vector is turned into the
// upper half-plane (a line has no sense), then P = y / (x + y) for x >= 0 and
// 1 + (-x) / (y - x) for x < 0, which runs from 0 to 2 as the angle runs from
// 0 to pi and wraps around. Its derivative in the angle is 1 / (|sin| +
// |cos|)^2, at most 1, so two directions t apart (modulo pi) have
// pseudo-angles at most t apart (modulo 2).
class DirectionFan {
 public:
  // The pseudo-angle of a non-zero finite vector, within 2^-49 of the exact
  // pseudo-angle of the exact vector when x and y are each the rounded
  // difference of two doubles.
  static double PseudoAngle(double x, double y) {
    // Written without branches: the signs of positions around a corner are
    // as good as random.
    const bool flip = y < 0 || (y == 0 && x < 0);
    x = flip ? -x : x;
    y = flip ? -y : y;
    const bool right = x >= 0;
    return (right ? 0.0 : 1.0) + (right ? y : -x) / (std::fabs(x) + y);
  }

  // (xs[e], ys[e]) is the vector from the origin to the other end of line e,
  // non-zero and finite; each line keeps the tag given with it.
  DirectionFan(const std::vector<double>& xs, const std::vector<double>& ys,
               const std::vector<std::int32_t>& tags);

  std::size_t size() const { return angle_.size(); }

  // Calls visit(tag) for every line that passes within `distance` of the point
  // at (x, y) from the origin (non-zero, finite), and for some a little
  // farther: callers apply their own test.
  template <class Visit>
  void ForEachNear(double x, double y, double distance, Visit&& visit) const {
    // |b| |sin t| <= distance, so t <= asin(distance / |b|) <= pi/2 of the
    // ratio; max(|x|, |y|) is below |b|, and the slack covers the rounding
    // of both pseudo-angles and of this bound.
    const double shortest = std::fmax(std::fabs(x), std::fabs(y));
    const double ratio = distance / shortest;
    if (!(ratio < 0.5)) {
      for (std::size_t e = 0; e < angle_.size(); ++e) visit(tag_[e]);
      return;
    }
    const double reach = 1.5707963267948968 * ratio * (1 + 0x1p-40) + 0x1p-40;
    const double p = PseudoAngle(x, y);
    const double lo = p - reach, hi = p + reach;
    if (lo < 0) {
      VisitRange(lo + 2, 2, visit);
      VisitRange(0, hi, visit);
    } else if (hi >= 2) {
      VisitRange(lo, 2, visit);
      VisitRange(0, hi - 2, visit);
    } else {
      VisitRange(lo, hi, visit);
    }
  }

 private:
  std::size_t Bucket(double p) const {
    const double b = std::floor(p * bucket_scale_);
    if (!(b > 0)) return 0;
    const auto last = bucket_start_.size() - 2;
    return b >= static_cast<double>(last) ? last : static_cast<std::size_t>(b);
  }

  // The lines with pseudo-angle in [lo, hi], within [0, 2]. Lines bunch up
  // in the directions along the hull's boundary, so the first one is found
  // by bisection within its bucket.
  template <class Visit>
  void VisitRange(double lo, double hi, Visit&& visit) const {
    const std::size_t bucket = Bucket(lo);
    const double* first = std::lower_bound(angle_.data() + bucket_start_[bucket],
                                           angle_.data() + bucket_start_[bucket + 1], lo);
    for (auto e = static_cast<std::size_t>(first - angle_.data());
         e < angle_.size() && angle_[e] <= hi; ++e) {
      visit(tag_[e]);
    }
  }

  std::vector<double> angle_;               // ascending
  std::vector<std::int32_t> tag_;           // in the same order
  double bucket_scale_ = 0;                 // buckets per unit of pseudo-angle
  std::vector<std::int32_t> bucket_start_;  // first line of each bucket, and the end
};

}  // namespace bestcircle::fast
