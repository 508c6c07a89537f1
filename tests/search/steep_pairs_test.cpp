// The steep pairs whose corners their own margins allow are found in two
// tiers, from short lists and from the grid's columns, not from every pair:
// checked against one scan of every pair close enough in X to be steep, on
// sets that hold pairs of each tier, pairs across a boundary between columns,
// and corners that only the widest level allows.

#include "fast/steep_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "fast/amplification_levels.h"
#include "fast/error_model.h"
#include "fast/ladder.h"
#include "fast/layers.h"
#include "fast/positions.h"
#include "fast/strip_grid.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using PairList = std::vector<std::pair<std::int32_t, std::int32_t>>;

// What the search needs of a set of steep pairs, as the search builds it.
struct SteepSet {
  // Without the close X, the pairs are searched for in the grid's columns.
  explicit SteepSet(std::vector<TRealPoint> points, bool close_x = true)
      : positions(GroupPositions(std::move(points))),
        set(Studied(positions, close_x)),
        lambda(AnyLambda()),
        ladder(positions, BoundsFor(set, {Bisector::kFirstPair, TameLambda(), 1}).first, 2),
        grid(positions),
        levels(set, lambda, [&](int rung) { return ladder.Margin(rung); }) {}

  static SetFacts Studied(const Positions& positions, bool close_x) {
    SetFacts set = StudySet(positions);
    if (!close_x) {
      set.close_x.clear();
      set.close_x_below = 0;
    }
    return set;
  }

  Positions positions;
  SetFacts set;
  double lambda;
  Ladder ladder;
  StripGrid grid;
  AmplificationLevels levels;

  const TRealPoint& At(std::int32_t q) const { return positions.xy[static_cast<std::size_t>(q)]; }
  bool Wide(std::int32_t a, std::int32_t b) const {
    const double amplification = Amplification(At(a), At(b));
    return levels.First(amplification) < 0 || levels.Second(amplification) < 0;
  }
};

PairList Visited(const SteepSet& s) {
  PairList out;
  std::mutex guard;
  ForEachSteepPair(s.positions, s.set, s.ladder, s.grid, s.lambda,
                   [&](std::int32_t first, std::int32_t second) {
                     const std::lock_guard lock(guard);
                     out.emplace_back(first, second);
                   });
  std::sort(out.begin(), out.end());
  return out;
}

// Every ordered pair of positions that is steep and whose corners the ladder
// allows at the pair's own levels, from all pairs no more than
// sqrt(2) S / 2^20 apart in X.
PairList Expected(const SteepSet& s) {
  std::vector<std::int32_t> by_x(s.positions.size());
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(),
            [&](std::int32_t a, std::int32_t b) { return s.At(a).X < s.At(b).X; });
  const double window = 2 * s.set.span / kSteepAmplification;
  PairList out;
  for (std::size_t u = 0; u < by_x.size(); ++u) {
    for (std::size_t v = u + 1; v < by_x.size(); ++v) {
      const std::int32_t a = by_x[u], b = by_x[v];
      if (s.At(b).X - s.At(a).X > window) break;
      if (s.At(b).X == s.At(a).X) continue;
      const double amplification = Amplification(s.At(a), s.At(b));
      if (!(amplification > kSteepAmplification)) continue;
      const int first = s.levels.First(amplification), second = s.levels.Second(amplification);
      for (const auto& [p, r] : {std::pair{a, b}, std::pair{b, a}}) {
        if (CandidateLevels::Allows(s.ladder.LevelsAllowing(p), first) &&
            CandidateLevels::Allows(s.ladder.LevelsAllowing(r), second)) {
          out.emplace_back(p, r);
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The column of the grid that holds each position.
std::vector<std::size_t> ColumnOf(const SteepSet& s) {
  std::vector<std::size_t> column(s.positions.size());
  for (std::size_t c = 0; c < s.grid.Columns(); ++c) {
    s.grid.ForEachInColumn(c, [&](std::int32_t q) { column[static_cast<std::size_t>(q)] = c; });
  }
  return column;
}

// A steep pair from (x, y), rising by `rise` over a run of rise 2^-lean,
// rounded to what doubles hold.
void AddPair(std::vector<TRealPoint>& points, double x, double y, double rise, int lean) {
  points.push_back({x, y});
  points.push_back({x + std::ldexp(rise, -lean), y + rise});
}

// The unit square's corners and uniform points, with steep pairs leaning
// from 2^-21 to 2^-52: near the left-hand side at many depths, where the
// layers allow corners at some levels only, and straddling each boundary
// between the grid's 16 columns, which 8192 positions in the unit square
// make. Every position is distinct.
std::vector<TRealPoint> SquareWithSteepPairs() {
  std::mt19937_64 rng(20);
  std::vector<TRealPoint> points{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int lean = 21; lean <= 52; ++lean) {
    for (int depth = 0; depth < 12; ++depth) {
      AddPair(points, std::ldexp(1.0, -4 - depth), 0.1 + 0.8 * families::Unit(rng), 0.05, lean);
    }
    for (int boundary = 1; boundary < 16; ++boundary) {
      const double rise = 0.1, run = std::ldexp(rise, -lean);
      AddPair(points, boundary / 16.0 - run / 2, 0.1 + 0.7 * families::Unit(rng), rise, lean);
    }
  }
  while (points.size() < 8192) points.push_back({families::Unit(rng), families::Unit(rng)});
  return points;
}

// From the set's close X, and from the grid's columns where they are not
// known.
class SteepPairsWaysTest : public ::testing::TestWithParam<bool> {};

TEST_P(SteepPairsWaysTest, BothTiersAndTheBandsBetweenColumnsFindEveryAllowedSteepPair) {
  const SteepSet s(SquareWithSteepPairs(), GetParam());
  ASSERT_EQ(s.positions.size(), 8192u);
  // More gaps than are listed: the close X are a part of the set's.
  ASSERT_EQ(s.set.close_x.empty(), !GetParam());
  if (GetParam()) {
    ASSERT_LT(s.set.close_x_below, kInfinity);
  }
  const PairList expected = Expected(s);
  EXPECT_EQ(Visited(s), expected);

  // The set holds what each part of the search is for.
  const auto column = ColumnOf(s);
  ASSERT_GT(s.grid.Columns(), 1u);
  std::size_t narrow = 0, widest_only = 0, wide = 0, across = 0;
  for (const auto& [a, b] : expected) {
    if (!s.Wide(a, b)) {
      ++narrow;
      for (const std::int32_t q : {a, b}) {
        if (!CandidateLevels::Allows(s.ladder.LevelsAllowing(q), CandidateLevels::kLevels - 2)) {
          ++widest_only;
        }
      }
      continue;
    }
    ++wide;
    if (column[static_cast<std::size_t>(a)] != column[static_cast<std::size_t>(b)]) ++across;
  }
  EXPECT_GT(narrow, 0u);
  EXPECT_GT(widest_only, 0u);
  EXPECT_GT(wide, 0u);
  EXPECT_GT(across, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, SteepPairsWaysTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "from_close_x" : "from_columns";
                         });

// A set so narrow that its columns are too: the steepest pairs are then
// found in one sorted list of every position. One pair runs from the bottom
// to the top, just steep enough to have no level: as nearly as far apart in X
// as any such pair can be.
TEST(SteepPairsTest, ASetNarrowerThanTheBandsIsSearchedWhole) {
  std::mt19937_64 rng(21);
  std::vector<TRealPoint> points{{0, 0}, {0, 1}};
  while (points.size() < 600) {
    points.push_back({std::ldexp(families::Unit(rng), -40), families::Unit(rng)});
  }
  const double levelled = SteepSet(points).levels.LevelledUpTo();
  ASSERT_GT(levelled, kSteepAmplification);
  ASSERT_LT(levelled, kInfinity);
  // Its amplification (1 + dx) / dx is just above `levelled`.
  const double run = 1 / (levelled - 0.5);
  points.push_back({run, 1});  // from (0, 0)
  const SteepSet s(std::move(points));
  ASSERT_EQ(s.levels.LevelledUpTo(), levelled);
  const PairList expected = Expected(s);
  EXPECT_EQ(Visited(s), expected);
  const auto q = static_cast<std::int32_t>(s.positions.size());
  std::int32_t bottom = -1, top = -1;
  for (std::int32_t t = 0; t < q; ++t) {
    if (s.At(t).X == 0 && s.At(t).Y == 0) bottom = t;
    if (s.At(t).X == run) top = t;
  }
  ASSERT_TRUE(s.Wide(bottom, top));
  EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), std::pair{bottom, top}) ||
              std::binary_search(expected.begin(), expected.end(), std::pair{top, bottom}));
}

}  // namespace
}  // namespace bestcircle::fast
