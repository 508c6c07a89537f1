// Every caption and label shows its whole text at the window's own font.

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionButton>

#include "bestcircle/result_text.h"
#include "utf8_text.h"
#include "window_fixture.h"

namespace bestcircle::window {
namespace {

using CaptionFitTest = WindowTest;

// Measures each text with the metrics of its widget's own font and compares it with the room that
// the style, the header or the layout leaves for it. The first test carries the others, as widths
// measured in some other font would prove nothing about this one. No points are added; the result
// messages are put straight into their label.
TEST_F(CaptionFitTest, TheStandInFontIsInstalledAndUsed) {
  // QFontInfo tells which font was really matched, while QFont would only repeat the family asked
  // for.
  EXPECT_EQ(QFontInfo(form.font()).family(), "Carlito");
  EXPECT_EQ(QFontInfo(form.CheckBox1->font()).family(), "Carlito");
}

TEST_F(CaptionFitTest, CheckBoxCaptionFitsBesideItsBox) {
  QStyleOptionButton option;
  // The style works out the caption's place from the widget's state, size and font, which initFrom
  // copies; the text has to be set separately.
  option.initFrom(form.CheckBox1);
  option.text = form.CheckBox1->text();
  const QRect text =
      form.CheckBox1->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, form.CheckBox1);
  const QFontMetrics metrics(form.CheckBox1->font());
  EXPECT_GE(text.width(), metrics.horizontalAdvance(form.CheckBox1->text()));
  EXPECT_GE(text.height(), metrics.height());
  // A caption reaching past the widget's edge would be clipped, even with a wide enough rectangle.
  EXPECT_TRUE(form.CheckBox1->rect().contains(text));
}

TEST_F(CaptionFitTest, ButtonCaptionFits) {
  const QFontMetrics metrics(form.Button1->font());
  const int margin = form.Button1->style()->pixelMetric(QStyle::PM_ButtonMargin);
  EXPECT_LE(metrics.horizontalAdvance(form.Button1->text()) + 2 * margin, form.Button1->width());
  EXPECT_LE(metrics.height(), form.Button1->height());
}

TEST_F(CaptionFitTest, FieldCaptionsSitAboveTheirFieldsWithoutOverlap) {
  for (const LabeledEdit* field : {form.NewX, form.NewY}) {
    const QLabel* caption = field->EditLabel();
    EXPECT_GE(caption->width(), QFontMetrics(caption->font()).horizontalAdvance(caption->text()));
    EXPECT_GE(caption->height(), QFontMetrics(caption->font()).height());
  }
  // QRect's right and bottom are the last pixel inside, so a strict comparison is enough to rule
  // out a shared pixel.
  EXPECT_LT(form.NewX->EditLabel()->geometry().right(), form.NewY->EditLabel()->x());
  EXPECT_GT(form.NewX->EditLabel()->y(), form.xy->geometry().bottom());
}

TEST_F(CaptionFitTest, FieldsShowAWholeProposal) {
  for (const LabeledEdit* field : {form.NewX, form.NewY}) {
    const QRect room = field->contentsRect() - field->textMargins();
    // The sample has the shape of a proposal such as 0.08100.
    EXPECT_GE(room.width() - 4, QFontMetrics(field->font()).horizontalAdvance("0.00000"))
        << field->objectName().toStdString();  // less the line edit's own side margins
  }
}

TEST_F(CaptionFitTest, HeaderCaptionsFitTheirColumns) {
  const QFontMetrics metrics(form.xy->horizontalHeader()->font());
  for (int column = 0; column < form.xy->ColCount(); ++column) {
    EXPECT_LT(metrics.horizontalAdvance(form.xy->Cell(column, 0)),
              form.xy->horizontalHeader()->sectionSize(column));
  }
}

TEST_F(CaptionFitTest, ResultMessagesFitTheWindow) {
  for (const std::string_view message : {kNotEnoughPoints, kNoCircle}) {
    form.LabelXc->setText(FromUtf8(message));
    // adjustSize fits the label to the new text, so that the checks measure this message and not
    // the size left by the one before.
    form.LabelXc->adjustSize();
    const QFontMetrics metrics(form.LabelXc->font());
    EXPECT_GE(form.LabelXc->width(), metrics.horizontalAdvance(form.LabelXc->text()));
    EXPECT_LE(form.LabelXc->x() + form.LabelXc->width(), form.width());
    // The label's row lies above the picture, so a message that grew in height would run into it.
    EXPECT_LT(form.LabelXc->geometry().bottom(), form.gr->y());
  }
}

}  // namespace
}  // namespace bestcircle::window
