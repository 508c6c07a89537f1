// Deleting, clearing, undoing and redoing: after every change the window shows
// what it would show had the remaining points been entered one by one.

#include <QAction>
#include <QApplication>

#include "list_result.h"

namespace bestcircle::window {
namespace {

using Texts = std::vector<std::pair<QString, QString>>;

// The triangle (0, 0), (4, 0), (0, 3) with (1, 1) inside its circle and (9, 9)
// far outside.
const Texts kFivePoints = {{"0", "0"}, {"4", "0"}, {"0", "3"}, {"1", "1"}, {"9", "9"}};

class ListEditTest : public WindowTest {
 protected:
  ListEditTest() {
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const auto& [x, y] : kFivePoints) Add(x, y);
  }

  void ExpectShows(const Texts& points) {
    EXPECT_EQ(ResultOf(form), EnteredOneByOne(points, "."));
    EXPECT_EQ(Points.size(), points.size());
  }

  // A key on the table, where the list's shortcuts apply.
  void KeyOnTable(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    form.xy->setFocus();
    QTest::keyClick(form.xy, key, modifiers);
  }

  static Texts Without(Texts texts, std::initializer_list<std::size_t> positions) {
    for (auto position = std::rbegin(positions); position != std::rend(positions); ++position) {
      texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(*position));
    }
    return texts;
  }
};

TEST_F(ListEditTest, DeleteKeyRemovesTheSelectedRows) {
  form.xy->SelectPoints(1, 2);
  KeyOnTable(Qt::Key_Delete);
  ExpectShows(Without(kFivePoints, {1, 2}));
  EXPECT_EQ(form.xy->RowCount(), 5);  // header, three points, the empty row
  EXPECT_EQ(form.xy->Cell(0, 4), "");
}

TEST_F(ListEditTest, DeletingAWinningCornerRecomputes) {
  // Without (4, 0) no circle holds two points; (1, 1) becomes a corner.
  form.xy->SelectPoints(1, 1);
  form.DeleteAction->trigger();
  ExpectShows(Without(kFivePoints, {1}));
  EXPECT_NE(form.LabelXc->text(), "Xc = 2.000");
}

TEST_F(ListEditTest, DeletingDownToTwoPointsClearsTheResult) {
  form.xy->SelectPoints(0, 2);
  form.DeleteAction->trigger();
  ExpectShows(Without(kFivePoints, {0, 1, 2}));
  EXPECT_EQ(form.LabelYc->text(), "");
  EXPECT_FALSE(form.gr->HasPicture());
}

TEST_F(ListEditTest, DeleteWithoutSelectionOrOnTheEmptyRowDoesNothing) {
  const ListResult before = ResultOf(form);
  form.xy->clearSelection();
  form.DeleteAction->trigger();
  form.xy->setCurrentIndex(form.xy->Model()->index(5, 0));  // the empty row
  form.DeleteAction->trigger();
  EXPECT_EQ(ResultOf(form), before);
  // Undo takes back the last "Add", not an empty step.
  form.UndoAction->trigger();
  ExpectShows(Without(kFivePoints, {4}));
}

TEST_F(ListEditTest, ClearAsksFirstAndDoesNothingWhenRefused) {
  const ListResult before = ResultOf(form);
  dialogs.confirm_clear = false;
  form.ClearAction->trigger();
  EXPECT_EQ(dialogs.questions, 1);
  EXPECT_EQ(ResultOf(form), before);

  dialogs.confirm_clear = true;
  form.ClearAction->trigger();
  EXPECT_EQ(dialogs.questions, 2);
  ExpectShows({});
  // The start state: no result at all.
  EXPECT_EQ(form.LabelXc->text(), "");
  EXPECT_EQ(form.xy->RowCount(), 2);
}

TEST_F(ListEditTest, UndoAndRedoThroughAMixedSequence) {
  form.xy->SelectPoints(3, 3);
  KeyOnTable(Qt::Key_Delete);  // (1, 1)
  ClearAll();
  Add("2", "5");
  const Texts after_clear = {{"2", "5"}};
  // The proposal that Add left in the fields, which no undo or redo touches.
  const QString proposed_x = form.NewX->text();
  const QString proposed_y = form.NewY->text();

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Texts shows;
  } steps[] = {
      {Qt::Key_Z, Qt::ControlModifier, {}},                         // undo "Add"
      {Qt::Key_Z, Qt::ControlModifier, Without(kFivePoints, {3})},  // undo clear
      {Qt::Key_Z, Qt::ControlModifier, kFivePoints},                // undo delete
      {Qt::Key_Z, Qt::ControlModifier, Without(kFivePoints, {4})},  // undo an "Add"
      {Qt::Key_Y, Qt::ControlModifier, kFivePoints},                // redo
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, Without(kFivePoints, {3})},
      {Qt::Key_Y, Qt::ControlModifier, {}},
      {Qt::Key_Y, Qt::ControlModifier, after_clear},
      {Qt::Key_Y, Qt::ControlModifier, after_clear},  // nothing to redo
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(++step);
    const QString x = form.NewX->text();
    const QString y = form.NewY->text();
    KeyOnTable(s.key, s.modifiers);
    ExpectShows(s.shows);
    // The fields and their proposals are left alone.
    EXPECT_EQ(form.NewX->text(), x);
    EXPECT_EQ(form.NewY->text(), y);
  }
  EXPECT_FALSE(form.RedoAction->isEnabled());
  EXPECT_TRUE(form.UndoAction->isEnabled());
  EXPECT_EQ(form.NewX->text(), proposed_x);
  EXPECT_EQ(form.NewY->text(), proposed_y);
}

TEST_F(ListEditTest, UndoingEveryStepGoesBackToTheStartState) {
  for (std::size_t left = kFivePoints.size(); left > 0; --left) form.UndoAction->trigger();
  ExpectShows({});
  EXPECT_FALSE(form.UndoAction->isEnabled());
  EXPECT_EQ(form.LabelXc->text(), "");
}

TEST_F(ListEditTest, CtrlZInAFieldUndoesItsTextNotTheList) {
  form.NewX->setFocus();
  QTest::keyClicks(form.NewX, "7");
  QTest::keyClick(form.NewX, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Points.size(), kFivePoints.size());
  QTest::keyClick(form.NewX, Qt::Key_Delete);
  EXPECT_EQ(Points.size(), kFivePoints.size());
}

TEST_F(ListEditTest, TableMenuOffersTheListCommands) {
  QStringList texts;
  for (const QAction* action : form.xy->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  for (const char* text : {"Удалить точки", "Удалить все точки", "Отменить", "Повторить"}) {
    EXPECT_TRUE(texts.contains(text)) << text;
  }
  EXPECT_EQ(form.xy->contextMenuPolicy(), Qt::ActionsContextMenu);
}

}  // namespace
}  // namespace bestcircle::window
