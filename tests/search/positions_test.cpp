// Grouping the points into positions: every index maps to a position with its
// bits, copies share one and are listed in increasing order, the positions
// run farthest out first, and a set of distinct points is put in order in its
// own storage, without a copy.

#include "fast/positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "point_families.h"

namespace bestcircle::fast {
namespace {

std::pair<std::uint64_t, std::uint64_t> Bits(const TRealPoint& p) {
  return {std::bit_cast<std::uint64_t>(p.X), std::bit_cast<std::uint64_t>(p.Y)};
}

// Every index, read back through its position, and the copies' bookkeeping.
void ExpectGroupedExactly(const std::vector<TRealPoint>& points, const Positions& positions) {
  const auto n = static_cast<std::int32_t>(points.size());
  ASSERT_EQ(positions.point_count(), points.size());
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  for (std::size_t q = 0; q < positions.size(); ++q) seen.insert(Bits(positions.xy[q]));
  EXPECT_EQ(seen.size(), positions.size()) << "two positions with the same bits";
  std::int64_t held = 0;
  for (std::size_t q = 0; q < positions.size(); ++q) held += positions.Multiplicity(q);
  EXPECT_EQ(held, n);
  // The last index seen at each position's bits.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::int32_t> last;
  for (std::int32_t t = 0; t < n; ++t) {
    const std::int32_t q = positions.PositionOf(t);
    ASSERT_GE(q, 0);
    ASSERT_LT(static_cast<std::size_t>(q), positions.size());
    EXPECT_EQ(Bits(positions.xy[static_cast<std::size_t>(q)]),
              Bits(points[static_cast<std::size_t>(t)]));
    // The previous index at the same position is the last copy before t.
    const auto [seen_at, first] = last.try_emplace(Bits(points[static_cast<std::size_t>(t)]), t);
    const std::int32_t previous = first ? -1 : std::exchange(seen_at->second, t);
    EXPECT_EQ(positions.Previous(t), previous) << "index " << t;
    if (previous < 0) {
      EXPECT_EQ(positions.FirstIndex(q), t);
    }
    EXPECT_EQ(positions.FirstIndexAfter(q, previous), t);
    const std::int32_t next = positions.FirstIndexAfter(q, t);
    EXPECT_TRUE(next > t || next == -1);
  }
}

// Each position's distance from the middle of the box, in the L1 norm.
std::vector<double> Far(const Positions& positions) {
  double lox = INFINITY, hix = -INFINITY, loy = INFINITY, hiy = -INFINITY;
  for (const TRealPoint& p : positions.xy) {
    lox = std::min(lox, p.X);
    hix = std::max(hix, p.X);
    loy = std::min(loy, p.Y);
    hiy = std::max(hiy, p.Y);
  }
  std::vector<double> far;
  for (const TRealPoint& p : positions.xy) {
    far.push_back(std::fabs(p.X - (lox / 2 + hix / 2)) + std::fabs(p.Y - (loy / 2 + hiy / 2)));
  }
  return far;
}

// The positions run farthest out first.
void ExpectFarFirst(const Positions& positions) {
  const std::vector<double> far = Far(positions);
  for (std::size_t q = 1; q < far.size(); ++q) {
    EXPECT_GE(far[q - 1] * (1 + 0x1p-20), far[q]) << q;
  }
}

// Half of them are set aside and the rest put in order where they are: an
// odd count leaves the two halves unequal.
TEST(PositionsTest, DistinctPointsArePutInOrderWithoutACopy) {
  std::mt19937_64 rng(31);
  for (const std::size_t size : {std::size_t{3000}, std::size_t{3001}, std::size_t{200001}}) {
    std::vector<TRealPoint> points = families::Generate(families::Family::kUniform, size, rng);
    const std::vector<TRealPoint> kept = points;
    const TRealPoint* storage = points.data();
    const Positions positions = GroupPositions(std::move(points));
    EXPECT_TRUE(positions.Distinct());
    EXPECT_EQ(positions.xy.data(), storage);
    ExpectGroupedExactly(kept, positions);
    ExpectFarFirst(positions);
  }
}

struct Case {
  const char* name;
  std::vector<TRealPoint> points;
};

class PositionsCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(PositionsCaseTest, GroupsEveryIndexExactly) {
  const auto& points = GetParam().points;
  const Positions positions = GroupPositions(points);
  ExpectGroupedExactly(points, positions);
  ExpectFarFirst(positions);
}

// Enough points for the sort to deal them in many stretches; a tenth are
// copies of earlier ones.
std::vector<TRealPoint> ManyWithCopies() {
  std::mt19937_64 rng(9);
  std::vector<TRealPoint> points = families::Generate(families::Family::kUniform, 90000, rng);
  for (std::size_t t = 0; t < 10000; ++t) points.push_back(points[rng() % points.size()]);
  std::shuffle(points.begin(), points.end(), rng);
  return points;
}

std::vector<TRealPoint> LatticeWithCopies() {
  std::mt19937_64 rng(5);
  return families::Generate(families::Family::kLattice, 5000, rng);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, PositionsCaseTest,
    ::testing::Values(Case{"one", {{1, 2}}},
                      Case{"copies_apart", {{0, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 0}}},
                      // +0 and -0 compare equal but are two positions.
                      Case{"signed_zeros", {{0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {0.0, 0.0}}},
                      Case{"lattice_with_copies", LatticeWithCopies()},
                      Case{"many_with_copies", ManyWithCopies()}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bestcircle::fast
