// Each result label is as wide as its text; a long text pushes the labels
// after it to the right so that they never overlap.

#include <QFontMetrics>
#include <array>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

constexpr int kGap = 8;

class LabelLayoutTest : public WindowTest {
 protected:
  // Enters the right triangle with its right angle at (x, y) and legs 4 and 3:
  // the centre lies at (x + 2, y + 1.5) and the radius is 2.5.
  void AddTriangleAt(const QString& x, const QString& y) {
    const double left = x.toDouble();
    const double bottom = y.toDouble();
    Add(x, y);
    Add(QString::number(left + 4, 'f', 0), y);
    Add(x, QString::number(bottom + 3, 'f', 0));
    ASSERT_TRUE(errors.messages.empty());
  }

  std::array<QLabel*, 3> Labels() const { return {form.LabelXc, form.LabelYc, form.LabelR}; }

  static int End(const QLabel* label) { return label->x() + label->width(); }

  void ExpectReadable() const {
    for (const QLabel* label : Labels()) {
      SCOPED_TRACE(label->objectName().toStdString());
      EXPECT_EQ(label->y(), 16);
      EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }
  }
};

TEST_F(LabelLayoutTest, ShortTextsStayAtHome) {
  AddTriangleAt("0", "0");
  ExpectReadable();
  EXPECT_EQ(form.LabelXc->x(), 256);
  EXPECT_EQ(form.LabelYc->x(), 328);
  EXPECT_EQ(form.LabelR->x(), 400);
}

TEST_F(LabelLayoutTest, LongCentreXPushesTheOthersRight) {
  AddTriangleAt("123456789", "0");
  ASSERT_EQ(form.LabelXc->text(), "Xc = 123456791.000");
  ExpectReadable();
  EXPECT_EQ(form.LabelXc->x(), 256);
  ASSERT_GT(End(form.LabelXc) + kGap, 328) << "the text is not long enough to test this";
  EXPECT_EQ(form.LabelYc->x(), End(form.LabelXc) + kGap);
  EXPECT_EQ(form.LabelR->x(), std::max(400, End(form.LabelYc) + kGap));
}

TEST_F(LabelLayoutTest, LongCentreYPushesOnlyTheRadius) {
  AddTriangleAt("0", "-123456789");
  ASSERT_EQ(form.LabelYc->text(), "Yc = -123456787.500");
  ExpectReadable();
  EXPECT_EQ(form.LabelXc->x(), 256);
  EXPECT_EQ(form.LabelYc->x(), 328);
  ASSERT_GT(End(form.LabelYc) + kGap, 400);
  EXPECT_EQ(form.LabelR->x(), End(form.LabelYc) + kGap);
}

TEST_F(LabelLayoutTest, OrdinaryValuesKeepTheWindowsWidth) {
  AddTriangleAt("0", "0");
  EXPECT_EQ(form.width(), 488);
}

TEST_F(LabelLayoutTest, HugeValuesWidenTheWindowToShowThemWhole) {
  Add("0", "0");
  Add("-40000000", "0");
  Add("0", "-30000000.5");
  ASSERT_EQ(form.LabelR->text(), "R = 25000000.150");
  ExpectReadable();
  EXPECT_EQ(form.LabelXc->x(), 256);
  EXPECT_GE(form.LabelYc->x(), End(form.LabelXc) + kGap);
  EXPECT_GE(form.LabelR->x(), End(form.LabelYc) + kGap);
  EXPECT_GT(form.width(), 488);
  EXPECT_LE(End(form.LabelR), form.width());
  // Back to small values: the labels go home, inside the wider window.
  ClearAll();
  AddTriangleAt("0", "0");
  EXPECT_EQ(form.LabelR->x(), 400);
}

TEST_F(LabelLayoutTest, NotEnoughPointsTextIsReadable) {
  PressAdd();
  ExpectReadable();
  EXPECT_EQ(form.LabelXc->x(), 256);
}

}  // namespace
}  // namespace bestcircle::window
