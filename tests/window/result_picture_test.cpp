// The drawing itself: which pixels each shape sets on the bitmap.

#include "result_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <vector>

namespace bestcircle::window {
namespace {

// Renders picture plans onto a 300 by 300 bitmap and checks the result pixel by pixel. Plans are
// either written out by hand or computed by PlanPicture from points and a circle, and Drawn turns
// them into images. Extent and IsWhiteFramedSquare then reduce an image to something a test can
// compare; other tests compare whole images. Colours are matched exactly, so a blended edge pixel
// would count as wrong.
constexpr int kSize = 300;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

QImage Drawn(const PicturePlan& plan) {
  QImage canvas(kSize, kSize, QImage::Format_RGB32);
  canvas.fill(Qt::gray);  // anything the drawing does not set shows up
  DrawResultPicture(canvas, plan);
  return canvas;
}

// Grows a rectangle by one pixel per match, so the result is a bounding box: holes inside the
// shape do not show. With no match it stays a null QRect.
QRect Extent(const QImage& image, QRgb color) {
  QRect extent;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == color) extent |= QRect(x, y, 1, 1);
    }
  }
  return extent;
}

// A pixel left gray by Drawn fails here too, as it is neither black nor white.
bool IsWhiteFramedSquare(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool edge = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
      if (image.pixel(x, y) != (edge ? kBlack : kWhite)) return false;
    }
  }
  return true;
}

// Right and bottom of a PixelBox are exclusive: this box ends at 300, and its black edge is
// expected on column and row 299.
const PixelBox kFrame{0, 0, kSize, kSize};

TEST(ResultPictureTest, FrameClearsThePictureToAWhiteFramedSquare) {
  EXPECT_TRUE(IsWhiteFramedSquare(Drawn(PicturePlan{kFrame, std::nullopt, {}, {}})));
}

// The exclusive ends again: {10, 20, 21, 31} covers columns 10 to 20 and rows 20 to 30, eleven
// pixels each way.
TEST(ResultPictureTest, ThinEllipseCoversExactlyItsBox) {
  const struct {
    PixelBox box;
    QRect pixels;
  } cases[] = {
      {{25, 25, 275, 275}, QRect(QPoint(25, 25), QPoint(274, 274))},
      {{10, 20, 21, 31}, QRect(QPoint(10, 20), QPoint(20, 30))},
      {{100, 100, 140, 120}, QRect(QPoint(100, 100), QPoint(139, 119))},
  };
  for (const auto& c : cases) {
    const QImage image = Drawn(PicturePlan{kFrame, c.box, {}, {}});
    // The frame is black like the ellipse, so it is cut off before measuring. The copy starts at
    // (1, 1), and translated() below shifts the extent back.
    const QImage inside = image.copy(1, 1, kSize - 2, kSize - 2);
    EXPECT_EQ(Extent(inside, kBlack).translated(1, 1), c.pixels);
    EXPECT_EQ(image.pixel(c.pixels.center()), kWhite);
  }
}

// The box 45 to 55 covers columns 45 to 54, and the pen widens that to 44 to 55.
TEST(ResultPictureTest, WidePenSpreadsOnePixelToEachSide) {
  const QImage image =
      Drawn(PicturePlan{kFrame, std::nullopt, {{45, 70, 55, 80}}, {{99, 124, 101, 126}}});
  EXPECT_EQ(Extent(image, kRed), QRect(QPoint(44, 69), QPoint(55, 80)));
  // The ring is three pixels thick, white inside.
  EXPECT_EQ(image.pixel(46, 75), kRed);
  // The left side of the ring takes columns 44 to 46 and the right side 53 to 55, so 47 and 52 are
  // the first white columns inside.
  EXPECT_EQ(image.pixel(47, 75), kWhite);
  EXPECT_EQ(image.pixel(52, 74), kWhite);
  EXPECT_EQ(image.pixel(53, 74), kRed);
  // A box too small for an inside gives a solid dot.
  EXPECT_EQ(Extent(image, kBlue), QRect(QPoint(98, 123), QPoint(101, 126)));
  // The blue box covers two pixels each way and grows to four, 98 to 101. Sides three pixels thick
  // overlap there and leave no white middle.
  for (const QPoint middle :
       {QPoint(99, 124), QPoint(100, 124), QPoint(99, 125), QPoint(100, 125)}) {
    EXPECT_EQ(image.pixel(middle), kBlue);
  }
}

TEST(ResultPictureTest, DotsAreSolidSoRepeatsAndOrderChangeNoPixel) {
  const PixelBox a{99, 124, 101, 126};
  const PixelBox b{100, 125, 102, 127};  // overlapping a
  const PixelBox ring{195, 120, 205, 130};
  const QImage once = Drawn(PicturePlan{kFrame, std::nullopt, {ring}, {a, b}});
  // If a dot had a white inside, a later one would wipe out part of its neighbour, and the order
  // would show.
  EXPECT_EQ(Drawn(PicturePlan{kFrame, std::nullopt, {ring}, {b, a, b, a, a}}), once);
  EXPECT_EQ(once.pixel(100, 125), kBlue);
  EXPECT_EQ(once.pixel(101, 126), kBlue);
  for (const qreal ratio : {1.0, 2.0}) {
    // Both sides use the same ratio, so this checks that order and repeats do not matter, not what
    // the picture looks like.
    EXPECT_EQ(
        DrawPicture(PicturePlan{kFrame, std::nullopt, {ring}, {a, b, a}}, {kSize, kSize}, ratio),
        DrawPicture(PicturePlan{kFrame, std::nullopt, {ring}, {b, a}}, {kSize, kSize}, ratio))
        << ratio;
  }
}

TEST(ResultPictureTest, RingsAreDrawnOverTheDots) {
  // A dot in a ring's middle and one on its edge.
  const PixelBox ring{95, 120, 105, 130};
  const QImage image =
      Drawn(PicturePlan{kFrame, std::nullopt, {ring}, {{99, 124, 101, 126}, {93, 124, 95, 126}}});
  // The ring paints its inside white, which hides the dot in its middle completely.
  EXPECT_EQ(image.pixel(100, 125), kWhite);
  EXPECT_EQ(image.pixel(99, 124), kWhite);
  // The second dot spreads over columns 92 to 95 and the ring's left side over 94 to 96. Where
  // they meet, red wins.
  EXPECT_EQ(image.pixel(94, 125), kRed);
  EXPECT_EQ(image.pixel(93, 125), kBlue);  // outside the ring
}

TEST(ResultPictureTest, FarPointsChangeNoPixel) {
  const Circle circle{2, 1.5, 2.5};
  const BestCircle best{0, 1, 2, 1, circle};
  const std::vector<TRealPoint> near = {{0, 0}, {4, 0}, {0, 3}, {1, 1}};
  const QImage expected = Drawn(PlanPicture(near, best, circle, kSize, kSize));

  // At 50 pixels per unit, the third point lies more than 2^32 pixels to the right, so a
  // coordinate cut to 32 bits could wrap back into view. The last is close to the largest double,
  // where scaling can overflow to infinity.
  const TRealPoint far_points[] = {
      {2, -7}, {1e12, 0}, {4294967296.0 / 50 + 1, 1.5}, {-1e300, 1e300}, {2, -1.7e308}};
  for (const TRealPoint& far : far_points) {
    SCOPED_TRACE(std::to_string(far.X) + ", " + std::to_string(far.Y));
    std::vector<TRealPoint> points = near;
    // Appended at the end, so the indices 0, 1 and 2 in best still mean the same points.
    points.push_back(far);
    EXPECT_EQ(Drawn(PlanPicture(points, best, circle, kSize, kSize)), expected);
  }
}

// Doubles near 1e17 are 16 apart, so 1e17 - 1 and 1e17 + 1 both round to 1e17 and a circle of
// radius 1 has no width left to scale by.
TEST(ResultPictureTest, ViewThatCannotBeComputedLeavesTheWhiteFramedSquare) {
  const Circle circle{1e17, 0, 1};
  const std::vector<TRealPoint> points = {{1e17, 1}, {1e17, -1}, {1e17 + 16, 0}};
  EXPECT_TRUE(IsWhiteFramedSquare(
      Drawn(PlanPicture(points, BestCircle{0, 1, 2, 0, circle}, circle, kSize, kSize))));
}

}  // namespace
}  // namespace bestcircle::window
