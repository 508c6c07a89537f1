// The window as it comes up: every control at its place with its texts, the
// table's header over one empty row, and no result yet.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "qt_texts.h"
#include "window_fixture.h"

namespace bestcircle::window {
namespace {

using StartStateTest = WindowTest;

TEST_F(StartStateTest, WindowHasItsCaptionSizeAndPlace) {
  EXPECT_EQ(form.windowTitle(), "Form1");
  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_EQ(form.size(), QSize(488, 340));
  EXPECT_EQ(form.pos(), QPoint(201, 161));
  // family() returns the name that was asked for, so this holds even where the font is not
  // installed.
  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pointSize(), 8);
}

TEST_F(StartStateTest, ControlsSitAtTheirPlaces) {
  const struct {
    QWidget* control;
    QRect geometry;
  } cases[] = {
      {form.xy, {8, 8, 161, 233}},    {form.NewX, {8, 264, 81, 21}},
      {form.NewY, {96, 264, 73, 21}}, {form.Button1, {8, 288, 161, 25}},
      {form.gr, {184, 32, 300, 300}}, {form.CheckBox1, {8, 320, 169, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    // geometry() is relative to the parent, so the numbers are window coordinates only if the form
    // itself is the parent.
    EXPECT_EQ(c.control->parentWidget(), &form);
    EXPECT_EQ(c.control->geometry(), c.geometry);
  }
  EXPECT_EQ(form.LabelXc->pos(), QPoint(256, 16));
  EXPECT_EQ(form.LabelYc->pos(), QPoint(328, 16));
  EXPECT_EQ(form.LabelR->pos(), QPoint(400, 16));
}

// Places are fixed: a layout that stretched the table or the picture with the window would fail
// here.
TEST_F(StartStateTest, ResizingMovesNothing) {
  const QRect before = form.xy->geometry();
  const QRect picture = form.gr->geometry();
  form.resize(800, 600);
  EXPECT_EQ(form.xy->geometry(), before);
  EXPECT_EQ(form.gr->geometry(), picture);
}

TEST_F(StartStateTest, FieldsCarryTheirCaptionsJustAboveThem) {
  for (LabeledEdit* field : {form.NewX, form.NewY}) {
    SCOPED_TRACE(field->objectName().toStdString());
    const QLabel* caption = field->EditLabel();
    EXPECT_EQ(caption->text(), field->objectName());
    EXPECT_EQ(caption->x(), field->x());
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
    // caption and 3 is the gap. For a field at y = 264 the caption's last row is 260.
    EXPECT_EQ(caption->geometry().bottom() + 1 + 3, field->y());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(field->text(), "0");
  }
}

TEST_F(StartStateTest, ButtonAndCheckBoxCaptions) {
  EXPECT_EQ(form.Button1->text(), "Add");
  EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("Предлагать случайные числа"));
  EXPECT_TRUE(form.CheckBox1->isChecked());
}

TEST_F(StartStateTest, NoResultYet) {
  EXPECT_EQ(form.LabelXc->text(), "");
  EXPECT_EQ(form.LabelYc->text(), "");
  EXPECT_EQ(form.LabelR->text(), "");
  EXPECT_FALSE(form.gr->HasPicture());
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(StartStateTest, TableShowsTheHeaderOverOneEmptyRow) {
  EXPECT_EQ(form.xy->ColCount(), 2);
  // The count includes the header and, with no points, one empty row. Cell takes the column first,
  // and its row 0 is the header.
  EXPECT_EQ(form.xy->RowCount(), 2);
  EXPECT_EQ(form.xy->Cell(0, 0), "X");
  EXPECT_EQ(form.xy->Cell(1, 0), "Y");
  EXPECT_EQ(form.xy->Cell(0, 1), "");
  EXPECT_EQ(form.xy->Cell(1, 1), "");
  EXPECT_TRUE(form.xy->horizontalHeader()->isVisible());
  EXPECT_FALSE(form.xy->verticalHeader()->isVisible());
}

TEST_F(StartStateTest, TableHasTheGridDefaults) {
  EXPECT_EQ(form.xy->columnWidth(0), 64);
  EXPECT_EQ(form.xy->columnWidth(1), 64);
  EXPECT_EQ(form.xy->rowHeight(0), 24);
  EXPECT_EQ(form.xy->horizontalHeader()->height(), 24);
  EXPECT_TRUE(form.xy->showGrid());
  EXPECT_EQ(form.xy->selectionMode(), QAbstractItemView::ContiguousSelection);
}

// Tries three ways of opening an editor: double click, F2 and plain typing. Return would commit
// what an editor had taken, so the unchanged text at the end covers the typing.
TEST_F(StartStateTest, TableCellsCannotBeEdited) {
  Add("1", "2");
  // The model does not count the header: its row 0 is row 1 for Cell.
  const QModelIndex cell = form.xy->model()->index(0, 0);
  form.xy->setCurrentIndex(cell);
  const QRect place = form.xy->visualRect(cell);
  // visualRect() gives viewport coordinates, and an item view takes its mouse events on the
  // viewport, so the click goes there and not to the table.
  QTest::mouseDClick(form.xy->viewport(), Qt::LeftButton, {}, place.center());
  QTest::keyClick(form.xy, Qt::Key_F2);
  // An open cell editor would be a line edit among the viewport's children.
  EXPECT_TRUE(form.xy->viewport()->findChildren<QLineEdit*>().isEmpty()) << "an editor opened";
  QTest::keyClicks(form.xy, "9");
  QTest::keyClick(form.xy, Qt::Key_Return);
  EXPECT_EQ(form.xy->Cell(0, 1), "1");
}

TEST_F(StartStateTest, TabVisitsTheControlsInOrder) {
  // focusWidget() reports focus within the active window, so the form has to be made active first.
  QApplication::setActiveWindow(&form);
  form.xy->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form.xy);
  // The table comes last to show that the order closes into a ring. It also means Tab must leave
  // the table, where a Qt table view by default moves between cells.
  const QWidget* expected[] = {form.NewX, form.NewY, form.Button1, form.CheckBox1, form.xy};
  for (const QWidget* next : expected) {
    // Each key goes to whichever control has the focus at that moment, so the steps build on each
    // other.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

// Qt's own dialogs speak the window's language.
TEST(QtTextsTest, StandardButtonsAndFileDialogsAreInRussian) {
  QTranslator* translator = InstallRussianQtTexts(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "Qt's Russian translation (qtbase_ru.qm) is not installed";
  // Built after the translator is installed, because the button texts are looked up when the
  // buttons are made.
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Отмена");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Сохранить");
  // Qt's own dialog, not the platform's: its labels come from the translation.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const auto labels = dialog.findChildren<QLabel*>();
  const bool russian = std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
    return label->text() == QString::fromUtf8("Перейти к:");
  });
  EXPECT_TRUE(russian);
  // A translator acts on the whole application, so it is taken out again for the tests that
  // follow. The checks since the ASSERT are EXPECTs, so a failed one still reaches this cleanup.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace
}  // namespace bestcircle::window
