#include "fast/supporting_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fast/error_model.h"

// A vertex v at distance rho from p, at angle beta, lies more than `reach`
// left of the line through p along theta exactly where
// rho sin(beta - theta) > reach: theta in (beta - pi + alpha, beta - alpha),
// alpha = asin(reach / rho). The differences, atan2, hypot and asin are each
// within a few units of 2^-53 of their exact values, so every angle computed
// here is within 2^-49 of its own; each vertex's interval is narrowed by
// kNarrowing, far more, so that a query angle inside it, whatever its own
// error, has the vertex beyond the line.
namespace bestcircle::fast {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNarrowing = 0x1p-36;
// How many hull vertices either side of the one nearest p, and how many
// others, hold the lines.
constexpr std::size_t kNearby = 2048;
constexpr std::size_t kSample = 2048;
// Up to this many open ranges are tested by their ends' directions.
constexpr std::size_t kMostRanges = 8;

double Wrapped(double angle) {
  if (angle < -kPi) return angle + 2 * kPi;
  if (angle > kPi) return angle - 2 * kPi;
  return angle;
}

}  // namespace

SupportingLines::SupportingLines(std::span<const TRealPoint> vertices, const TRealPoint& p,
                                 double reach)
    : p_(p) {
  // Each vertex's interval opens (+1) and closes (-1); an interval that
  // passes -pi counts from the start.
  std::vector<std::pair<double, int>> ends;
  int covered = 0;
  const auto add = [&](const TRealPoint& v) {
    const double dx = v.X - p.X, dy = v.Y - p.Y;
    const double rho = std::hypot(dx, dy) * (1 - 0x1p-50);
    // Lower rho, higher alpha: the interval only narrows.
    const double ratio = reach / rho * (1 + 0x1p-50);
    if (!(ratio < 1)) return;  // never beyond, whichever the line
    const double alpha = std::asin(ratio) + kNarrowing;
    const double beta = std::atan2(dy, dx);
    if (!(2 * alpha < kPi)) return;
    const double from = Wrapped(beta - kPi + alpha), to = Wrapped(beta - alpha);
    ends.emplace_back(from, +1);
    ends.emplace_back(to, -1);
    if (from > to) ++covered;
  };
  // Fewer vertices only leave more open. The lines close to the hull near p
  // are held by the vertices near it, the others by a few anywhere: the
  // vertices next to the nearest one, and an even sample of the rest.
  const std::size_t h = vertices.size();
  if (h <= 2 * kNearby + kSample) {
    ends.reserve(2 * h);
    for (const TRealPoint& v : vertices) add(v);
  } else {
    std::size_t nearest = 0;
    double least = kInfinity;
    for (std::size_t t = 0; t < h; ++t) {
      const double d = std::hypot(vertices[t].X - p.X, vertices[t].Y - p.Y);
      if (d < least) least = d, nearest = t;
    }
    ends.reserve(2 * (2 * kNearby + kSample + 1));
    for (std::size_t t = h - kNearby; t <= h + kNearby; ++t) add(vertices[(nearest + t) % h]);
    // Each vertex once: a vertex counted twice would close lines it alone
    // lies beyond.
    for (std::size_t t = 0; t < kSample; ++t) {
      const std::size_t v = t * h / kSample, apart = (v + h - nearest) % h;
      if (apart > kNearby && apart < h - kNearby) add(vertices[v]);
    }
  }
  // Closing before opening at one angle only leaves more open.
  std::sort(ends.begin(), ends.end());
  double last = -kPi;
  for (const auto& [angle, change] : ends) {
    if (covered <= 1 && last <= angle) {
      if (!open_.empty() && open_.back().second >= last) {
        open_.back().second = angle;
      } else {
        open_.emplace_back(last, angle);
      }
    }
    covered += change;
    last = angle;
  }
  if (covered <= 1) {
    if (!open_.empty() && open_.back().second >= last) {
      open_.back().second = kPi;
    } else {
      open_.emplace_back(last, kPi);
    }
  }
  // A range across -pi is two here: the test then looks at both.
  for (const auto& [from, to] : open_) {
    if (!(to - from < kPi / 2) || open_.size() > kMostRanges) {
      ranges_.clear();
      return;
    }
    ranges_.push_back({std::cos(from), std::sin(from), std::cos(to), std::sin(to)});
  }
}

bool SupportingLines::WithinRanges(double dx, double dy) const {
  // Each product is within 2^-51 (|dx| + |dy|) of its exact value, an angle
  // far below the ranges' widening.
  const double room = 0x1p-45 * (std::fabs(dx) + std::fabs(dy));
  for (const Range& r : ranges_) {
    if (r.from_x * dy - r.from_y * dx >= -room && dx * r.to_y - dy * r.to_x >= -room) return true;
  }
  return false;
}

bool SupportingLines::LeftMayHold(double angle) const {
  const auto after = std::upper_bound(open_.begin(), open_.end(), angle,
                                      [](double a, const auto& range) { return a < range.first; });
  return after != open_.begin() && angle <= std::prev(after)->second;
}

bool SupportingLines::MayHold(const TRealPoint& q) const {
  if (ranges_.size() == open_.size()) {
    const double dx = q.X - p_.X, dy = q.Y - p_.Y;
    return WithinRanges(dx, dy) || WithinRanges(-dx, -dy);
  }
  const double angle = std::atan2(q.Y - p_.Y, q.X - p_.X);
  // The other side of the line is the left of the opposite direction.
  return LeftMayHold(angle) || LeftMayHold(angle <= 0 ? angle + kPi : angle - kPi);
}

}  // namespace bestcircle::fast
