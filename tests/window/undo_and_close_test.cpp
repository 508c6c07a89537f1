// Undo and redo keys in the fields, the question on closing with points not
// saved, and the picture's file name.

#include <QFileInfo>
#include <QImage>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

using Unsaved = Dialogs::UnsavedPoints;

class FieldUndoTest : public FileWindowTest {
 protected:
  // Sends the key to the widget instead of triggering the action, so the tests cover the way from
  // the field to the list. Ctrl is the default; redo by Ctrl+Shift+Z passes both modifiers.
  void Press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers with = Qt::ControlModifier) {
    QTest::keyClick(where, key, with);
  }
};

TEST_F(FieldUndoTest, FieldWithNothingToUndoUndoesTheList) {
  Add("0", "0");
  Add("4", "0");
  // Add's proposal replaced the text: the field has no undo of its own.
  ASSERT_TRUE(form.NewX->hasFocus());
  // Without this the first Ctrl+Z could be spent on the field's text and leave the list as it was.
  ASSERT_FALSE(form.NewX->isUndoAvailable());
  Press(form.NewX, Qt::Key_Z);
  EXPECT_EQ(Points.size(), 1u);
  Press(form.NewY, Qt::Key_Z);
  EXPECT_EQ(Points.size(), 0u);
  Press(form.NewX, Qt::Key_Y);
  EXPECT_EQ(Points.size(), 1u);
  Press(form.NewY, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Points.size(), 2u);
  // Two points are back, which is too few for a circle, so the label shows the notice instead of a
  // coordinate.
  EXPECT_EQ(form.LabelXc->text(), "Недостаточно точек");
}

TEST_F(FieldUndoTest, TypedTextIsUndoneFirstThenTheList) {
  Add("0", "0");
  const QString proposal = form.NewX->text();
  // The typed 7 replaces the whole proposal, and a single undo brings the proposal back.
  QTest::keyClicks(form.NewX, "7");
  ASSERT_EQ(form.NewX->text(), "7");
  Press(form.NewX, Qt::Key_Z);
  EXPECT_EQ(form.NewX->text(), proposal);
  EXPECT_EQ(Points.size(), 1u);
  Press(form.NewX, Qt::Key_Z);
  EXPECT_EQ(Points.size(), 0u);
  // Undoing the list must leave the field's text alone. Setting it with setText() would clear the
  // field's own redo history, and the next Ctrl+Y could not bring back the 7.
  EXPECT_EQ(form.NewX->text(), proposal);
  // Redo likewise: the field's own first.
  Press(form.NewX, Qt::Key_Y);
  EXPECT_EQ(form.NewX->text(), "7");
  EXPECT_EQ(Points.size(), 0u);
  Press(form.NewX, Qt::Key_Y);
  EXPECT_EQ(Points.size(), 1u);
}

class CloseTest : public FileWindowTest {
 protected:
  // Closes the window as the user would; whether it closed.
  bool Close() {
    // close() returns after the question has been answered from the preset values in dialogs. A
    // refused close leaves the window visible; a closed one is merely hidden, so tests can show it
    // again.
    form.close();
    return !form.isVisible();
  }
};

TEST_F(CloseTest, EmptyListClosesWithoutAsking) {
  EXPECT_TRUE(Close());
  EXPECT_EQ(dialogs.close_questions, 0);
}

// Changes alone do not raise the question: a list that is empty again has nothing to save.
TEST_F(CloseTest, ListEmptiedClosesWithoutAsking) {
  Add("1", "1");
  ClearAll();
  EXPECT_TRUE(Close());
  EXPECT_EQ(dialogs.close_questions, 0);
}

TEST_F(CloseTest, UnsavedPointsAskAndTheAnswerDecides) {
  const struct {
    const char* name;
    Unsaved answer;
    bool file_chosen;
    bool closes;
    bool saved;
  } cases[] = {
      {"do not save", Unsaved::kDiscard, false, true, false},
      {"cancel", Unsaved::kKeepOpen, false, false, false},
      {"save, then no file", Unsaved::kSave, false, false, false},
      {"save", Unsaved::kSave, true, true, true},  // last: the list is then saved
  };
  Add("1", "1");
  Add("2", "3");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have closed the window, and Close would then report a hidden window as
    // closed whatever the answer was.
    form.show();
    dialogs.close_questions = 0;
    dialogs.close_answer = c.answer;
    // A separate file name per case, so a file written by one cannot pass for another's.
    const QString path = dir.filePath(QString("points %1.txt").arg(c.name));
    // An empty path stands for a file dialog left without a choice. Nothing is saved then, and the
    // window has to stay open.
    dialogs.save_path = c.file_chosen ? path : QString();
    EXPECT_EQ(Close(), c.closes);
    EXPECT_EQ(dialogs.close_questions, 1);
    EXPECT_EQ(QFileInfo::exists(path), c.saved);
    if (c.saved) {
      // Saved: closing again asks nothing.
      form.show();
      EXPECT_TRUE(Close());
      EXPECT_EQ(dialogs.close_questions, 1);
    }
  }
}

// The question counter runs through the whole test: 0 after saving, 1 after the added point, still
// 1 after opening a file, 2 after undoing that.
TEST_F(CloseTest, SavedOrOpenedListClosesWithoutAskingUntilItChanges) {
  Add("1", "1");
  dialogs.save_path = dir.filePath("points.txt");
  form.SaveAction->trigger();
  EXPECT_TRUE(Close());

  form.show();
  Add("5", "5");
  dialogs.close_answer = Unsaved::kKeepOpen;
  EXPECT_FALSE(Close());
  EXPECT_EQ(dialogs.close_questions, 1);

  dialogs.open_path = WriteFile("other.txt", "1 2\n3 4\n5 0\n");
  form.OpenAction->trigger();
  // Makes sure the file really replaced the list, since the next check is about the opened points.
  ASSERT_EQ(Points.size(), 3u);
  EXPECT_TRUE(Close());
  EXPECT_EQ(dialogs.close_questions, 1);

  // Undoing the open changes the list again.
  form.show();
  // Brings back (1, 1) and (5, 5), a list that matches neither the opened file nor the saved one.
  // The answer is still kKeepOpen, so the window stays.
  form.UndoAction->trigger();
  EXPECT_FALSE(Close());
  EXPECT_EQ(dialogs.close_questions, 2);
}

// Three points are enough for a circle, so there is a picture to save.
TEST_F(CloseTest, PictureNameWithoutExtensionGetsPng) {
  Add("0", "0");
  Add("4", "0");
  Add("0", "3");
  const struct {
    QString typed;
    QString written;
  } cases[] = {
      {"circle", "circle.png"},
      {"circle.PNG", "circle.PNG"},
      {"circle.v2.png", "circle.v2.png"},
      {"circle.bmp", "circle.bmp"},  // what the user typed, still PNG inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    dialogs.picture_path = dir.filePath(c.typed);
    form.SavePictureAction->trigger();
    // Naming the format makes the reader expect PNG whatever the extension says, which is how the
    // .bmp case is checked. A missing file gives a null image and fails the comparison.
    const QImage saved(dir.filePath(c.written), "PNG");
    // QImage comparison also looks at the pixel format, and a PNG may load in a different one, so
    // it is converted first.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), form.gr->Picture());
  }
  // The name without extension must not be written as well.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("circle")));
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace bestcircle::window
