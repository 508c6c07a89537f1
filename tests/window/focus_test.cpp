// Where the keyboard goes: NewX at start and after "Add" with its text
// selected, the bad field after an input error, and the table follows the new
// rows.

#include <QApplication>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

// Sends real key events and checks where the focus lands and what is selected, since typing
// replaces a selection but is inserted into unselected text. The window is activated before each
// test, as the focus checks need an active window. Where a proposal's text matters,
// SetRandomSource fixes the number behind it before the press.
class FocusTest : public WindowTest {
 protected:
  FocusTest() {
    form.activateWindow();
    // Activation arrives as an event from the platform, so it has to be waited for.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  static bool HasAllSelected(const QLineEdit* field) {
    // An empty field with the focus passes too, as both texts are then empty.
    return field->hasFocus() && field->selectedText() == field->text();
  }
};

TEST_F(FocusTest, StartsInNewXWithItsTextSelected) {
  EXPECT_EQ(QApplication::focusWidget(), form.NewX);
  EXPECT_TRUE(HasAllSelected(form.NewX));
  // Had the start text not been selected, the 7 would have joined it.
  QTest::keyClicks(form.NewX, "7");
  EXPECT_EQ(form.NewX->text(), "7");
}

TEST_F(FocusTest, TabIntoNewYSelectsTheProposal) {
  form.SetRandomSource([] { return 0.081; });
  Add("1", "2");
  QTest::keyClicks(form.NewX, "3");
  QTest::keyClick(form.NewX, Qt::Key_Tab);
  EXPECT_TRUE(HasAllSelected(form.NewY));
  QTest::keyClicks(form.NewY, "5");
  EXPECT_EQ(form.NewY->text(), "5");  // not 0.081005
  QTest::keyClick(form.NewY, Qt::Key_Backtab);
  EXPECT_TRUE(HasAllSelected(form.NewX));
}

TEST_F(FocusTest, AfterAddTypingReplacesTheProposal) {
  form.SetRandomSource([] { return 0.081; });
  Add("1", "2");
  EXPECT_TRUE(HasAllSelected(form.NewX));
  ASSERT_EQ(form.NewX->text(), "0.08100");

  QTest::keyClicks(QApplication::focusWidget(), "5");
  EXPECT_EQ(form.NewX->text(), "5");
}

TEST_F(FocusTest, AfterAddWithoutProposalsTheTypedXIsSelected) {
  form.CheckBox1->setChecked(false);
  Type("3", "4");
  // Pressed from NewY, so the focus has to move back and not merely stay.
  QTest::keyClick(form.NewY, Qt::Key_Return);
  EXPECT_TRUE(HasAllSelected(form.NewX));
  EXPECT_EQ(form.NewX->text(), "3");
}

TEST_F(FocusTest, InputErrorSelectsTheBadField) {
  // 1e400 is beyond the largest double, about 1.8e308, and so overflows, while abc is no number at
  // all. In the third case both fields are bad, and Y is the one selected.
  const struct {
    const char* x;
    const char* y;
    bool x_is_bad;
  } cases[] = {
      {"abc", "0", true},      {"0", "abc", false},
      {"1e400", "abc", false},  // the conversion message wins, and its field
      {"abc", "1e400", true},  {"0", "1e400", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    Type(c.x, c.y);
    PressAdd();
    const LabeledEdit* bad = c.x_is_bad ? form.NewX : form.NewY;
    EXPECT_TRUE(HasAllSelected(bad));
    EXPECT_EQ(bad->text(), c.x_is_bad ? c.x : c.y);
  }
  // Messages are not cleared between cases, so the total shows one for each, even with two bad
  // fields.
  EXPECT_EQ(errors.messages.size(), std::size(cases));
}

TEST_F(FocusTest, TableScrollsToTheNewRow) {
  for (int point = 0; point < 30; ++point) Add(QString::number(point), "0");
  QApplication::processEvents();
  const QRect visible = form.xy->viewport()->rect();
  const auto* model = form.xy->model();
  // Model rows count from 0: 29 is the thirtieth point.
  EXPECT_TRUE(visible.contains(form.xy->visualRect(model->index(29, 0))));
  EXPECT_TRUE(visible.contains(form.xy->visualRect(model->index(30, 1))));  // the empty row
}

TEST_F(FocusTest, TabOrderIsUnchanged) {
  form.xy->setFocus();
  // The round starts and ends at the table, so Tab must leave it rather than step through its
  // cells.
  const std::vector<QWidget*> order = {form.NewX, form.NewY, form.Button1, form.CheckBox1, form.xy};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

}  // namespace
}  // namespace bestcircle::window
