// The result picture at a device pixel ratio of 2: twice the pixels, the same
// shapes in the same places, drawn finely rather than scaled up.

#include <QColor>

#include "list_result.h"
#include "result_picture.h"

namespace bestcircle::window {
namespace {

// The triangle (0, 0), (4, 0), (0, 3) and the point (1, 1): the circle's box
// is (25, 25) to (275, 275), the rings sit at (50, 75), (250, 75), (50, 225)
// and the dot at (100, 125).
class PictureRatioTest : public WindowTest {
 protected:
  PictureRatioTest() {
    Add("0", "0");
    Add("4", "0");
    Add("0", "3");
    Add("1", "1");
    fine = form.gr->PictureAt(2);
  }

  // The colour at a logical position, read at ratio 2.
  QColor At(double x, double y) const {
    return fine.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
  }

  static bool IsDark(const QColor& c) { return c.lightness() < 100; }
  static bool IsReddish(const QColor& c) { return c.red() > 200 && c.green() < 120; }
  static bool IsBluish(const QColor& c) { return c.blue() > 200 && c.red() < 120; }

  QImage fine;
};

TEST_F(PictureRatioTest, HasTwiceThePixelsAndTheSameLogicalSize) {
  EXPECT_EQ(fine.size(), QSize(600, 600));
  EXPECT_EQ(fine.devicePixelRatio(), 2);
  EXPECT_EQ(fine.deviceIndependentSize(), QSizeF(300, 300));
  // At ratio 1 the picture is the pixel-exact one.
  EXPECT_EQ(form.gr->PictureAt(1), form.gr->Picture());
  EXPECT_EQ(form.gr->Picture().size(), QSize(300, 300));
}

TEST_F(PictureRatioTest, ShapesSitWhereTheyAreAtRatioOne) {
  // The frame, the white inside, the circle's four extreme points.
  for (const QPointF frame : {QPointF(0.2, 150), QPointF(299.8, 150), QPointF(150, 0.2)}) {
    EXPECT_TRUE(IsDark(At(frame.x(), frame.y()))) << frame.x() << "," << frame.y();
  }
  EXPECT_EQ(At(150, 150), QColor(Qt::white));
  for (const QPointF edge :
       {QPointF(25.2, 150), QPointF(274.8, 150), QPointF(150, 25.2), QPointF(150, 274.8)}) {
    EXPECT_TRUE(IsDark(At(edge.x(), edge.y()))) << edge.x() << "," << edge.y();
  }
  EXPECT_EQ(At(27, 150), QColor(Qt::white));
  // Each ring: a white middle and red at five units out; the dot is blue.
  for (const QPointF ring : {QPointF(50, 225), QPointF(250, 225), QPointF(50, 75)}) {
    EXPECT_EQ(At(ring.x(), ring.y()), QColor(Qt::white));
    EXPECT_TRUE(IsReddish(At(ring.x() - 5, ring.y())));
    EXPECT_TRUE(IsReddish(At(ring.x() + 4.6, ring.y())));
    EXPECT_TRUE(IsReddish(At(ring.x(), ring.y() - 5)));
  }
  EXPECT_TRUE(IsBluish(At(100, 175)));
  EXPECT_TRUE(IsBluish(At(99, 174)));
  EXPECT_EQ(At(103, 175), QColor(Qt::white));
}

TEST_F(PictureRatioTest, IsDrawnFinelyNotScaledUp) {
  // A picture scaled up from ratio 1 is made of uniform 2 x 2 blocks; the
  // circle's outline here is not.
  int mixed_blocks = 0;
  for (int y = 0; y + 1 < fine.height(); y += 2) {
    for (int x = 0; x + 1 < fine.width(); x += 2) {
      const QRgb corner = fine.pixel(x, y);
      if (fine.pixel(x + 1, y) != corner || fine.pixel(x, y + 1) != corner ||
          fine.pixel(x + 1, y + 1) != corner) {
        ++mixed_blocks;
      }
    }
  }
  EXPECT_GT(mixed_blocks, 200);
}

TEST_F(PictureRatioTest, FollowsTheListLikeThePictureAtRatioOne) {
  form.xy->SelectPoints(3, 3);
  form.DeleteAction->trigger();
  const QImage after = form.gr->PictureAt(2);
  EXPECT_NE(after, fine);
  EXPECT_EQ(after.pixelColor(200, 350), QColor(Qt::white));  // the dot is gone
  ClearAll();
  EXPECT_TRUE(form.gr->PictureAt(2).isNull());
}

}  // namespace
}  // namespace bestcircle::window
