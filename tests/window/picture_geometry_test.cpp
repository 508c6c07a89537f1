// Where the shapes of the result picture go, without drawing them.

#include "picture_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace bestcircle::window {
namespace {

// With the six-unit view around the triangle's circle, 300 pixels give exactly 50 per unit;
// changing this size shifts almost every expected pixel below.
constexpr int kSize = 300;
constexpr Circle kTriangleCircle{2, 1.5, 2.5};  // through (0, 0), (4, 0), (0, 3)
// The first three values are positions in the point list, so they must match the order of
// kTrianglePoints.
constexpr BestCircle kTriangle{0, 1, 2, 0, kTriangleCircle};
const std::vector<TRealPoint> kTrianglePoints = {{0, 0}, {4, 0}, {0, 3}};

// value() throws when there is no view, so a broken ViewFor fails the test at once instead of
// passing on an empty view.
View TriangleView() {
  return ViewFor(kTriangleCircle, kSize, kSize).value();
}

TEST(PictureGeometryTest, ViewIsTheSquareAroundTheCircle) {
  const View view = TriangleView();
  EXPECT_EQ(view.xmin, -1.0);
  EXPECT_EQ(view.xmax, 5.0);
  EXPECT_EQ(view.ymin, -1.5);
  EXPECT_EQ(view.ymax, 4.5);
  EXPECT_EQ(view.sx, 50.0);
  EXPECT_EQ(view.sy, 50.0);
}

TEST(PictureGeometryTest, PlanPlacesTheCircleRingsAndDots) {
  std::vector<TRealPoint> points = kTrianglePoints;
  points.push_back({1, 1});
  const PicturePlan plan = PlanPicture(points, kTriangle, kTriangleCircle, kSize, kSize);

  EXPECT_EQ(plan.frame, (PixelBox{0, 0, 300, 300}));
  // The left edge is (2 - 2.5 + 1) * 50 = 25 and the top is (4.5 - 4) * 50 = 25, which leaves a
  // margin of 25 pixels on each side.
  EXPECT_EQ(plan.circle, (PixelBox{25, 25, 275, 275}));
  // The plane's Y grows upwards: (0, 3) is drawn above (0, 0).
  const std::vector<PixelBox> rings = {{45, 220, 55, 230}, {245, 220, 255, 230}, {45, 70, 55, 80}};
  // (0, 0) maps to x = (0 + 1) * 50 = 50 and y = (4.5 - 0) * 50 = 225; its ring's box reaches 5
  // pixels to either side.
  EXPECT_EQ(plan.rings, rings);
  EXPECT_EQ(plan.dots, (std::vector<PixelBox>{{99, 174, 101, 176}}));
}

// A plan that took the first three points as corners would pass the test above but fail here,
// since the triple starts at position 1.
TEST(PictureGeometryTest, RingsFollowTheTriplesOrderAndDotsSkipIt) {
  // The triple is (1, 2, 3); points 0 and 4 are the dots.
  const std::vector<TRealPoint> points = {{1, 1}, {0, 0}, {4, 0}, {0, 3}, {2, 2}};
  const PicturePlan plan =
      PlanPicture(points, BestCircle{1, 2, 3, 2, kTriangleCircle}, kTriangleCircle, kSize, kSize);
  const std::vector<PixelBox> rings = {{45, 220, 55, 230}, {245, 220, 255, 230}, {45, 70, 55, 80}};
  EXPECT_EQ(plan.rings, rings);
  EXPECT_EQ(plan.dots, (std::vector<PixelBox>{{99, 174, 101, 176}, {149, 124, 151, 126}}));
}

// These x values are exact in binary and land exactly between pixels: 0.25 gives 62.5 and goes
// down to 62, while 0.75 gives 87.5 and goes up to 88. Rounding halves upwards would give 63, 13
// and 113 for the other three.
TEST(PictureGeometryTest, HalfPixelsRoundToEven) {
  const View view = TriangleView();
  const struct {
    double x;
    int pixel;
  } cases[] = {{0.25, 62}, {0.75, 88}, {-0.75, 12}, {1.25, 112}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const auto box = PointBox(view, {c.x, 0}, kDotHalf, kSize, kSize);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->left, c.pixel - 1);
    EXPECT_EQ(box->right, c.pixel + 1);
  }
}

TEST(PictureGeometryTest, PointWhollyOutsideIsLeftOut) {
  const View view = TriangleView();
  // At 50 pixels per unit this is 2^32 pixels; the point built from it below lands at 2^32 + 100,
  // which a cut to 32 bits would turn into 100. The range check therefore has to come before the
  // conversion to int.
  const double two_to_32_pixels = 4294967296.0 / 50;
  const TRealPoint far_points[] = {
      {2, -7},                        // 275 pixels below the picture
      {2, 11},                        // 175 pixels above it
      {5.2, 1.5},                     // 10 pixels right of it
      {1e12, 0},                      // beyond the int range
      {two_to_32_pixels - 1 + 2, 0},  // its low 32 bits would land inside
      {-1e300, 1.5},
      {2, 1.7e308},
      {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
  };
  for (const TRealPoint& point : far_points) {
    SCOPED_TRACE(std::to_string(point.X) + ", " + std::to_string(point.Y));
    EXPECT_FALSE(PointBox(view, point, kDotHalf, kSize, kSize).has_value());
    EXPECT_FALSE(PointBox(view, point, kRingHalf, kSize, kSize).has_value());
  }
}

TEST(PictureGeometryTest, PointReachingIntoThePictureIsKept) {
  const View view = TriangleView();
  // Its dot centres on pixel 301 and spreads to pixel 299; its ring reaches
  // even further in.
  const auto dot = PointBox(view, {5.02, 1.5}, kDotHalf, kSize, kSize);
  ASSERT_TRUE(dot.has_value());
  // The last pixel column is 299, so the box itself lies just outside; the test for leaving a
  // point out must allow for the pen's width.
  EXPECT_EQ(dot->left, 300);
  EXPECT_TRUE(PointBox(view, {5.02, 1.5}, kRingHalf, kSize, kSize).has_value());
  // This centre maps to (-5, 305), so the ring's box only touches the picture's bottom left
  // corner.
  EXPECT_TRUE(PointBox(view, {-1.1, -1.6}, kRingHalf, kSize, kSize).has_value());
}

TEST(PictureGeometryTest, FarPointsDropOutOfThePlan) {
  std::vector<TRealPoint> points = kTrianglePoints;
  points.push_back({1, 1});
  points.push_back({1e12, 1e12});
  points.push_back({-1e300, 0});
  const PicturePlan plan = PlanPicture(points, kTriangle, kTriangleCircle, kSize, kSize);
  // The far points leave no empty entries behind, so a dot's position in the plan does not tell
  // its position in the list.
  EXPECT_EQ(plan.dots, (std::vector<PixelBox>{{99, 174, 101, 176}}));
}

// The distance is taken from ymax: y = 4.25 lies 0.25 * 50 = 12.5 pixels down, which rounds to the
// even 12.
TEST(PictureGeometryTest, YIsMeasuredDownFromTheTop) {
  const View view = TriangleView();
  const struct {
    double y;
    int pixel;
  } cases[] = {{4.5, 0}, {4.25, 12}, {-1.5, 300}, {1.5, 150}, {0.25, 212}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    const auto box = PointBox(view, {2, c.y}, kDotHalf, kSize, kSize);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->top, c.pixel - 1);
    EXPECT_EQ(box->bottom, c.pixel + 1);
  }
  // The circle's centre maps the same way.
  EXPECT_EQ(CircleBox(view, {2, 3.5, 1}, kSize, kSize), (PixelBox{100, 0, 200, 100}));
}

TEST(PictureGeometryTest, ViewThatCannotBeComputed) {
  const double max = std::numeric_limits<double>::max();
  const Circle cases[] = {
      {2, 1.5, 0},                       // zero extent
      {1e17, 0, 1},                      // the bounds round to the same double
      {0, 1e17, 1},    {0, 0, 1.6e308},  // the bounds overflow
      {max, 0, 1e300}, {0, 0, 1e-320},   // the scale overflows
  };
  for (const Circle& circle : cases) {
    SCOPED_TRACE(std::to_string(circle.Xc) + " " + std::to_string(circle.Yc) + " " +
                 std::to_string(circle.R));
    EXPECT_FALSE(ViewFor(circle, kSize, kSize).has_value());
    const PicturePlan plan =
        PlanPicture(kTrianglePoints, BestCircle{0, 1, 2, 0, circle}, circle, kSize, kSize);
    // Without a view there is no scale to place any shape, so the frame, which needs only the
    // picture's size, is all that remains.
    EXPECT_EQ(plan.frame, (PixelBox{0, 0, 300, 300}));
    EXPECT_FALSE(plan.circle.has_value());
    EXPECT_TRUE(plan.rings.empty());
    EXPECT_TRUE(plan.dots.empty());
  }
}

TEST(PictureGeometryTest, CircleOutsideOrTooLargeIsLeftOut) {
  const View view = TriangleView();
  EXPECT_FALSE(CircleBox(view, {100, 100, 1}, kSize, kSize).has_value());
  // This circle surrounds the whole view, but its edges lie about 5e10 pixels away, beyond the int
  // range.
  EXPECT_FALSE(CircleBox(view, {2, 1.5, 1e9}, kSize, kSize).has_value());
  EXPECT_FALSE(CircleBox(view, {2, 1.5, 1e300}, kSize, kSize).has_value());
  // Partly inside: kept.
  EXPECT_EQ(CircleBox(view, {5, 1.5, 1}, kSize, kSize), (PixelBox{250, 100, 350, 200}));
}

// The half side is 1e300 and the scale about 1.5e-298, both still ordinary doubles, so the box
// comes out the same as for the small triangle. The origin lands near pixel (75, 250).
TEST(PictureGeometryTest, HugeButFiniteCircleStillHasAView) {
  const Circle circle{5e299, 6.66666666666667e299, 8.33333333333333e299};
  const auto view = ViewFor(circle, kSize, kSize);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(CircleBox(*view, circle, kSize, kSize), (PixelBox{25, 25, 275, 275}));
  // The origin is one of the points this circle passes through.
  EXPECT_TRUE(PointBox(*view, {0, 0}, kDotHalf, kSize, kSize).has_value());
}

}  // namespace
}  // namespace bestcircle::window
