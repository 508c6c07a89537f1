#include "fast/row_interior.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fast/parallel_loop.h"

// Why a position p well inside a row is no corner of a circle that keeps all
// but `beyond` points. Let L be the row (Y = y0), h the least distance from
// it of a position off it, S the span, e a bound on the centre error |c - c*|
// of every triple with a circle, and M the corner's margin: a point q counted
// inside has |q - c| < r + M, r = |p - c|. Write u = (c - p) / r; on one side
// of p (the back side, u_x (q.x - p.x) <= 0) a point of L at distance t has
//   |q - c|^2 = r^2 + t^2 + 2 t r s,  s = |u_x| >= 0.
//  (1) r <= Rs: |q - c| - r >= t^2 / (2 r + t) >= t^2 / (2 Rs + t), which is
//      at least M from t >= T on, T^2 = M (2 Rs + T). So every back point at
//      T or farther is outside.
//  (2) r > Rs: if one back point at t >= T is counted inside, t^2 + 2 t r s <
//      2 r M + M^2, so s < M / T + M^2 / (2 T Rs). The exact centre's
//      direction u* differs from u by at most 2 e / r, and R* >= r - e. Each
//      other corner w lies on the exact circle within S of p, so
//      (w - p) . u* = |w - p|^2 / (2 R*), and with |u*_x| <= tilt <= 1/2,
//        |w.y - y0| <= (S^2 / (2 (Rs - e)) + S tilt) / sqrt(1 - tilt^2).
//      Below h, w lies on L: the three corners share their Y, their D is 0
//      exactly and they have no circle.
// So where more than `beyond` points of L lie at T or farther on each side of
// p, and (2)'s bound is below h, p is no corner at margin M. Rs = S^2 / h
// spends half of h on the bulge; T then grows as the square root of M. The
// same holds for columns with X and Y exchanged.
namespace bestcircle::fast {
namespace {

// A line needs this many allowed positions for one of them to have others
// on both sides.
constexpr std::size_t kFewestAllowed = 3;

// 1 / sqrt(1 - tilt^2) for tilt <= 1/2, rounded up.
constexpr double kSteepestTilt = 0.5;
constexpr double kTiltStretch = 1.1548;

struct Member {
  double key;    // the coordinate the row shares
  double along;  // the other one
  std::int32_t id;
  bool operator<(const Member& other) const {
    if (key != other.key) return key < other.key;
    return along < other.along;
  }
};

// A bound on the centre error of every triple with a circle, or infinity.
double AnyCentreError(const SetFacts& set) {
  const double widest = WidestAmplification(set);
  return std::max(BoundsFor(set, {Bisector::kFirstPair, AnyLambda(), widest}).centre_error,
                  BoundsFor(set, {Bisector::kSecondPair, AnyLambda(), widest}).centre_error);
}

// Rules the rows (keys = Y) or the columns (keys = X), with e the centre
// error of any triple with a circle. `counted`: the levels one of which a
// position must be allowed at to be counted.
void RuleLines(const Positions& positions, const SetFacts& set, double e, std::int64_t beyond,
               std::span<const double> margins, std::span<std::uint8_t> allowed,
               std::uint8_t counted, bool rows) {
  const auto key_of = [&](std::size_t q) { return rows ? positions.xy[q].Y : positions.xy[q].X; };
  const auto along_of = [&](std::size_t q) { return rows ? positions.xy[q].X : positions.xy[q].Y; };
  // The allowed positions, by line. Only they are counted beyond a position:
  // fewer points than the line holds, which only rules out less, and no pass
  // over the whole of a line that crosses the hull with a few allowed
  // positions at each end.
  std::vector<Member> members = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, positions.size(), std::size_t{1} << 16),
      std::vector<Member>{},
      [&](const tbb::blocked_range<std::size_t>& range, std::vector<Member> part) {
        for (std::size_t q = range.begin(); q != range.end(); ++q) {
          if ((allowed[q] & counted) != 0)
            part.push_back({key_of(q), along_of(q), static_cast<std::int32_t>(q)});
        }
        return part;
      },
      [](std::vector<Member> a, const std::vector<Member>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
      });
  ParallelSort(members.begin(), members.end());
  // The lines with a few of them.
  std::vector<double> lines;
  std::vector<std::size_t> starts;
  for (std::size_t t = 0; t < members.size();) {
    std::size_t u = t;
    while (u < members.size() && members[u].key == members[t].key) ++u;
    if (u - t >= kFewestAllowed) {
      lines.push_back(members[t].key);
      starts.push_back(t);
      starts.push_back(u);
    }
    t = u;
  }
  if (lines.empty()) return;

  // Each line's nearest key off it on either side, from every position.
  struct Nearest {
    std::vector<double> below, above;  // per line
  };
  const std::size_t k = lines.size();
  const Nearest found = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, positions.size(), std::size_t{1} << 16),
      Nearest{std::vector<double>(k, -kInfinity), std::vector<double>(k, kInfinity)},
      [&](const tbb::blocked_range<std::size_t>& range, Nearest part) {
        for (std::size_t q = range.begin(); q != range.end(); ++q) {
          const double v = key_of(q);
          const auto at = static_cast<std::size_t>(std::lower_bound(lines.begin(), lines.end(), v) -
                                                   lines.begin());
          // v is off every line but its own: the nearest key above the
          // lines below it, and below those above.
          const std::size_t next = at < k && lines[at] == v ? at + 1 : at;
          if (next < k) part.below[next] = std::max(part.below[next], v);
          if (at > 0) part.above[at - 1] = std::min(part.above[at - 1], v);
        }
        return part;
      },
      [](Nearest a, const Nearest& b) {
        for (std::size_t t = 0; t < a.below.size(); ++t) {
          a.below[t] = std::max(a.below[t], b.below[t]);
          a.above[t] = std::min(a.above[t], b.above[t]);
        }
        return a;
      });

  tbb::parallel_for(std::size_t{0}, k, [&](std::size_t at) {
    const Member* const row = members.data() + starts[2 * at];
    const std::size_t s = starts[2 * at + 1] - starts[2 * at];
    const double h = std::min(
        found.below[at] == -kInfinity ? kInfinity : DifferenceBelow(found.below[at], row[0].key),
        found.above[at] == kInfinity ? kInfinity : DifferenceBelow(row[0].key, found.above[at]));
    if (!(h < kInfinity) || !(h > 0)) return;
    std::vector<double> reach(margins.size());
    for (std::size_t level = 0; level < margins.size(); ++level) {
      reach[level] = RowReach(set.span, e, h, margins[level]);
    }
    // Points at the first r positions of the line.
    std::vector<std::int64_t> before(s + 1, 0);
    for (std::size_t r = 0; r < s; ++r) {
      before[r + 1] = before[r] + positions.Multiplicity(static_cast<std::size_t>(row[r].id));
    }
    for (std::size_t r = 0; r < s; ++r) {
      const auto q = static_cast<std::size_t>(row[r].id);
      // The largest margin at which more than `beyond` points lie at its
      // reach or farther on both sides; the reach grows with the margin.
      for (int level = static_cast<int>(margins.size()) - 1; level >= 0; --level) {
        const double t = reach[static_cast<std::size_t>(level)];
        if (!(t < kInfinity)) continue;
        // The positions far enough before r form a prefix, those after it a
        // suffix: rounding is monotonic.
        const Member* left = std::partition_point(row, row + r, [&](const Member& w) {
          return DifferenceBelow(w.along, row[r].along) >= t;
        });
        const Member* right = std::partition_point(row + r + 1, row + s, [&](const Member& w) {
          return DifferenceBelow(row[r].along, w.along) < t;
        });
        const std::int64_t outside_left = before[static_cast<std::size_t>(left - row)];
        const std::int64_t outside_right =
            before[s] - before[static_cast<std::size_t>(right - row)];
        if (outside_left > beyond && outside_right > beyond) {
          allowed[q] &= static_cast<std::uint8_t>(~((2u << level) - 1));
          break;
        }
      }
    }
  });
}

}  // namespace

// T, the distance from which every back point is outside at margin M; where
// (2) does not reach below h, infinity.
double RowReach(double span, double e, double h, double margin) {
  const double rs = RoundUp(span * span / h);
  if (!(rs < kInfinity) || !(e < rs / 2)) return kInfinity;
  const double t = RoundUp((margin + std::sqrt(margin * margin + 8 * margin * rs)) / 2);
  const double tilt = RoundUp(margin / t + margin * margin / (2 * t * rs) + 2 * e / rs);
  if (!(tilt <= kSteepestTilt)) return kInfinity;
  const double bulge = span * span / (2 * (rs - e) * (1 - 0x1p-52));
  const double off = RoundUp((bulge + span * tilt) * kTiltStretch);
  return off < h ? t : kInfinity;
}

void RuleOutRowInteriors(const Positions& positions, const SetFacts& set, std::int64_t beyond,
                         std::span<const double> margins, std::uint8_t counted,
                         std::span<std::uint8_t> allowed) {
  const double e = AnyCentreError(set);
  if (!(e < kInfinity)) return;
  RuleLines(positions, set, e, beyond, margins, allowed, counted, true);
  RuleLines(positions, set, e, beyond, margins, allowed, counted, false);
}

}  // namespace bestcircle::fast
