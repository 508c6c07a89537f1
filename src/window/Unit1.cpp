#include "Unit1.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string>

#include "bestcircle/number_text.h"
#include "bestcircle/result_text.h"
#include "bestcircle/working_storage.h"
#include "error_reporter.h"
#include "image_view.h"
#include "labeled_edit.h"
#include "picture_geometry.h"
#include "result_picture.h"
#include "string_grid.h"
#include "wait_cursor.h"

using bestcircle::window::ImageView;
using bestcircle::window::LabeledEdit;
using bestcircle::window::StringGrid;

namespace {

// The result labels' home positions; a label moves right only to keep this gap
// after a long text before it.
constexpr int kResultTop = 16;
constexpr std::array<int, 3> kResultLefts = {256, 328, 400};
constexpr int kResultLabelGap = 8;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(bestcircle::window::ErrorReporter& errors, QWidget* parent)
    : QWidget(parent),
      xy(new StringGrid(this)),
      LabelXc(new QLabel(this)),
      LabelYc(new QLabel(this)),
      LabelR(new QLabel(this)),
      NewX(new LabeledEdit(QStringLiteral("NewX"), this)),
      NewY(new LabeledEdit(QStringLiteral("NewY"), this)),
      Button1(new QPushButton(QStringLiteral("Add"), this)),
      gr(new ImageView(this)),
      CheckBox1(new QCheckBox(QStringLiteral("Предлагать случайные числа"), this)),
      errors_(errors),
      next_random_([this] { return random_.Next(); }) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  // Where the font is missing, Qt's font matching picks a fallback.
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setBackgroundRole(QPalette::Button);
  // Outer 496 x 367 less a standard frame. No layout manager: resizing the
  // window moves nothing.
  resize(488, 340);
  move(201, 161);

  xy->setObjectName(QStringLiteral("xy"));
  xy->setGeometry(8, 8, 161, 233);
  LabelXc->setObjectName(QStringLiteral("LabelXc"));
  LabelYc->setObjectName(QStringLiteral("LabelYc"));
  LabelR->setObjectName(QStringLiteral("LabelR"));
  NewX->setObjectName(QStringLiteral("NewX"));
  NewX->setGeometry(8, 264, 81, 21);
  NewX->setText(QStringLiteral("0"));
  NewY->setObjectName(QStringLiteral("NewY"));
  NewY->setGeometry(96, 264, 73, 21);
  NewY->setText(QStringLiteral("0"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(8, 288, 161, 25);
  gr->setObjectName(QStringLiteral("gr"));
  gr->setGeometry(184, 32, 300, 300);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(8, 320, 169, 17);
  CheckBox1->setChecked(true);
  PlaceResultLabels();

  setTabOrder(xy, NewX);
  setTabOrder(NewX, NewY);
  setTabOrder(NewY, Button1);
  setTabOrder(Button1, CheckBox1);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // Enter in either field presses "Add".
  connect(NewX, &QLineEdit::returnPressed, Button1, &QPushButton::click);
  connect(NewY, &QLineEdit::returnPressed, Button1, &QPushButton::click);

  ReadDecimalSeparator();
  FormCreate();
}

void TForm1::FormCreate() {
  // The grid has no fixed columns and its one fixed row is the header.
  xy->SetColCount(2);
  xy->SetRowCount(2);
  xy->SetCell(0, 0, QStringLiteral("X"));
  xy->SetCell(1, 0, QStringLiteral("Y"));
  random_.SeedFromClock();
}

void TForm1::Button1Click() {
  namespace number_text = bestcircle::number_text;

  // Nothing changes unless both texts convert and fit a double.
  const std::string separator = separator_.toStdString();
  const auto x = number_text::parse(NewX->text().toStdString(), separator);
  const auto y = number_text::parse(NewY->text().toStdString(), separator);
  if (const auto* failed = number_text::FirstFailure(x, y)) {
    errors_.Report(QString::fromStdString(failed->message));
    return;
  }

  // Running out of memory stops the command like any failure: what changed
  // before stays, the points included.
  try {
    bestcircle::Points.push_back({x.value, y.value});
    // The table lists the texts as typed.
    const int row = xy->RowCount() - 1;
    xy->SetCell(0, row, NewX->text());
    xy->SetCell(1, row, NewY->text());
    xy->SetRowCount(xy->RowCount() + 1);

    if (bestcircle::Points.size() < 3) {
      LabelXc->setText(FromUtf8(bestcircle::kNotEnoughPoints));
    } else {
      ShowBestCircle();
    }
  } catch (const std::bad_alloc&) {
    errors_.Report(QStringLiteral("Out of memory"));
    return;
  }
  PlaceResultLabels();

  if (CheckBox1->isChecked()) ProposeNextPoint();
}

void TForm1::ShowBestCircle() {
  std::optional<bestcircle::BestCircle> best;
  {
    const bestcircle::window::WaitCursor busy;
    best = bestcircle::FindBestCircle();
  }
  if (!best) {
    // Only the first label changes, as with too few points.
    LabelXc->setText(FromUtf8(bestcircle::kNoCircle));
    return;
  }
  const bestcircle::Circle circle{bestcircle::Xc, bestcircle::Yc, bestcircle::R};
  const auto labels = bestcircle::LabelsFor(circle, separator_.toStdString());
  LabelXc->setText(QString::fromStdString(labels.xc));
  LabelYc->setText(QString::fromStdString(labels.yc));
  LabelR->setText(QString::fromStdString(labels.r));

  const auto plan =
      bestcircle::window::PlanPicture(bestcircle::Points, *best, circle, gr->width(), gr->height());
  bestcircle::window::DrawResultPicture(gr->Canvas(), plan);
  gr->update();
}

void TForm1::PlaceResultLabels() {
  const std::array<QLabel*, 3> labels = {LabelXc, LabelYc, LabelR};
  int free_from = 0;  // the gap's end after the previous label
  for (std::size_t index = 0; index < labels.size(); ++index) {
    QLabel* label = labels[index];
    label->adjustSize();
    const int left = std::max(kResultLefts[index], free_from);
    label->move(left, kResultTop);
    free_from = left + label->width() + kResultLabelGap;
  }
}

void TForm1::ProposeNextPoint() {
  namespace number_text = bestcircle::number_text;
  const std::string separator = separator_.toStdString();
  const auto propose = [&] {
    return QString::fromStdString(number_text::format(
        next_random_(), bestcircle::kProposalPrecision, bestcircle::kProposalDigits, separator));
  };
  NewX->setText(propose());
  NewY->setText(propose());
}

void TForm1::ReadDecimalSeparator() {
  separator_ = QLocale::system().decimalPoint();
}

void TForm1::changeEvent(QEvent* event) {
  // The user may change the number format while the program runs.
  if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
  QWidget::changeEvent(event);
}
