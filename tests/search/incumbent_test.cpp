// The bar a triple has to clear: the incumbent's count for triples that come
// before it, one more for those after, and by the whole triple where the
// first index is the incumbent's own.

#include "fast/incumbent.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace bestcircle::fast {
namespace {

struct NeedCase {
  std::array<std::int32_t, 3> triple;
  std::int32_t need;
};

TEST(IncumbentTest, TriplesBeforeTheIncumbentTieAndThoseAfterMustBeatIt) {
  Incumbent incumbent(100);
  incumbent.Offer({4, 9, 20, 50, Circle{0, 0, 1}});
  const NeedCase cases[] = {
      {{3, 99, 100}, 50},  // an earlier first index
      {{4, 5, 6}, 50},     // the same first index, an earlier second
      {{4, 9, 19}, 50},    // the same pair, an earlier third
      {{4, 9, 20}, 50},    // the incumbent itself
      {{4, 9, 21}, 51},    // the same pair, a later third
      {{4, 10, 11}, 51},   // the same first index, a later second
      {{5, 6, 7}, 51},     // a later first index
  };
  for (const NeedCase& c : cases) {
    const auto [i, j, k] = c.triple;
    EXPECT_EQ(incumbent.Need(i, j, k), c.need) << i << " " << j << " " << k;
    // By first index alone, the whole first index ties.
    EXPECT_EQ(incumbent.Need(i), i <= 4 ? 50 : 51) << i;
  }
}

// Once the incumbent holds every other point, only the triples before it
// stay open: the pairs of its first index up to its own.
TEST(IncumbentTest, AtTheCeilingOnlyThePairsBeforeTheIncumbentStayOpen) {
  Incumbent incumbent(100);
  incumbent.Offer({4, 9, 20, 96, Circle{0, 0, 1}});
  EXPECT_FALSE(incumbent.Closed(4, 10));
  incumbent.Offer({4, 9, 20, 97, Circle{0, 0, 1}});
  EXPECT_FALSE(incumbent.Closed(4));
  EXPECT_FALSE(incumbent.Closed(4, 8));
  EXPECT_FALSE(incumbent.Closed(4, 9));
  EXPECT_TRUE(incumbent.Closed(4, 10));
  EXPECT_TRUE(incumbent.Closed(5));
  EXPECT_TRUE(incumbent.Closed(5, 6));
}

TEST(IncumbentTest, WithoutAnIncumbentEveryTripleMatters) {
  const Incumbent incumbent(100);
  EXPECT_EQ(incumbent.Need(0, 1, 2), -1);
  EXPECT_FALSE(incumbent.Closed(0));
  EXPECT_FALSE(incumbent.Closed(0, 1));
}

}  // namespace
}  // namespace bestcircle::fast
