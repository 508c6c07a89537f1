/*
 * Drives CalcCircle and FindBestCircle through shared variables: a test sets the corners x1 to y3
 * or fills Points, makes the call, then reads the corners and Xc, Yc and R. Only Points is cleared
 * around each test, so corners and circle may still hold an earlier test's values.
 */
#include "bestcircle/working_storage.h"

#include <gtest/gtest.h>

namespace bestcircle {
namespace {

class WorkingStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { Points.clear(); }
  void TearDown() override { Points.clear(); }
};

TEST_F(WorkingStorageTest, CalcCircleWritesTheCircle) {
  x1 = 0, y1 = 0, x2 = 4, y2 = 0, x3 = 0, y3 = 3;
  EXPECT_TRUE(CalcCircle());
  EXPECT_EQ(Xc, 2);
  EXPECT_EQ(Yc, 1.5);
  EXPECT_EQ(R, 2.5);
}

TEST_F(WorkingStorageTest, CalcCircleLeavesTheZeroCircleWithoutOne) {
  // A successful call first leaves a nonzero circle, so the zeros below must come from the failing
  // call.
  x1 = 0, y1 = 0, x2 = 4, y2 = 0, x3 = 0, y3 = 3;
  ASSERT_TRUE(CalcCircle());
  x1 = 1, y1 = 1, x2 = 2, y2 = 2, x3 = 3, y3 = 3;
  EXPECT_FALSE(CalcCircle());
  EXPECT_EQ(Xc, 0);
  EXPECT_EQ(Yc, 0);
  EXPECT_EQ(R, 0);
}

TEST_F(WorkingStorageTest, FindBestCircleLoadsTheWinner) {
  // The first two points are collinear with everything but the last three,
  // so the winner is not the first triple.
  Points = {{0, 0}, {1, 0}, {2, 0}, {5, 5}, {3, 7}, {1, 1}};
  const auto best = FindBestCircle();
  ASSERT_TRUE(best.has_value());
  const auto at = [](std::int32_t index) { return Points[static_cast<std::size_t>(index)]; };
  EXPECT_EQ(x1, at(best->i).X);
  EXPECT_EQ(y1, at(best->i).Y);
  EXPECT_EQ(x2, at(best->j).X);
  EXPECT_EQ(y2, at(best->j).Y);
  EXPECT_EQ(x3, at(best->k).X);
  EXPECT_EQ(y3, at(best->k).Y);
  EXPECT_EQ(Xc, best->circle.Xc);
  EXPECT_EQ(Yc, best->circle.Yc);
  EXPECT_EQ(R, best->circle.R);
  // Points 0, 1 and 2 lie on one line, so a winning triple has to reach past index 2.
  EXPECT_GT(best->k, 2);
}

TEST_F(WorkingStorageTest, NoWinnerLeavesTheStorageAlone) {
  x1 = 1, y1 = 2, x2 = 3, y2 = 4, x3 = 5, y3 = 7;
  Xc = 11, Yc = 12, R = 13;
  Points = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(FindBestCircle().has_value());
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y3, 7);
  EXPECT_EQ(Xc, 11);
  EXPECT_EQ(Yc, 12);
  EXPECT_EQ(R, 13);
}

}  // namespace
}  // namespace bestcircle
