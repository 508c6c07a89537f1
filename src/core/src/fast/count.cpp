#include "fast/count.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace bestcircle::fast {
namespace {

// The double-precision filter. With u = 2^-53, fl((x - Xc)^2 + (y - Yc)^2)
// lies within a factor (1 + u)^4 < 1 + 2^-50 of the exact squared distance,
// fl(R * R) within 1 + u of R^2, and the scaled bounds below add one more
// rounding; the extended computation StrictlyInside performs is within
// 1 + 2^-61 of the exact values on both sides. A squared distance below
// R^2 (1 - 2^-45) or above R^2 (1 + 2^-45) in double therefore compares the
// same way in extended precision, with more than 2^-47 relative room. The
// absolute error from underflowing squares (below 2^-1074 each) is negligible
// as long as R^2 is at least 2^-900; beyond the normal range, or when the
// squares overflow, every point goes to the exact test.
constexpr double kFilterSlack = 0x1p-45;
constexpr double kSmallestFilteredR2 = 0x1p-900;

// The first blocks are small: most candidate circles lose to a far-out point
// within the first few tests.
constexpr std::size_t kFirstBlock = 8;
constexpr std::size_t kMaxBlock = 256;

// The count of CountInsideAtLeast once its bounds are set, position q
// holding weight(q) points: far-out positions first, in blocks that grow.
template <class Weight>
std::int32_t CountWith(const Positions& positions, const Circle& circle, double lo, double hi,
                       std::int32_t corners_inside, std::int32_t corners_outside,
                       std::int64_t allowed_outside, std::int32_t need,
                       std::int32_t* outside_position, Weight weight) {
  const double xc = circle.Xc;
  const double yc = circle.Yc;
  const TRealPoint* p = positions.xy.data();
  const std::size_t m = positions.size();

  std::int64_t inside = 0;
  std::int64_t outside = 0;
  std::size_t block = kFirstBlock;
  for (std::size_t s = 0; s < m; s += block, block = std::min(block * 2, kMaxBlock)) {
    const std::size_t e = std::min(m, s + block);
    bool uncertain = false;
    for (std::size_t q = s; q < e; ++q) {
      const double dx = p[q].X - xc;
      const double dy = p[q].Y - yc;
      const double d2 = dx * dx + dy * dy;
      inside += d2 < lo ? weight(q) : 0;
      outside += d2 > hi ? weight(q) : 0;
      uncertain |= !(d2 < lo) && !(d2 > hi);
    }
    if (uncertain) {
      for (std::size_t q = s; q < e; ++q) {
        const double dx = p[q].X - xc;
        const double dy = p[q].Y - yc;
        const double d2 = dx * dx + dy * dy;
        if (d2 < lo || d2 > hi) continue;
        if (StrictlyInside(circle, p[q])) {
          inside += weight(q);
        } else {
          outside += weight(q);
        }
      }
    }
    if (outside - corners_outside > allowed_outside) {
      if (outside_position) {
        for (std::size_t q = s; q < e; ++q) {
          const double dx = p[q].X - xc;
          const double dy = p[q].Y - yc;
          if (dx * dx + dy * dy > hi) *outside_position = static_cast<std::int32_t>(q);
        }
      }
      return need - 1;
    }
  }
  return static_cast<std::int32_t>(inside - corners_inside);
}

}  // namespace

double CertainlyOutsideBeyond(const Circle& circle) {
  const double r2 = circle.R * circle.R;
  const bool filter = std::isfinite(r2 * (1 + kFilterSlack)) && r2 >= kSmallestFilteredR2;
  return filter ? r2 * (1 + kFilterSlack) : std::numeric_limits<double>::infinity();
}

std::int32_t CountInsideAtLeast(const Positions& positions, std::int32_t point_count,
                                const Circle& circle, const Corners& corners, std::int32_t need,
                                std::int32_t* outside_position) {
  // Corners are excluded by index: each corner whose own position tests inside
  // is subtracted from the position total.
  const std::int32_t corners_inside = (StrictlyInside(circle, corners.p1) ? 1 : 0) +
                                      (StrictlyInside(circle, corners.p2) ? 1 : 0) +
                                      (StrictlyInside(circle, corners.p3) ? 1 : 0);
  const std::int32_t corners_outside = 3 - corners_inside;
  // Once the non-corner points found outside exceed this, `need` is out of reach.
  const std::int64_t allowed_outside = std::int64_t{point_count} - 3 - need;
  if (allowed_outside < 0) return need - 1;

  const double r2 = circle.R * circle.R;
  const double hi = CertainlyOutsideBeyond(circle);
  const double lo = std::isfinite(hi) ? r2 * (1 - kFilterSlack) : -1.0;
  // Most sets hold each position once: no weights to read.
  if (positions.Distinct()) {
    return CountWith(positions, circle, lo, hi, corners_inside, corners_outside, allowed_outside,
                     need, outside_position, [](std::size_t) { return 1; });
  }
  const std::int32_t* mult = positions.multiplicity.data();
  return CountWith(positions, circle, lo, hi, corners_inside, corners_outside, allowed_outside,
                   need, outside_position, [mult](std::size_t q) { return mult[q]; });
}

}  // namespace bestcircle::fast
