// The window on a screen at twice the pixel density: the layout keeps its logical geometry, and the
// picture is painted at the screen's ratio.

#include <QPixmap>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

using HighDensityTest = WindowTest;

TEST_F(HighDensityTest, PictureIsPaintedAtTheScreensRatio) {
  ASSERT_EQ(form.devicePixelRatioF(), 2);
  Add("0", "0");
  Add("4", "0");
  Add("0", "3");
  Add("1", "1");

  EXPECT_EQ(form.gr->geometry(), QRect(184, 32, 300, 300));
  const QImage painted = form.gr->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(painted.size(), QSize(600, 600));
  const QImage expected = form.gr->PictureAt(2);
  int differing = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 600; ++x) differing += painted.pixel(x, y) != expected.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace bestcircle::window
