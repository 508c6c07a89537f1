// Pressing "Add": the point goes into the list and the table, the labels show
// the best circle, and new coordinates are proposed.

#include <QApplication>
#include <QScrollBar>

#include "bestcircle/result_text.h"
#include "proposal_text.h"
#include "utf8_text.h"
#include "window_fixture.h"

namespace bestcircle::window {
namespace {

using AddPointTest = WindowTest;

// Types coordinates, presses the button and then checks the same change in four places: the shared
// list Points, the table's cells, the three labels and the picture. Lists are built up point by
// point, since a press searches over all points so far and may turn a message into a circle. Input
// errors would land in errors.messages, which has to stay empty for good input.
TEST_F(AddPointTest, FirstPressWithTheStartTexts) {
  PressAdd();

  ASSERT_EQ(Points.size(), 1u);
  EXPECT_EQ(Points[0].X, 0.0);
  EXPECT_EQ(Points[0].Y, 0.0);
  // Row 0 holds the captions and an empty row follows the last point, so n points make n + 2 rows.
  // Cell takes the column first, then the row.
  EXPECT_EQ(form.xy->RowCount(), 3);
  EXPECT_EQ(form.xy->Cell(0, 1), "0");
  EXPECT_EQ(form.xy->Cell(1, 1), "0");
  EXPECT_EQ(form.xy->Cell(0, 2), "");
  EXPECT_EQ(form.LabelXc->text(), FromUtf8(kNotEnoughPoints));
  EXPECT_EQ(form.LabelYc->text(), "");
  EXPECT_EQ(form.LabelR->text(), "");
  EXPECT_FALSE(form.gr->HasPicture());
  EXPECT_TRUE(IsProposalText(form.NewX->text(), ".")) << form.NewX->text().toStdString();
  EXPECT_TRUE(IsProposalText(form.NewY->text(), ".")) << form.NewY->text().toStdString();
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(AddPointTest, TriangleShowsItsCircleAndListsTheTextsAsTyped) {
  Add(" 0", "0 ");
  Add("4", " 0 ");
  EXPECT_EQ(form.LabelXc->text(), FromUtf8(kNotEnoughPoints));
  Add("0", "3");

  // The right angle is at (0, 0), so the centre is the middle of the side from (4, 0) to (0, 3),
  // and the radius is half its length of 5.
  EXPECT_EQ(form.LabelXc->text(), "Xc = 2.000");
  EXPECT_EQ(form.LabelYc->text(), "Yc = 1.500");
  EXPECT_EQ(form.LabelR->text(), "R = 2.500");
  EXPECT_EQ(form.xy->RowCount(), 5);
  // Cells run row by row, X before Y. The spaces stay in the table although the numbers are read
  // without them.
  const QStringList expected = {"X", "Y", " 0", "0 ", "4", " 0 ", "0", "3", "", ""};
  EXPECT_EQ(State().cells, expected);
  EXPECT_EQ(Points.size(), 3u);
  EXPECT_EQ(Points[1].X, 4.0);
  EXPECT_TRUE(form.gr->HasPicture());
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(AddPointTest, LabelsKeepThreeDecimalsForLongerNumbers) {
  // The centre lies at (123.45, 1.5), the radius is 2.5.
  Add("121.45", "0");
  Add("125.45", "0");
  Add("121.45", "3");
  // A format with a fixed number of significant digits would lose decimals here, where the whole
  // part has three digits.
  EXPECT_EQ(form.LabelXc->text(), "Xc = 123.450");
  EXPECT_EQ(form.LabelYc->text(), "Yc = 1.500");
  EXPECT_EQ(form.LabelR->text(), "R = 2.500");
}

TEST_F(AddPointTest, NegativeZeroCentreShowsWithoutSign) {
  // The centre's X is -0 + -0: a negative zero.
  Add("-0", "5");
  Add("-5", "0");
  Add("5", "0");
  // Plain formatting of a negative zero would give -0.000.
  EXPECT_EQ(form.LabelXc->text(), "Xc = 0.000");
  EXPECT_EQ(form.LabelYc->text(), "Yc = 0.000");
  EXPECT_EQ(form.LabelR->text(), "R = 5.000");
}

TEST_F(AddPointTest, CollinearPointsHaveNoCircle) {
  Add("0", "0");
  Add("1", "1");
  Add("2", "2");
  const QString typed_x = "3";
  Add(typed_x, "3");

  EXPECT_EQ(form.LabelXc->text(), FromUtf8(kNoCircle));
  EXPECT_EQ(form.LabelYc->text(), "");
  EXPECT_EQ(form.LabelR->text(), "");
  EXPECT_FALSE(form.gr->HasPicture());
  // Points without a circle are still listed: four points, six rows.
  EXPECT_EQ(form.xy->RowCount(), 6);
  EXPECT_TRUE(errors.messages.empty());
  // The command still goes on to propose the next point.
  EXPECT_TRUE(IsProposalText(form.NewX->text(), "."));
}

TEST_F(AddPointTest, LaterPressesRecomputeOverAllPoints) {
  // Collinear first; with the fourth point the circle through (0, 0), (1, 1)
  // and (2, 0) holds (1, 0) and wins.
  Add("0", "0");
  Add("1", "0");
  Add("2", "0");
  ASSERT_EQ(form.LabelXc->text(), FromUtf8(kNoCircle));
  // The new circle has its centre at (1, 0), so the point there is strictly inside it.
  Add("1", "1");
  EXPECT_EQ(form.LabelXc->text(), "Xc = 1.000");
  EXPECT_EQ(form.LabelYc->text(), "Yc = 0.000");
  EXPECT_EQ(form.LabelR->text(), "R = 1.000");
  EXPECT_TRUE(form.gr->HasPicture());
}

TEST_F(AddPointTest, EnterInEitherFieldPressesAdd) {
  Type("1", "2");
  QTest::keyClick(form.NewX, Qt::Key_Return);
  ASSERT_EQ(Points.size(), 1u);
  EXPECT_EQ(Points[0].X, 1.0);
  EXPECT_EQ(Points[0].Y, 2.0);

  Type("3", "4");
  // Key_Enter is the keypad's key and Key_Return the main one; both have to work.
  QTest::keyClick(form.NewY, Qt::Key_Enter);
  ASSERT_EQ(Points.size(), 2u);
  EXPECT_EQ(Points[1].X, 3.0);
  EXPECT_EQ(form.xy->Cell(1, 2), "4");
}

TEST_F(AddPointTest, WaitCursorIsGoneAfterTheSearch) {
  Add("0", "0");
  Add("4", "0");
  Add("0", "3");
  ASSERT_EQ(form.LabelR->text(), "R = 2.500");
  // Qt keeps override cursors on a stack, and null means that each one set was also restored.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AddPointTest, TableScrollsOnceRowsNoLongerFit) {
  const QScrollBar* scroll = form.xy->verticalScrollBar();
  EXPECT_EQ(form.xy->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  // The scroll bar's range is settled only once pending layout events have run.
  QApplication::processEvents();
  EXPECT_EQ(scroll->maximum(), 0);
  for (int point = 0; point < 12; ++point) {
    Add(QString::number(point), QString::number(point * point));
  }
  QApplication::processEvents();
  EXPECT_EQ(form.xy->RowCount(), 14);
  EXPECT_EQ(form.xy->Cell(1, 12), "121");
  EXPECT_GT(scroll->maximum(), 0);
}

}  // namespace
}  // namespace bestcircle::window
