#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "fast/corner_reach.h"
#include "fast/corner_star.h"
#include "fast/hull_chain.h"
#include "fast/hull_probes.h"
#include "fast/hull_witnesses.h"
#include "fast/parallel_loop.h"
#include "fast/passes.h"
#include "fast/pencil_cover.h"
#include "fast/strip_grid.h"

// Where every position lies on the hull, or nearly, no layer rules a corner
// out, and the winner usually holds every other point: its count is n - 3.
// For each second corner j of a first corner i, a few witnesses from i's star
// rule out every circle through i and j at once, wherever its centre lies,
// unless the pair is an edge of the farthest-point triangulation or within
// rounding of one. So a first corner costs one sort and a few checks per
// position, and only the few pairs left uncovered try third corners: those
// whose circle with the pair can be as large as the witnesses leave open,
// which lie near the line from i to j, or every one. Thin triples (third
// corner within kThinWindow of that line, as seen from i) have wide margins:
// they are tried one by one unless the witnesses rule out the pair's circles
// of every lambda; the star holds them next to j. A third corner is tried
// only when no witness is certainly outside its circle. Most first corners
// of a cluster inside a few far points, or of a thick outline, lie too deep
// inside the hull for any of their pairs, and the others' stars hold only
// the second corners they can have: their third corners then come from
// every position. Around a jittered outline, most positions lie inside the
// hull but within every pair's margin of it: a first corner too deep for the
// small circles pairs only along the lines through it that nearly support
// the hull, and its star holds the positions near those lines. Along a
// straight run of the hull (a kerb, a row), a first corner well inside the
// run pairs only at nearly its own X, and a pair along the run takes the
// run's next positions beyond its chord as witnesses. A position's triples
// are those of the first of its points that can take each place.
namespace bestcircle::fast {
namespace {

// The half-width of the thin windows, as an angle at the first corner.
constexpr double kThinWindow = 0x1p-16;
// Up to this many third corners in a pair's thin windows are tried one by
// one, without judging the pair's circles of every lambda first: on a curve
// most of them lie next to the second corner, where their own circles are
// no larger than the set and their own bounds settle them.
constexpr std::size_t kFewThinThirds = 64;
// What the first corners may take, in stars of every position, before the
// pass leaves the set to the others.
constexpr int kMostFirstCorners = 64;
// What a star of partners costs beside its share of the positions, in stars
// of every position.
constexpr double kPartnerStar = 0x1p-8;
// What a star of every position costs where only partners are second
// corners, beside their share, in stars of every position.
constexpr double kSecondsOnlyStar = 0x1p-3;
// How far from a second corner's line, as seen from the first, the star
// near the supporting lines holds every position: the thin windows.
constexpr double kStarWindow = kThinWindow;
// First corners go in batches, the first small, each twice the last: a
// batch runs its corners side by side, and where the winner's comes early
// but most cost a star of every position (a kerb and an arc), a large first
// batch spends the pass's budget on corners after the winner's.
constexpr std::int32_t kFirstBatch = 32;
constexpr std::int32_t kLastBatch = 1 << 16;
// Partner lists up to this long are taken many at a time.
constexpr std::size_t kBatchedPartners = 1 << 14;
// The third corners one first corner may try beyond its thin windows, in
// points: a few pairs' worth.
constexpr std::size_t kThirdsPerPoint = 32;

// Stars of every position, or of many, built side by side.
constexpr std::size_t kWholeAtOnce = 2;
// The plans of such stars are kept from the batch's pass over its corners
// while they hold at most this many words a position.
constexpr std::size_t kKeptPlanWords = 2;

// A list of second corners that holds more than this share of the
// positions is marked, a byte a position, not searched.
constexpr std::size_t kMarkedShare = 16;

// The depths are found where the positions outnumber the hull's vertices by
// more than this.
constexpr std::size_t kDepthsBeyondHull = 4;

// Rounds of witnesses from the hull for a pair the star leaves open, and the
// last ones each thread keeps for the next pairs.
constexpr int kHullRounds = 3;
constexpr std::size_t kRecent = 2;

// Outside the windows the angle at the first corner is at least kThinWindow
// less the angles' error from its sine's zeros, so lambda* = 1 / (2 |sin|)
// is at most this; the routine's lambda is within 1 + 2^-44 of it.
double RegularLambda() {
  return RoundUp(1 / (2 * std::sin(kThinWindow - kNarrowerBy)) * (1 + 0x1p-30));
}

// What one first corner's triples come from: its second corners, or every
// other position; the star's entries, or every other position; and how far
// from a second corner's line the star holds every position, from a
// quarter-turn on every one.
struct CornerPlan {
  std::optional<std::vector<std::int32_t>> seconds;
  // The positions near the supporting lines, where the star holds those.
  std::optional<std::vector<std::int32_t>> near;
  double window = std::numbers::pi / 2;
  // Whether the star holds the second corners alone.
  bool of_seconds = false;
  // Whether the positions near the supporting lines were looked for: a pass
  // over every position, not repeated where it found none.
  bool near_looked = false;

  // The star's entries; null for every other position.
  const std::vector<std::int32_t>* Star() const {
    return of_seconds ? &*seconds : near ? &*near : nullptr;
  }
};

// Every triple with first corner i that could hold every other point, and
// the share of the third corners it may try that it took; empty once it
// would take too many. The star holds every other position within `window`
// of a second corner's line, as seen from i (every one from a quarter-turn
// on); third corners beyond come from all of them, through the grid if any.
// With `seconds` (sorted), only those positions are second corners.
std::optional<double> FirstCornerTriples(const Search& search, const SetFacts& set,
                                         const PencilCover& cover, const PencilCover& any,
                                         const ChainBoxes& boxes, const ChainExtremes& extremes,
                                         const LazyStripGrid* grid, const CornerStar& star,
                                         double window, const std::vector<std::int32_t>* seconds,
                                         const StraightRuns* runs, const HullProbes& probes,
                                         std::int32_t i) {
  const Positions& positions = search.positions;
  const TRealPoint& a = search.Point(i);
  const std::int32_t qa = search.PositionOf(i);
  // Only triples that hold every other point matter here.
  const auto all_but_corners = static_cast<std::int32_t>(positions.point_count()) - 3;
  const std::int64_t budget = static_cast<std::int64_t>(kThirdsPerPoint * positions.size());
  std::atomic<std::int64_t> spent{0};
  const auto walk_cost = static_cast<std::int64_t>(StripWalkCost(positions.size()));
  const std::size_t m = star.ids.size();
  const std::int32_t run = runs != nullptr ? runs->RunOf(qa) : -1;
  const bool distinct = positions.Distinct();
  // A long list of second corners is looked up in a mark a position.
  std::vector<std::uint8_t> second;
  if (seconds != nullptr && kMarkedShare * seconds->size() > positions.size()) {
    second.assign(positions.size(), 0);
    for (const std::int32_t q : *seconds) second[static_cast<std::size_t>(q)] = 1;
  }
  ParallelLoop(
      m,
      [&](std::size_t r) {
        if (spent.load(std::memory_order_relaxed) > budget || search.incumbent.Closed(i)) return;
        const std::int32_t qj = star.ids[r];
        if (seconds != nullptr &&
            (second.empty() ? !std::binary_search(seconds->begin(), seconds->end(), qj)
                            : second[static_cast<std::size_t>(qj)] == 0)) {
          return;
        }
        const std::int32_t j = positions.FirstIndexAfter(qj, i);
        if (j < 0) return;
        const TRealPoint& pj = positions.xy[static_cast<std::size_t>(qj)];
        // The star's witnesses and the last ones the hull gave on this
        // thread (neighbouring pairs tend to need the same), then, while some
        // circle stays open, the hull vertices most outside it on each side.
        static_assert(CornerStar::kWitnesses + kFarTurns.size() + kRecent + 2 * kHullRounds + 2 <=
                      PencilCover::Pair::kMost);
        PencilCover::Pair pair(a, pj);
        const auto add = [&](std::int32_t q) {
          if (q < 0 || q == qj || static_cast<std::size_t>(q) >= positions.size()) return;
          pair.Add(&positions.xy[static_cast<std::size_t>(q)]);
        };
        // The near chain's two and, along a straight run, the run's
        // positions just beyond the pair settle most pairs' circles of the
        // class alone; the far hull vertices (for the circles much larger
        // than the set) are found only where those are not settled, or the
        // circles of every lambda are judged, since each witness's own triple
        // is tried.
        for (const std::int32_t q : star.witnesses[r]) add(q);
        if (run >= 0) {
          for (const std::int32_t q : runs->BeyondChord(qa, qj)) add(q);
        }
        thread_local std::array<std::int32_t, kRecent> recent{-1, -1};
        bool all_added = false;
        const auto add_the_others = [&] {
          if (all_added) return;
          all_added = true;
          const double gx = pj.X - a.X, gy = pj.Y - a.Y;
          for (const double turn : kFarTurns) {
            const double c = std::cos(turn), s = std::sin(turn);
            add(extremes.Farthest(c * gx - s * gy, s * gx + c * gy));
          }
          for (const std::int32_t q : recent) add(q);
        };
        PencilCover::Verdict verdict = cover.Judge(pair);
        if (verdict.from < kInfinity) {
          add_the_others();
          verdict = cover.Judge(pair);
        }
        for (int round = 0; round < kHullRounds && verdict.from < kInfinity; ++round) {
          const std::size_t before = pair.Listed().size();
          const std::array<std::int32_t, 2> most = MostOutside(boxes, a, pj, verdict.t);
          for (const std::int32_t q : most) add(q);
          if (pair.Listed().size() == before) break;
          recent = most;
          verdict = cover.Judge(pair);
        }
        // Tries the triple unless another witness rules it out. A thin
        // third corner that is a witness was tried as one; one whose own
        // circle is no larger than the widest the witnesses rule out, where
        // they rule out every circle of the pair, is ruled out with them.
        const bool covered = verdict.from == kInfinity;
        const auto try_third = [&](std::int32_t qk, bool thin) {
          const TRealPoint& pk = positions.xy[static_cast<std::size_t>(qk)];
          // Too thin for a circle, as along a kerb: it holds nothing.
          if (SurelyThin(a, pj, pk)) return;
          // Where every position is one point, its index is one read, and
          // the positions before j leave half the triples out at once; a
          // position with copies takes a search among them, after the
          // cheaper checks.
          std::int32_t k = -1;
          if (distinct && (k = positions.FirstIndexAfter(qk, j)) < 0) return;
          if (thin) {
            const auto listed = pair.Listed();
            if (std::find(listed.begin(), listed.end(), &pk) != listed.end()) return;
            if (covered && cover.HoldsTriple(pair, pk)) return;
          }
          if (!distinct && (k = positions.FirstIndexAfter(qk, j)) < 0) return;
          if (!cover.RulesOutThird(pair, pk)) {
            search.Evaluate(i, j, k, qk, pk, all_but_corners, &probes);
          }
        };
        const auto evaluate = [&](std::int32_t qk) { try_third(qk, false); };
        const auto thin_third = [&](std::int32_t qk) { try_third(qk, true); };
        // A witness rules out every circle but its own: its triple is tried,
        // before any thin third corner.
        std::size_t witnesses_tried = 0;
        const auto try_witnesses = [&] {
          const auto listed = pair.Listed();
          for (; witnesses_tried < listed.size(); ++witnesses_tried) {
            evaluate(static_cast<std::int32_t>(listed[witnesses_tried] - positions.xy.data()));
          }
        };
        // The circles of every lambda, with every witness.
        const auto any_open = [&] {
          add_the_others();
          try_witnesses();
          return any.Judge(pair).from < kInfinity;
        };
        try_witnesses();
        // Third corners near the line from i to j, from the star or from
        // every position; false once they cost too much.
        const auto near_line = [&](double half_width, auto&& each) {
          if (half_width <= window) {
            star.ForEachNearLine(r, half_width, [&](std::size_t s) { each(star.ids[s]); });
            return true;
          }
          const double sine = std::sin(std::min(half_width, std::numbers::pi / 2));
          const auto near = [&](std::size_t qk) {
            const auto q = static_cast<std::int32_t>(qk);
            if (q != qj && q != qa && InWindow(a, pj, positions.xy[qk], sine) &&
                !SurelyThin(a, pj, positions.xy[qk])) {
              each(q);
            }
          };
          if (grid == nullptr) {
            const auto all = static_cast<std::int64_t>(positions.size());
            if (spent.fetch_add(all, std::memory_order_relaxed) + all > budget) return false;
            ParallelLoop(positions.size(), near);
            return true;
          }
          // A position at that angle from the line lies within S sin of it.
          std::int64_t visited = walk_cost;
          grid->Get().ForEachNearLine(a, pj, set.span * sine * (1 + 0x1p-20),
                                      [&](std::int32_t q, double, double) {
                                        ++visited;
                                        near(static_cast<std::size_t>(q));
                                      });
          return spent.fetch_add(visited, std::memory_order_relaxed) + visited <= budget;
        };
        // Thin third corners, unless the witnesses rule out every circle of
        // the pair, thin ones included.
        if (!covered) {
          if (!near_line(kThinWindow, thin_third)) return;
        } else if (kThinWindow <= window) {
          // A few thin third corners in the star are quicker tried one by
          // one, each against its own circle, than the pencil of every
          // lambda judged.
          std::array<std::int32_t, kFewThinThirds> few{};
          std::size_t thin = 0;
          star.ForEachNearLine(r, kThinWindow, [&](std::size_t s) {
            if (thin < few.size()) few[thin] = star.ids[s];
            ++thin;
          });
          if (thin <= few.size()) {
            for (std::size_t t = 0; t < thin; ++t) thin_third(few[t]);
          } else if (any_open()) {
            near_line(kThinWindow, thin_third);
          }
        } else if (any_open()) {
          if (!near_line(kThinWindow, thin_third)) return;
        }
        if (covered) return;
        // The third corners of circles the witnesses leave open: a circle of
        // radius R through the pair has its third corner k where |j - k| =
        // 2 R sin of the angle at i, at most S, so near the line from i to j
        // where the open circles are large.
        const auto open = [&](std::int32_t qk) {
          const TRealPoint& pk = positions.xy[static_cast<std::size_t>(qk)];
          if (qk != qj && cover.MayBeOpen(verdict, a, pj, pk)) evaluate(qk);
        };
        const double half_width = OpenHalfWidth(set, verdict);
        if (half_width < std::numbers::pi / 4 && half_width > window) {
          near_line(half_width, open);
          return;
        }
        if (half_width < std::numbers::pi / 4) {
          std::int64_t thirds = 0;
          star.ForEachNearLine(r, half_width, [&](std::size_t) { ++thirds; });
          if (spent.fetch_add(thirds, std::memory_order_relaxed) + thirds > budget) return;
          star.ForEachNearLine(r, half_width, [&](std::size_t s) { open(star.ids[s]); });
          return;
        }
        const auto all = static_cast<std::int64_t>(positions.size());
        if (spent.fetch_add(all, std::memory_order_relaxed) + all > budget) return;
        // Every position: on every worker, since few pairs get here.
        ParallelLoop(positions.size(),
                     [&](std::size_t qk) { open(static_cast<std::int32_t>(qk)); });
      },
      64);
  if (spent.load() > budget) return std::nullopt;
  return static_cast<double>(spent.load()) / static_cast<double>(budget);
}

}  // namespace

bool HullCornerPass(const Search& search, const SetFacts& set, const LazyStripGrid* grid,
                    bool only_with_depths, const std::vector<std::int32_t>* hull_ids) {
  const Positions& positions = search.positions;
  // Where nearly every position lies on the hull, the depths (below) cost
  // more than the few first corners they could rule out. An exact set with
  // repeated points (integer rows, integer points inside an integer circle)
  // is quicker for the other passes; so is one where most points repeat
  // others (two-digit proposals).
  if (2 * positions.size() < positions.point_count() ||
      (!only_with_depths && !positions.Distinct() && set.exact)) {
    return false;
  }
  const auto n = static_cast<std::int32_t>(positions.point_count());
  const auto settled = [&](std::int32_t next) {
    const std::optional<BestCircle> best = search.incumbent.Result();
    return best && best->count == n - 3 && best->i < next;
  };
  std::vector<std::int32_t> own_hull;
  if (hull_ids == nullptr) {
    own_hull = PositionsHull(positions);
    hull_ids = &own_hull;
  }
  const std::vector<std::int32_t>& hull = *hull_ids;
  // Where most positions lie inside the hull (a jittered outline), the
  // depths and the lines that nearly support the hull leave each first
  // corner a few partners; where nearly all lie on it, they cost more than
  // they save.
  std::optional<CornerReach> reach;
  if (only_with_depths || kDepthsBeyondHull * hull.size() < positions.size()) {
    reach.emplace(positions, set, hull);
    if (!reach->Used()) {
      if (only_with_depths) return false;
      reach.reset();
    }
  }
  // Where the layers rule corners out, a first corner's star holds only its
  // partners, and its third corners come from every position. Otherwise
  // (every position close to the hull) it holds the positions near the lines
  // that nearly support the hull through the corner, where third corners
  // near a pair's line lie, or every position; only partners are second
  // corners.
  const bool partner_stars = only_with_depths;
  const auto near_lines = [&](std::int32_t i, CornerPlan& plan) {
    if (!plan.near_looked) {
      plan.near = reach->NearLines(search.PositionOf(i), kStarWindow + kNarrowerBy, *plan.seconds);
      plan.near_looked = true;
    }
    if (plan.near) plan.window = kStarWindow;
  };
  const auto plan_of = [&](std::int32_t i) {
    CornerPlan plan;
    if (!reach) return plan;
    const std::int32_t q = search.PositionOf(i);
    // Near the hull a long list still spares the pencils of the pairs left
    // out, in a star of every position.
    plan.seconds = reach->Partners(q, !partner_stars);
    if (!plan.seconds) return plan;
    if (partner_stars) {
      // On a straight stretch of the hull (a kerb), the pairs along it have
      // their thin third corners along it too: the star near the lines that
      // nearly support the hull holds them, where a star of partners would
      // walk the grid along the stretch for each pair.
      if (const StraightRuns* runs = reach->Runs(); runs != nullptr && runs->SmallOut(q)) {
        near_lines(i, plan);
        if (plan.near) return plan;
      }
      plan.window = -1;
      plan.of_seconds = true;
    } else {
      near_lines(i, plan);
    }
    return plan;
  };
  const PencilCover cover(set, RegularLambda()), any(set, AnyLambda());
  // A circle that holds every witness most often loses to a few hull
  // vertices next to its corners.
  const HullProbes probes(positions, hull);
  const ChainBoxes boxes(positions, hull);
  const ChainExtremes extremes(positions, hull);
  // What the first corners took, in stars of every position: a star of
  // partners counts by its share of the positions and of its third corners'
  // budget. Kept in units of 2^-32 so that corners on several workers can
  // add to it.
  constexpr double kUnit = 0x1p32;
  std::atomic<std::int64_t> tried{0};
  std::atomic<bool> gave_up{false};
  // One first corner; false where the pass must leave the set to the others.
  const auto share_of = [&](const std::vector<std::int32_t>& list) {
    return static_cast<double>(list.size()) / static_cast<double>(positions.size());
  };
  // A star of every position counts as one, whatever its third corners
  // took: they have a budget of their own.
  const auto cost = [&](const CornerPlan& plan, double thirds) {
    return plan.Star()    ? share_of(*plan.Star()) + kPartnerStar + thirds
           : plan.seconds ? std::min(1.0, share_of(*plan.seconds) + kSecondsOnlyStar)
                          : 1.0;
  };
  const auto triples = [&](std::int32_t i, const CornerPlan& plan) -> std::optional<double> {
    const std::optional<CornerStar> star =
        StarAround(positions, search.PositionOf(i), set.span, plan.Star());
    if (!star) return std::nullopt;
    const std::vector<std::int32_t>* seconds =
        plan.seconds && !plan.of_seconds ? &*plan.seconds : nullptr;
    return FirstCornerTriples(search, set, cover, any, boxes, extremes, grid, *star, plan.window,
                              seconds, reach ? reach->Runs() : nullptr, probes, i);
  };
  const auto corner = [&](std::int32_t i, CornerPlan plan) {
    if (static_cast<double>(tried.load()) >= kMostFirstCorners * kUnit) return false;
    std::optional<double> thirds = triples(i, plan);
    double share = cost(plan, 1);
    if (!thirds && plan.of_seconds) {
      // The third corners near the pairs' lines cost more than their budget
      // (a jittered arc, whose lines pass along it): the star near the
      // lines that nearly support the hull holds them, or one of every
      // position.
      plan.of_seconds = false;
      plan.window = std::numbers::pi / 2;
      near_lines(i, plan);
      thirds = triples(i, plan);
      if (thirds) share += cost(plan, *thirds);
    } else if (thirds) {
      share = cost(plan, *thirds);
    }
    if (!thirds) return false;
    tried += static_cast<std::int64_t>(share * kUnit);
    return true;
  };
  // Corners with short lists go many at a time; stars of every position, or
  // of many, each on every worker, one after another: each holds a few words
  // a position. Those corners keep the plan the batch's pass found while the
  // plans kept hold few words beside the positions; the rest find theirs
  // again when their turn comes.
  // Each such corner with the slot of its kept plan, or kNotKept.
  constexpr std::size_t kNotKept = ~std::size_t{0};
  std::vector<std::pair<std::int32_t, std::size_t>> whole;
  std::vector<CornerPlan> kept;
  std::size_t kept_words = 0;
  std::mutex whole_lock;
  const auto words_of = [](const CornerPlan& plan) {
    return (plan.seconds ? plan.seconds->size() : 0) + (plan.near ? plan.near->size() : 0);
  };
  for (std::int32_t begin = 0, size = kFirstBatch; begin < n - 2;
       begin += size, size = std::min(2 * size, kLastBatch)) {
    if (settled(begin)) return true;
    const std::int32_t end = std::min(n - 2, begin + size);
    whole.clear();
    kept.clear();
    kept_words = 0;
    ParallelLoop(
        static_cast<std::size_t>(end - begin),
        [&](std::size_t t) {
          const auto i = static_cast<std::int32_t>(begin + static_cast<std::int32_t>(t));
          // A copy of an earlier point has that point's triples.
          if (gave_up.load(std::memory_order_relaxed) || search.incumbent.Closed(i) ||
              positions.Previous(i) >= 0) {
            return;
          }
          CornerPlan plan = plan_of(i);
          if (plan.seconds && plan.seconds->empty()) return;  // too deep for every pair
          if (!plan.Star() || plan.Star()->size() > kBatchedPartners) {
            const std::lock_guard<std::mutex> hold(whole_lock);
            // A plan without lists costs nothing to find again.
            const std::size_t words = words_of(plan);
            std::size_t slot = kNotKept;
            if (words > 0 && kept_words + words <= kKeptPlanWords * positions.size()) {
              kept_words += words;
              slot = kept.size();
              kept.push_back(std::move(plan));
            }
            whole.emplace_back(i, slot);
            return;
          }
          if (!corner(i, std::move(plan))) gave_up = true;
        },
        // Near the hull a corner's plan takes a pass over every position on
        // one thread: a corner a task.
        partner_stars ? 16 : 1);
    if (gave_up) return false;
    // By corner; the kept plans stay where they are.
    std::sort(whole.begin(), whole.end());
    // Two at a time: a star's walks and its sort leave most workers idle
    // for a while, which the other star's pairs take up.
    for (std::size_t t = 0; t < whole.size(); t += kWholeAtOnce) {
      if (search.incumbent.Closed(whole[t].first)) break;
      std::atomic<bool> failed{false};
      ParallelLoop(
          std::min(kWholeAtOnce, whole.size() - t),
          [&](std::size_t u) {
            const auto [i, slot] = whole[t + u];
            if (search.incumbent.Closed(i)) return;
            if (!corner(i, slot != kNotKept ? std::move(kept[slot]) : plan_of(i))) failed = true;
          },
          1);
      if (failed) return false;
    }
  }
  return settled(n);
}

}  // namespace bestcircle::fast
