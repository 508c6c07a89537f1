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
    const double shortest = std::max(std::fabs(x), std::fabs(y));
    const double ratio = distance / shortest;
    if (!(ratio < 0.5)) {
      for (std::size_t e = 0; e < angle_.size(); ++e) visit(tag_[e]);
      return;
    }
    const double reach = 1.5707963267948968 * ratio * (1 + 0x1p-40) + 0x1p-40;
    const double p = PseudoAngle(x, y);
    const double lo = p - reach, hi = p + reach;
    if (lo >= 0 && hi < 2 && NoLineIn(lo, hi)) return;  // most points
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
  // The bucket of a pseudo-angle in [0, 2], of `count` equal ones; the
  // conversion truncates, which is the floor for non-negative values.
  static std::size_t Bucket(double p, double scale, std::size_t count) {
    const double b = p * scale;
    if (!(b > 0)) return 0;
    const std::size_t last = count - 1;
    return b >= static_cast<double>(last) ? last : static_cast<std::size_t>(b);
  }
  std::size_t Bucket(double p) const { return Bucket(p, bucket_scale_, bucket_start_.size() - 1); }

  // Whether the fine marks show that no line has a pseudo-angle in [lo, hi];
  // false where the range is too wide to tell in one or two words.
  bool NoLineIn(double lo, double hi) const {
    const std::size_t count = fine_.size() * 64;
    const std::size_t a = Bucket(lo, fine_scale_, count), b = Bucket(hi, fine_scale_, count);
    const std::size_t wa = a / 64, wb = b / 64;
    if (wb - wa > 1) return false;
    const std::uint64_t from_a = ~std::uint64_t{0} << (a % 64);
    const std::uint64_t to_b = ~std::uint64_t{0} >> (63 - b % 64);
    if (wa == wb) return (fine_[wa] & from_a & to_b) == 0;
    return (fine_[wa] & from_a) == 0 && (fine_[wb] & to_b) == 0;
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

  std::vector<double> angle_;      // ascending
  std::vector<std::int32_t> tag_;  // in the same order
  // One bit for each of many fine buckets: whether a line lies in it.
  std::vector<std::uint64_t> fine_;
  double fine_scale_ = 0;
  double bucket_scale_ = 0;                 // buckets per unit of pseudo-angle
  std::vector<std::int32_t> bucket_start_;  // first line of each bucket, and the end
};

}  // namespace bestcircle::fast
