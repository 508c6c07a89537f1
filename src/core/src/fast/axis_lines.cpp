#include "fast/axis_lines.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fast/hull_chain.h"
#include "fast/parallel_loop.h"

// Why a position of the line beyond the chord is never counted. Let u and v be
// two corners on the line, L = |uv|, and w the third, h_w >= h off the line.
// Then |D*| = 4 area = 2 L h_w, so in every order of the corners
//   lambda* = |a| |b| / |D*| <= S^2 / (2 L h),
//   R* = |wu| |wv| / (2 h_w) <= S^2 / (2 h) = Rb,
// and the error model gives the centre error E for those bounds and the set's
// widest bisector amplification, with either bisector. A point q counted
// inside has |q - c| < |p1 - c| (1 + 2^-52), with |p1 - c| <= R* + E and
// |q - c| >= |q - c*| - E, so
//   |q - c*| < R* + delta,  delta = 2 E + 2^-52 (Rb + E).
// A point of the line outside the chord, t from its nearer end, has
// |q - c*|^2 = R*^2 + t (t + L) (its power with respect to the circle), so it
// is not counted once t (t + L) >= 2 Rb delta + delta^2.
//
// The same holds on any other line through the third corner w: the exact
// circle meets it at w and at one more point w', and a point of that line
// outside the chord ww', t from its nearer end, has power t (t + |ww'|) >= t^2.
// So with rho^2 at least the reach of the line's shortest pair of partners,
// a point of the other line rho or farther before w is outside when w' lies
// after w, and one rho or farther after w when w' lies before. A w with more
// than `beyond` points of its line that far on each side is no third corner
// of partners. Where w's line is parallel to theirs, w' is w reflected in the
// exact centre's line, the perpendicular bisector of u and v, so it is
// known: |ww'| = |(u - w) + (v - w)| along the lines, and the points beyond
// w on the side away from w', t from it, are outside once t (t + |ww'|)
// reaches the power.
namespace bestcircle::fast {
namespace {

// Many lines make the checks against each cost more than the pairs they
// save.
constexpr std::size_t kMostLines = 64;
// Shorter lines are not worth ruling.
constexpr std::size_t kShortestRuled = 16;
// A line whose ends (the positions that may still be corners with a partner
// at the other end) are longer than this rules out too little to pay.
constexpr std::size_t kLongestEnd = 512;

struct Entry {
  double key;    // the coordinate the line shares
  double along;  // the one that varies
  std::int32_t id;
  bool operator<(const Entry& other) const {
    if (key != other.key) return key < other.key;
    return along < other.along || (along == other.along && id < other.id);  // +0 and -0
  }
};

struct Ruled {
  bool rows;
  std::vector<std::int32_t>& line_of;
  std::vector<AxisLine>& lines;
  std::vector<std::pair<std::int32_t, std::int32_t>>& pairs;
};

// What ruling a line needs of where its positions lie: on a row or column
// exactly, with exact places along it (no offset, no slack), or within
// `offset` of a run's line, at places within `slack` of those computed.
struct LineGeometry {
  const SetFacts& set;
  double height;  // the nearest position off the line, at least
  double offset = 0;
  double slack = 0;
  const RunLine* frame = nullptr;

  // How far a position of the line lies at most from the exact line through
  // two of its positions `length` apart: that line is within `offset` of the
  // run's at both, so within offset (|s - su| + |s - sv|) / length <=
  // 2 offset S / length of it at any place s of the set.
  double Drift(double length) const {
    return offset == 0 ? 0 : RoundUp(offset * (1 + 2 * set.span / length));
  }
  // The nearest position off the line, from that exact line.
  double Height(double length) const {
    return offset == 0 ? height : (height - Drift(length)) * (1 - 0x1p-52);
  }
  // The least true length of a chord whose ends' places differ by
  // `difference` as computed.
  double Chord(double difference) const { return difference - 2 * slack; }
  // How much nearer than the computed difference of places a position may
  // lie beyond a chord of this length, along the chord's exact line: the
  // places' own slack, and the angle of at most 2 offset / length between
  // the lines over a distance of at most S.
  double Blur(double length) const {
    return offset == 0 ? 0 : RoundUp(2 * slack + 3 * offset * set.span / length);
  }
  // The power a point of the line beyond such a chord needs to be outside:
  // the rounding's reach, and the drift across the chord's line, which moves
  // the power by at most 2 drift |p - c*| <= 2 drift (R* + S + drift).
  double Needed(double length) const {
    const double h = Height(length);
    const double reach = ChordReach(set, h, length);
    if (offset == 0 || !(reach < kInfinity)) return reach;
    const double e = Drift(length);
    return RoundUp(reach + 2 * e * (ChordRadius(set, h) + set.span + e));
  }
  // Whether a position whose place lies `difference` beyond the end of a
  // chord of this length is outside, for a power of `needed`.
  bool Outside(double difference, double length, double needed) const {
    const double t = difference - Blur(length);
    return needed < kInfinity && t > 0 && t * (t + length) * (1 - 0x1p-50) >= needed;
  }
};

// Rules one line, the `s` entries from `e` on: records the pairs that may be
// a winner's corners.
void RuleLine(const Positions& positions, std::int64_t beyond, const Entry* e, std::size_t s,
              const LineGeometry& geometry, Ruled& out) {
  std::vector<std::int64_t> before(s + 1, 0);  // points at the first r positions
  double shortest = kInfinity;
  for (std::size_t r = 0; r < s; ++r) {
    before[r + 1] = before[r] + positions.Multiplicity(static_cast<std::size_t>(e[r].id));
    if (r > 0) {
      shortest = std::min(shortest, geometry.Chord(DifferenceBelow(e[r - 1].along, e[r].along)));
    }
  }
  const std::int64_t total = before[s];
  if (!(shortest > 0)) return;
  // Beyond `far`, a position is outside for every chord of the line.
  const double far = RoundUp(std::sqrt(geometry.Needed(shortest))) + geometry.Blur(shortest);
  if (!(far < kInfinity)) return;

  // The points before position r (after it) whose distance from it passes
  // `outside`; those positions form a prefix (a suffix), as rounding is
  // monotonic.
  const auto outside_before = [&](std::size_t r, auto outside) {
    std::size_t lo = 0, hi = r;  // the first position not outside is in [lo, hi]
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (outside(DifferenceBelow(e[mid].along, e[r].along))) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return before[lo];
  };
  const auto outside_after = [&](std::size_t r, auto outside) {
    std::size_t lo = r + 1, hi = s;  // the first position outside is in [lo, hi]
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (outside(DifferenceBelow(e[r].along, e[mid].along))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return total - before[lo];
  };
  // The ends: the first `left` positions and the last `right` ones, those
  // with at most `beyond` points farther than `reach_beyond` before (after)
  // them. A pair can be a winner's corners only with one corner in each.
  std::size_t left = s, right = s;
  const auto find_ends = [&](double reach_beyond) {
    const auto outside = [&](double t) { return t >= reach_beyond; };
    std::size_t l = 0;
    while (l < left && outside_before(l, outside) <= beyond) ++l;
    std::size_t r = 0;
    while (r < right && outside_after(s - 1 - r, outside) <= beyond) ++r;
    left = l;
    right = r;
  };
  find_ends(far);
  // Every pair of the ends is then at least as long as the gap between
  // them, and the reach of longer chords is shorter (their lambda is
  // smaller): beyond t L0 >= reach(L0) a position is outside every one of
  // them, which may leave shorter ends, and so on. On a long row far from
  // the nearest position off it the shortest gap's reach takes in thousands
  // of positions, the longest chords' a few.
  for (int round = 0; round < 8 && left > 0 && right > 0 && left < s - right; ++round) {
    const double gap = geometry.Chord(DifferenceBelow(e[left - 1].along, e[s - right].along));
    if (!(gap > 0)) break;
    const double long_reach = geometry.Needed(gap);
    if (!(long_reach < kInfinity)) break;
    const double beyond_long = RoundUp(long_reach / gap) + geometry.Blur(gap);
    if (!(beyond_long < far)) break;
    const std::size_t was = left + right;
    find_ends(beyond_long);
    if (left + right == was) break;
  }
  if (left > kLongestEnd || right > kLongestEnd) return;

  const auto line = static_cast<std::int32_t>(out.lines.size());
  AxisLine ruled;
  ruled.row = out.rows;
  ruled.key = e[0].key;
  ruled.along.resize(s);
  if (geometry.frame != nullptr) {
    ruled.sloped = true;
    ruled.frame = *geometry.frame;
    ruled.offset = geometry.offset;
    ruled.slack = geometry.slack;
  }
  for (std::size_t r = 0; r < s; ++r) {
    out.line_of[static_cast<std::size_t>(e[r].id)] = line;
    ruled.along[r] = e[r].along;
  }
  for (std::size_t r = 0; r < s; ++r) {
    if (before[r + 1] > beyond) {
      ruled.low = e[r].along;
      break;
    }
  }
  for (std::size_t r = s; r-- > 0;) {
    if (total - before[r] > beyond) {
      ruled.high = e[r].along;
      break;
    }
  }
  double shortest_pair = kInfinity;
  for (std::size_t a = 0; a < left; ++a) {
    for (std::size_t b = std::max(a + 1, s - right); b < s; ++b) {
      const double length = geometry.Chord(DifferenceBelow(e[a].along, e[b].along));
      const double needed = geometry.Needed(length);
      const auto outside = [&](double t) { return geometry.Outside(t, length, needed); };
      if (outside_before(a, outside) + outside_after(b, outside) > beyond) continue;
      out.pairs.emplace_back(e[a].id, e[b].id);
      out.pairs.emplace_back(e[b].id, e[a].id);
      shortest_pair = std::min(shortest_pair, length);
    }
  }
  if (shortest_pair < kInfinity) {
    // Partners pair the first `left` positions with the last `right`.
    ruled.sum_lo = e[0].along + e[s - right].along;
    ruled.sum_hi = e[left - 1].along + e[s - 1].along;
    ruled.paired = true;
    // A third corner lies at least this high above the exact line of any
    // pair of partners, all of them at least shortest_pair long.
    const double height = geometry.Height(shortest_pair);
    ruled.power = ChordReach(geometry.set, height, shortest_pair);
    ruled.reach = RoundUp(std::sqrt(ruled.power));
    ruled.radius = RoundUp(ChordRadius(geometry.set, height) + geometry.set.span);
  }
  out.lines.push_back(std::move(ruled));
}

// Rules the lines of one direction: `key` is the coordinate a line shares.
void RuleDirection(const Positions& positions, const SetFacts& set, std::int64_t beyond,
                   double TRealPoint::*key, double TRealPoint::*along, Ruled& out) {
  const std::size_t m = positions.size();
  std::vector<Entry> order(m);
  ParallelLoop(m, [&](std::size_t q) {
    order[q] = {positions.xy[q].*key, positions.xy[q].*along, static_cast<std::int32_t>(q)};
  });
  ParallelSort(order.begin(), order.end());
  for (std::size_t begin = 0, end = 0; begin < m; begin = end) {
    end = begin + 1;
    while (end < m && order[end].key == order[begin].key) ++end;
    if (end - begin < kShortestRuled) continue;
    double height = kInfinity;
    if (begin > 0) height = DifferenceBelow(order[begin - 1].key, order[begin].key);
    if (end < m) height = std::min(height, DifferenceBelow(order[begin].key, order[end].key));
    // With nothing off the line no triple has a circle at all.
    if (!(height > 0 && height < kInfinity)) continue;
    RuleLine(positions, beyond, order.data() + begin, end - begin, LineGeometry{set, height}, out);
  }
}

// Rules the hull's long straight runs at a slope, for a set with no ruled
// row or column: each run's positions are those within kRunWidth S of the
// line through its ends. A run sharing a position with one ruled before is
// left alone, so that each position lies on one line at most.
void RuleRuns(const Positions& positions, const SetFacts& set, std::int64_t beyond,
              const HullRuns& hull_runs, Ruled& out) {
  const double span = set.span;
  if (!(span > 0) || !std::isfinite(span * span)) return;
  const std::vector<TRealPoint>& hull = hull_runs.hull;
  const auto& runs = hull_runs.runs;
  std::vector<double> across;  // scratch, run by run
  for (const auto& [first, last] : runs) {
    const RunLine frame(hull[first], hull[last]);
    const RunPositions run = PositionsOnRun(positions, frame, span, across);
    // With nothing off the line no triple has a circle at all.
    if (!(run.band > 0 && run.band < kInfinity)) continue;
    if (run.on.size() < kShortestRuled || !run.Thin()) continue;
    std::vector<Entry> on;
    bool shared = false;
    for (const RunPositions::OnRun& at : run.on) {
      shared = shared || out.line_of[static_cast<std::size_t>(at.q)] >= 0;
      on.push_back({0, at.along, at.q});
    }
    if (shared) continue;
    RuleLine(positions, beyond, on.data(), on.size(),
             LineGeometry{set, run.band, run.offset, run.slack, &frame}, out);
  }
}

}  // namespace

double ChordRadius(const SetFacts& set, double height) {
  return RoundUp(set.span * set.span / (2 * height));
}

double ChordReach(const SetFacts& set, double height, double length) {
  const double s = set.span;
  if (!(height > 0) || !(length > 0)) return kInfinity;
  const double radius = ChordRadius(set, height);
  const double lambda_star = RoundUp(s * s / (2 * length * height));
  if (!(radius < kInfinity)) return kInfinity;
  // Every triple with a circle has lambda <= AnyLambda; a short chord far
  // from the nearest position off the line may bound it lower: the routine's
  // D is within 2^-60 |a| |b| + 2^-52.5 |D| of D* (error model, (2)).
  double lambda = AnyLambda();
  if (lambda_star < lambda) {
    lambda = std::min(lambda, RoundUp(lambda_star * (1 + 0x1p-52) / (1 - 0x1p-59 * lambda_star)));
  }
  const double widest = std::max(1.0, WidestAmplification(set));
  double e = 0;
  for (const Bisector bisector : {Bisector::kFirstPair, Bisector::kSecondPair}) {
    const double error = BoundsFor(set, {bisector, lambda, widest, radius}).centre_error;
    if (!(error < kInfinity)) return kInfinity;
    e = std::max(e, error);
  }
  const double delta = RoundUp(2 * e + 0x1p-52 * (radius + e));
  return RoundUp(2 * radius * delta + delta * delta);
}

AxisLines::AxisLines(const Positions& positions, const SetFacts& set, std::int64_t beyond,
                     const HullRuns* runs)
    : positions_(positions), row_(positions.size(), -1), column_(positions.size(), -1) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  Ruled rows{true, row_, lines_, pairs};
  RuleDirection(positions, set, beyond, &TRealPoint::Y, &TRealPoint::X, rows);
  Ruled columns{false, column_, lines_, pairs};
  RuleDirection(positions, set, beyond, &TRealPoint::X, &TRealPoint::Y, columns);
  if (lines_.empty() && runs != nullptr) {
    RuleRuns(positions, set, beyond, *runs, rows);
  } else if (lines_.empty() && positions.size() > 2) {
    RuleRuns(positions, set, beyond, HullRuns(positions, PositionsHull(positions), set.span), rows);
  }
  if (lines_.empty()) return;

  const std::size_t m = positions.size();
  for (std::size_t q = 0; q < m; ++q) {
    if (row_[q] < 0 && column_[q] < 0) loose_.push_back(static_cast<std::int32_t>(q));
  }
  ParallelSort(pairs.begin(), pairs.end());
  partner_start_.assign(m + 1, 0);
  for (const auto& pair : pairs) ++partner_start_[static_cast<std::size_t>(pair.first) + 1];
  for (std::size_t q = 0; q < m; ++q) partner_start_[q + 1] += partner_start_[q];
  partner_list_.resize(pairs.size());
  for (std::size_t t = 0; t < pairs.size(); ++t) partner_list_[t] = pairs[t].second;

  // The largest reach and power of any paired line, for positions on many.
  AxisLine widest;
  widest.reach = widest.power = widest.radius = 0;
  for (const AxisLine& line : lines_) {
    if (!line.paired) continue;
    widest.reach = std::max(widest.reach, line.reach);
    widest.power = std::max(widest.power, line.power);
    widest.radius = std::max(widest.radius, line.radius);
  }
  no_triple_.assign(m, 0);
  third_.assign(m, 1);
  const bool few_lines = lines_.size() <= kMostLines;
  ParallelLoop(m, [&](std::size_t uq) {
    const auto q = static_cast<std::int32_t>(uq);
    if (PairsOnlyWithEnds(q)) {
      // Every triple with q has two corners on one line: q and one that is
      // no partner of it, or partners on the line that holds the rest, with
      // q as their third corner.
      const std::int32_t rest = HoldsTheRest(q);
      no_triple_[uq] = rest == kNoneOff || (rest >= 0 && FarFromPartners(rest, q));
    }
    if (no_triple_[uq] != 0) {
      third_[uq] = 0;
    } else if (few_lines) {
      bool may = row_[uq] < 0 && column_[uq] < 0;
      for (std::size_t l = 0; l < lines_.size() && !may; ++l) {
        const auto line = static_cast<std::int32_t>(l);
        may = lines_[l].paired && line != row_[uq] && line != column_[uq] &&
              !FarFromPartners(line, q);
      }
      third_[uq] = may;
    } else {
      third_[uq] = !FarOnAnother(q, -1, widest);
    }
  });
}

double AxisLines::Along(const AxisLine& line, std::int32_t q) const {
  const TRealPoint& p = positions_.xy[static_cast<std::size_t>(q)];
  return line.sloped ? line.frame.Along(p) : line.row ? p.X : p.Y;
}

bool AxisLines::FarOn(std::int32_t line, std::int32_t q, const AxisLine& pair) const {
  const AxisLine& l = lines_[static_cast<std::size_t>(line)];
  double reach = pair.reach;
  if (l.sloped) {
    // The line's points lie within 2 offset of the line through q along it,
    // which the exact circle meets at q and one more point: the offset
    // moves their power by at most 2 (2 offset) (R* + S + 2 offset), and
    // their places are within twice the slack of the exact distance.
    const double d = 2 * l.offset;
    reach = RoundUp(std::sqrt(RoundUp(pair.power + 2 * d * (pair.radius + d)))) + 2 * l.slack;
  }
  const double along = Along(l, q);
  return DifferenceBelow(l.low, along) >= reach && DifferenceBelow(along, l.high) >= reach;
}

bool AxisLines::FarOnAnother(std::int32_t q, std::int32_t except, const AxisLine& pair) const {
  const auto uq = static_cast<std::size_t>(q);
  for (const std::int32_t line : {row_[uq], column_[uq]}) {
    if (line >= 0 && line != except && FarOn(line, q, pair)) return true;
  }
  return false;
}

bool AxisLines::FarFrom(std::int32_t line, double sum_lo, double sum_hi, std::int32_t w) const {
  const AxisLine& l = lines_[static_cast<std::size_t>(line)];
  if (FarOnAnother(w, line, l)) return true;
  // The reflection below is that of rows and columns.
  if (l.sloped) return false;
  const auto uw = static_cast<std::size_t>(w);
  const std::int32_t parallel = l.row ? row_[uw] : column_[uw];
  if (parallel < 0 || parallel == line || !(l.power < kInfinity)) return false;
  const AxisLine& other = lines_[static_cast<std::size_t>(parallel)];
  const double aw = l.row ? positions_.xy[uw].X : positions_.xy[uw].Y;
  // |ww'| = |u + v - 2 w|; each computed sum is within 2^-53 of itself, and
  // so is the difference, so the chord is at least the rounded difference
  // less this.
  const auto chord_below = [&](double sum, double difference) {
    return difference - 0x1p-51 * (std::fabs(sum) + 2 * std::fabs(aw));
  };
  const double forward = chord_below(sum_lo, sum_lo - 2 * aw);
  const double backward = chord_below(sum_hi, 2 * aw - sum_hi);
  // w' lies after w for every pair where the sums all exceed 2 w: the
  // points before w are out; before w where they all fall short.
  double t = 0, chord = 0;
  if (forward > 0) {
    t = DifferenceBelow(other.low, aw);
    chord = forward;
  } else if (backward > 0) {
    t = DifferenceBelow(aw, other.high);
    chord = backward;
  }
  return chord > 0 && t > 0 && t * (t + chord) * (1 - 0x1p-50) >= l.power;
}

bool AxisLines::FarFromPartners(std::int32_t line, std::int32_t w) const {
  const AxisLine& l = lines_[static_cast<std::size_t>(line)];
  return FarFrom(line, l.sum_lo, l.sum_hi, w);
}

bool AxisLines::FarThird(std::int32_t u, std::int32_t v, std::int32_t w) const {
  const auto uu = static_cast<std::size_t>(u), uv = static_cast<std::size_t>(v);
  std::int32_t line = -1;
  if (row_[uu] >= 0 && row_[uu] == row_[uv]) {
    line = row_[uu];
  } else if (column_[uu] >= 0 && column_[uu] == column_[uv]) {
    line = column_[uu];
  }
  if (line < 0) return false;
  const bool row = lines_[static_cast<std::size_t>(line)].row;
  const double sum =
      row ? positions_.xy[uu].X + positions_.xy[uv].X : positions_.xy[uu].Y + positions_.xy[uv].Y;
  return FarFrom(line, sum, sum, w);
}

bool AxisLines::Share(std::int32_t a, std::int32_t b) const {
  const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  return (row_[ua] >= 0 && row_[ua] == row_[ub]) ||
         (column_[ua] >= 0 && column_[ua] == column_[ub]);
}

std::span<const std::int32_t> AxisLines::Partners(std::int32_t q) const {
  if (partner_start_.empty()) return {};
  const auto uq = static_cast<std::size_t>(q);
  const auto begin = static_cast<std::size_t>(partner_start_[uq]);
  const auto end = static_cast<std::size_t>(partner_start_[uq + 1]);
  return {partner_list_.data() + begin, end - begin};
}

bool AxisLines::IsPartner(std::int32_t a, std::int32_t b) const {
  const auto partners = Partners(a);
  return std::binary_search(partners.begin(), partners.end(), b);
}

bool AxisLines::Holds(std::int32_t line, double along) const {
  const auto& values = lines_[static_cast<std::size_t>(line)].along;
  return std::binary_search(values.begin(), values.end(), along);
}

bool AxisLines::Cover(std::int32_t a, std::int32_t b) const {
  const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  const std::int32_t ra = row_[ua], ca = column_[ua], rb = row_[ub], cb = column_[ub];
  // The four lines' sizes, less the positions where a row meets a column
  // (a itself, b itself, and the two crossings); the rows and the columns
  // are distinct, as a and b share no line.
  const std::size_t held = Size(ra) + Size(ca) + Size(rb) + Size(cb) - Crossing(ra, ca) -
                           Crossing(rb, cb) - Crossing(ra, cb) - Crossing(rb, ca);
  return held == positions_.size() - loose_.size();
}

bool AxisLines::PairsOnlyWithEnds(std::int32_t q) const {
  return lines_.size() <= kMostLines && Partners(q).empty() && HoldsTheRest(q) != kSomeLeft;
}

std::int32_t AxisLines::HoldsTheRest(std::int32_t q) const {
  const auto uq = static_cast<std::size_t>(q);
  const std::int32_t row = row_[uq], column = column_[uq];
  const std::size_t off =
      positions_.size() - Size(row) - Size(column) + Crossing(row, column);  // q itself
  if (off == 0) return kNoneOff;
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const auto line = static_cast<std::int32_t>(l);
    if (line == row || line == column) continue;
    // Its positions off q's lines.
    const std::size_t held =
        Size(line) - (lines_[l].row ? Crossing(line, column) : Crossing(row, line));
    if (held == off) return line;
  }
  return kSomeLeft;
}

}  // namespace bestcircle::fast
