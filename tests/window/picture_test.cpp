// The picture the window draws after a search: the frame, the circle in black,
// the three defining points as red rings and the other points as blue dots.

#include <QColor>
#include <QRect>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// The smallest rectangle holding every pixel of `color` within `area`.
QRect Extent(const QImage& image, QRgb color, const QRect& area) {
  QRect extent;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) == color) extent |= QRect(x, y, 1, 1);
    }
  }
  return extent;
}

bool OnlyPictureColours(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel != kWhite && pixel != kBlack && pixel != kRed && pixel != kBlue) return false;
    }
  }
  return true;
}

// The triangle (0, 0), (4, 0), (0, 3) and the point (1, 1) inside its circle:
// the view runs from -1 to 5 and from -1.5 to 4.5, 50 pixels per unit.
class PictureTest : public WindowTest {
 protected:
  PictureTest() {
    Add("0", "0");
    Add("4", "0");
    Add("0", "3");
    Add("1", "1");
  }

  const QImage& Picture() const { return form.gr->Picture(); }
};

TEST_F(PictureTest, IsABitmapOfThePicturesSize) {
  ASSERT_TRUE(form.gr->HasPicture());
  EXPECT_EQ(Picture().size(), QSize(300, 300));
  EXPECT_TRUE(OnlyPictureColours(Picture()));
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(PictureTest, FrameRunsRoundTheEdge) {
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(Picture().pixel(i, 0), kBlack) << i;
    ASSERT_EQ(Picture().pixel(i, 299), kBlack) << i;
    ASSERT_EQ(Picture().pixel(0, i), kBlack) << i;
    ASSERT_EQ(Picture().pixel(299, i), kBlack) << i;
  }
  EXPECT_EQ(Picture().pixel(1, 1), kWhite);
  EXPECT_EQ(Picture().pixel(298, 298), kWhite);
}

TEST_F(PictureTest, CircleFillsItsBox) {
  // The box (25, 25, 275, 275): the outline sets the pixels 25 to 274.
  const QRect inside_frame(1, 1, 298, 298);
  EXPECT_EQ(Extent(Picture(), kBlack, inside_frame), QRect(QPoint(25, 25), QPoint(274, 274)));
  EXPECT_EQ(Picture().pixel(25, 150), kBlack);
  EXPECT_EQ(Picture().pixel(274, 150), kBlack);
  EXPECT_EQ(Picture().pixel(150, 25), kBlack);
  EXPECT_EQ(Picture().pixel(150, 274), kBlack);
  EXPECT_EQ(Picture().pixel(150, 150), kWhite);
}

TEST_F(PictureTest, DefiningPointsAreRedRingsWithWhiteMiddles) {
  // Y grows upwards, as on paper: (0, 3) is drawn above (0, 0).
  for (const QPoint centre : {QPoint(50, 225), QPoint(250, 225), QPoint(50, 75)}) {
    SCOPED_TRACE(std::to_string(centre.x()) + "," + std::to_string(centre.y()));
    // The box reaches 5 pixels to either side of the centre, between pixels;
    // the pen of width 3 spreads one pixel beyond it.
    const QRect around(centre - QPoint(10, 10), centre + QPoint(10, 10));
    EXPECT_EQ(Extent(Picture(), kRed, around), QRect(centre - QPoint(6, 6), centre + QPoint(5, 5)));
    EXPECT_EQ(Picture().pixel(centre), kWhite);
    EXPECT_EQ(Picture().pixel(centre - QPoint(1, 1)), kWhite);
    EXPECT_EQ(Picture().pixel(centre.x() - 5, centre.y()), kRed);
    EXPECT_EQ(Picture().pixel(centre.x() + 4, centre.y()), kRed);
  }
}

TEST_F(PictureTest, OtherPointIsASolidBlueDot) {
  const QRect whole(0, 0, 300, 300);
  EXPECT_EQ(Extent(Picture(), kBlue, whole), QRect(QPoint(98, 173), QPoint(101, 176)));
  EXPECT_EQ(Picture().pixel(100, 175), kBlue);
  EXPECT_EQ(Picture().pixel(99, 174), kBlue);
}

TEST_F(PictureTest, EachSearchRedrawsThePicture) {
  const QImage before = Picture();
  Add("4", "3");  // on the circle: it holds nothing new, so the circle stays
  ASSERT_EQ(form.LabelR->text(), "R = 2.500");
  EXPECT_NE(Picture(), before);
  const QRect around(QPoint(240, 65), QPoint(260, 85));
  EXPECT_EQ(Extent(Picture(), kBlue, around), QRect(QPoint(248, 73), QPoint(251, 76)));
}

using PictureEdgeTest = WindowTest;

TEST_F(PictureEdgeTest, NoPictureBeforeThreePoints) {
  PressAdd();
  PressAdd();
  ASSERT_EQ(Points.size(), 2u);
  EXPECT_FALSE(form.gr->HasPicture());
}

TEST_F(PictureEdgeTest, HugeCoordinatesNeitherCrashNorLeaveThePicture) {
  Add("0", "0");
  Add("4", "0");
  Add("0", "3");
  for (const char* huge : {"1e300", "-1.7e308", "1e154", "-1e18"}) {
    SCOPED_TRACE(huge);
    Add(huge, "1");
    Add("2", huge);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_TRUE(form.LabelXc->text().startsWith("Xc = "));
    ASSERT_TRUE(form.gr->HasPicture());
    EXPECT_EQ(form.gr->Picture().size(), QSize(300, 300));
    EXPECT_TRUE(OnlyPictureColours(form.gr->Picture()));
  }
}

}  // namespace
}  // namespace bestcircle::window
