#include "Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

#include "bestcircle/number_text.h"
#include "bestcircle/result_text.h"
#include "bestcircle/thread_start.h"
#include "bestcircle/working_storage.h"
#include "dialogs.h"
#include "error_reporter.h"
#include "image_view.h"
#include "labeled_edit.h"
#include "picture_geometry.h"
#include "point_commands.h"
#include "point_table_model.h"
#include "search_runner.h"
#include "string_grid.h"
#include "utf8_text.h"

using bestcircle::window::FromUtf8;
using bestcircle::window::ImageView;
using bestcircle::window::LabeledEdit;
using bestcircle::window::PointEntry;
using bestcircle::window::PointTableModel;
using bestcircle::window::StringGrid;

namespace {

// The result labels' home positions; a label moves right only to keep this gap
// after a long text before it.
constexpr int kResultTop = 16;
constexpr std::array<int, 3> kResultLefts = {256, 328, 400};
constexpr int kResultLabelGap = 8;
// The room the last label leaves before the window's right edge, as the
// picture does.
constexpr int kRightMargin = 4;

// The working storage as the search over the process-wide list leaves it: the
// winning triple and its circle.
void StoreWorkingCircle(const bestcircle::BestCircle& best) {
  const auto at = [](std::int32_t index) {
    return bestcircle::Points[static_cast<std::size_t>(index)];
  };
  bestcircle::x1 = at(best.i).X;
  bestcircle::y1 = at(best.i).Y;
  bestcircle::x2 = at(best.j).X;
  bestcircle::y2 = at(best.j).Y;
  bestcircle::x3 = at(best.k).X;
  bestcircle::y3 = at(best.k).Y;
  bestcircle::CalcCircle();
}

QAction* NewAction(const QString& text, QObject* parent) {
  return new QAction(text, parent);
}

}  // namespace

TForm1::TForm1(bestcircle::window::ErrorReporter& errors, QWidget* parent)
    : TForm1(errors, nullptr, parent) {}

TForm1::TForm1(bestcircle::window::ErrorReporter& errors, bestcircle::window::Dialogs& dialogs,
               QWidget* parent)
    : TForm1(errors, &dialogs, parent) {}

TForm1::TForm1(bestcircle::window::ErrorReporter& errors, bestcircle::window::Dialogs* dialogs,
               QWidget* parent)
    : QWidget(parent),
      xy(new StringGrid(new PointTableModel(this), this)),
      LabelXc(new QLabel(this)),
      LabelYc(new QLabel(this)),
      LabelR(new QLabel(this)),
      NewX(new LabeledEdit(QStringLiteral("NewX"), this)),
      NewY(new LabeledEdit(QStringLiteral("NewY"), this)),
      Button1(new QPushButton(QStringLiteral("Add"), this)),
      gr(new ImageView(this)),
      CheckBox1(new QCheckBox(QStringLiteral("Предлагать случайные числа"), this)),
      SearchPanel(new QWidget(this)),
      SearchBusy(new QProgressBar(SearchPanel)),
      SearchCancel(new QPushButton(QStringLiteral("Отмена"), SearchPanel)),
      DeleteAction(NewAction(QStringLiteral("Удалить точки"), this)),
      ClearAction(NewAction(QStringLiteral("Удалить все точки"), this)),
      UndoAction(NewAction(QStringLiteral("Отменить"), this)),
      RedoAction(NewAction(QStringLiteral("Повторить"), this)),
      PasteAction(NewAction(QStringLiteral("Вставить точки"), this)),
      OpenAction(NewAction(QStringLiteral("Открыть…"), this)),
      SaveAction(NewAction(QStringLiteral("Сохранить точки…"), this)),
      CopyAction(NewAction(QStringLiteral("Копировать"), this)),
      CopyResultAction(NewAction(QStringLiteral("Копировать результат"), this)),
      SavePictureAction(NewAction(QStringLiteral("Сохранить рисунок…"), this)),
      CopyPictureAction(NewAction(QStringLiteral("Копировать рисунок"), this)),
      CancelAction(NewAction(QStringLiteral("Отмена"), this)),
      errors_(errors),
      own_dialogs_(dialogs != nullptr ? nullptr
                                      : std::make_unique<bestcircle::window::StandardDialogs>()),
      dialogs_(dialogs != nullptr ? *dialogs : *own_dialogs_),
      points_(xy->Model()),
      history_(new QUndoStack(this)),
      search_(new bestcircle::window::SearchRunner(SearchPanel, this)),
      next_random_([this] { return random_.Next(); }) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  // Where the font is missing, Carlito stands in: of the faces Debian ships
  // with Cyrillic, it is one whose captions all fit their controls at 8 points
  // (Liberation Sans and DejaVu Sans run the check box caption past its edge).
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Carlito"));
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
  CreateSearchPanel();

  setTabOrder(xy, NewX);
  setTabOrder(NewX, NewY);
  setTabOrder(NewY, Button1);
  setTabOrder(Button1, CheckBox1);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // Enter in either field presses "Add".
  connect(NewX, &QLineEdit::returnPressed, Button1, &QPushButton::click);
  connect(NewY, &QLineEdit::returnPressed, Button1, &QPushButton::click);
  CreateActions();

  ReadDecimalSeparator();
  FormCreate();
  // Typing starts with the first point's X, replacing its "0".
  SelectField(NewX);
}

TForm1::~TForm1() {
  // The commands refer to the model; drop them while it is still there.
  history_->clear();
}

void TForm1::CreateSearchPanel() {
  // An endless bar and the cancel button in the middle of the picture.
  SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
  SearchPanel->setGeometry(209, 168, 250, 25);
  SearchPanel->setAutoFillBackground(true);
  SearchBusy->setObjectName(QStringLiteral("SearchBusy"));
  SearchBusy->setRange(0, 0);
  SearchBusy->setTextVisible(false);
  SearchBusy->setGeometry(0, 2, 170, 20);
  SearchCancel->setObjectName(QStringLiteral("SearchCancel"));
  SearchCancel->setGeometry(176, 0, 74, 25);
  // A click must not take the focus from the field being typed into.
  SearchCancel->setFocusPolicy(Qt::NoFocus);
  connect(SearchCancel, &QPushButton::clicked, search_, &bestcircle::window::SearchRunner::Cancel);
  CancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
  CancelAction->setShortcutContext(Qt::WindowShortcut);
  connect(CancelAction, &QAction::triggered, search_, &bestcircle::window::SearchRunner::Cancel);
  addAction(CancelAction);
}

void TForm1::FormCreate() {
  // Two columns, no fixed columns, and the one fixed row is the header over
  // the empty row for the next point.
  points_->SetHeader(0, QStringLiteral("X"));
  points_->SetHeader(1, QStringLiteral("Y"));
  random_.SeedFromClock();
}

void TForm1::CreateActions() {
  // Shortcuts that the fields use for their own text act on the list only
  // where the fields do not take them.
  DeleteAction->setShortcut(QKeySequence::Delete);
  DeleteAction->setShortcutContext(Qt::WidgetShortcut);
  connect(DeleteAction, &QAction::triggered, this, &TForm1::DeletePoints);
  connect(ClearAction, &QAction::triggered, this, &TForm1::ClearPoints);
  CopyAction->setShortcut(QKeySequence::Copy);
  CopyAction->setShortcutContext(Qt::WidgetShortcut);
  connect(CopyAction, &QAction::triggered, this, &TForm1::CopyRows);
  connect(CopyResultAction, &QAction::triggered, this, &TForm1::CopyResult);
  connect(SavePictureAction, &QAction::triggered, this, &TForm1::SavePicture);
  connect(CopyPictureAction, &QAction::triggered, this, &TForm1::CopyPicture);

  UndoAction->setShortcut(QKeySequence::Undo);
  RedoAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  UndoAction->setEnabled(false);
  RedoAction->setEnabled(false);
  connect(UndoAction, &QAction::triggered, this, &TForm1::Undo);
  connect(RedoAction, &QAction::triggered, this, &TForm1::Redo);
  connect(history_, &QUndoStack::canUndoChanged, UndoAction, &QAction::setEnabled);
  connect(history_, &QUndoStack::canRedoChanged, RedoAction, &QAction::setEnabled);
  // Paste works anywhere but in the fields, which paste into their own text.
  PasteAction->setShortcut(QKeySequence::Paste);
  connect(PasteAction, &QAction::triggered, this, &TForm1::PastePoints);
  OpenAction->setShortcut(QKeySequence::Open);
  connect(OpenAction, &QAction::triggered, this, &TForm1::OpenPoints);
  SaveAction->setShortcut(QKeySequence::Save);
  connect(SaveAction, &QAction::triggered, this, &TForm1::SavePoints);
  for (QAction* action : {UndoAction, RedoAction, PasteAction, OpenAction, SaveAction}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  auto* separator = new QAction(this);
  separator->setSeparator(true);
  xy->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* files = new QAction(this);
  files->setSeparator(true);
  xy->addActions({CopyAction, PasteAction, DeleteAction, ClearAction, separator, UndoAction,
                  RedoAction, files, OpenAction, SaveAction});
  for (QWidget* result : std::initializer_list<QWidget*>{LabelXc, LabelYc, LabelR, gr}) {
    result->setContextMenuPolicy(Qt::ActionsContextMenu);
    result->addAction(CopyResultAction);
  }
  gr->addActions({SavePictureAction, CopyPictureAction});
  UpdatePictureActions();
  setAcceptDrops(true);
}

bool TForm1::DeferWhileSearching(std::function<void()> command) {
  if (!search_->Running()) return false;
  deferred_.push_back(std::move(command));
  return true;
}

void TForm1::RunDeferredCommands() {
  std::vector<std::function<void()>> commands;
  std::swap(commands, deferred_);
  for (const auto& command : commands) command();
}

void TForm1::Undo() {
  if (DeferWhileSearching([this] { Undo(); })) return;
  if (history_->canUndo()) StepList(ListStep::kUndo);
}

void TForm1::Redo() {
  if (DeferWhileSearching([this] { Redo(); })) return;
  if (history_->canRedo()) StepList(ListStep::kRedo);
}

bool TForm1::StepList(ListStep step, bestcircle::window::ListCommand* command) {
  search_cancelled_ = false;
  switch (step) {
    case ListStep::kPush:
      history_->push(command);
      break;
    case ListStep::kUndo:
      history_->undo();
      break;
    case ListStep::kRedo:
      history_->redo();
      break;
  }
  if (search_cancelled_) {
    // Back to the list as it was, without searching it again: a cancelled
    // search changed nothing shown, so its result is still the one shown.
    taking_back_ = true;
    if (step == ListStep::kPush) command->DropOnUndo();
    // A step undone is redone; a new command or a redo is undone.
    if (step == ListStep::kUndo) {
      history_->redo();
    } else {
      history_->undo();
    }
    taking_back_ = false;
    bestcircle::Points = points_->Points();
    deferred_.clear();
  }
  if (close_when_done_) {
    close_when_done_ = false;
    deferred_.clear();
    QTimer::singleShot(0, this, &QWidget::close);
  }
  return !search_cancelled_;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (search_->Running()) {
    // The search's command is taken back first; the window closes after it.
    close_when_done_ = true;
    search_->Cancel();
    event->ignore();
    return;
  }
  if (!MayClose()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

bool TForm1::MayClose() {
  using Unsaved = bestcircle::window::Dialogs::UnsavedPoints;
  if (points_->size() == 0 || history_->isClean()) return true;
  switch (dialogs_.AskSaveOnClose(this)) {
    case Unsaved::kSave:
      return SavePointsAs();
    case Unsaved::kDiscard:
      return true;
    case Unsaved::kKeepOpen:
      return false;
  }
  return false;
}

void TForm1::Button1Click() {
  namespace number_text = bestcircle::number_text;

  // Nothing changes unless both texts convert and fit a double.
  const std::string separator = separator_.toStdString();
  const std::string x_text = NewX->text().toStdString();
  const std::string y_text = NewY->text().toStdString();
  const auto x = number_text::parse(x_text, separator);
  const auto y = number_text::parse(y_text, separator);
  if (const auto* failed = number_text::FirstFailure(x, y)) {
    // The bad field is ready to be typed over once the message is closed.
    SelectField(failed == &x ? NewX : NewY);
    errors_.Report(QString::fromStdString(failed->message));
    return;
  }

  // The next point can be typed while the search for this one runs, so the
  // proposal comes first. Typing replaces it, or the last point's X.
  if (CheckBox1->isChecked()) ProposeNextPoint();
  SelectField(NewX);

  // The table lists the texts as typed. During a search the point waits for
  // it, with the texts it had when Add was pressed.
  const auto append = [this, entry = PointEntry{x_text, y_text, {x.value, y.value}}] {
    AppendPoints({entry}, QStringLiteral("Добавить точку"));
  };
  if (!DeferWhileSearching(append)) append();
}

void TForm1::SelectField(QLineEdit* field) {
  field->setFocus();
  field->selectAll();
}

void TForm1::DeletePoints() {
  if (DeferWhileSearching([this] { DeletePoints(); })) return;
  std::vector<std::size_t> selected = xy->SelectedPoints();
  if (selected.empty()) return;
  xy->clearSelection();
  StepList(ListStep::kPush,
           new bestcircle::window::RemovePoints(
               *points_, std::move(selected), [this] { ShowResult(); }, DeleteAction->text()));
}

void TForm1::ClearPoints() {
  if (DeferWhileSearching([this] { ClearPoints(); })) return;
  if (points_->size() == 0 || !dialogs_.ConfirmClear(this)) return;
  xy->clearSelection();
  ReplacePoints({}, ClearAction->text());
}

void TForm1::AppendPoints(std::vector<PointEntry> entries, const QString& text) {
  StepList(ListStep::kPush, new bestcircle::window::AppendPoints(
                                *points_, std::move(entries), [this] { ShowResult(); }, text));
  // The new rows and the empty row after them come into view.
  xy->scrollToBottom();
}

bool TForm1::ReplacePoints(std::vector<PointEntry> entries, const QString& text) {
  return StepList(ListStep::kPush,
                  new bestcircle::window::ReplacePoints(
                      *points_, std::move(entries), [this] { ShowResult(); }, text));
}

void TForm1::ShowResult() {
  // A change taken back shows again what was shown before it.
  if (taking_back_) return;
  try {
    bestcircle::Points = points_->Points();
    if (bestcircle::Points.empty()) {
      // As at start: nothing entered, nothing shown.
      LabelXc->clear();
      ClearResult();
    } else if (bestcircle::Points.size() < 3) {
      LabelXc->setText(FromUtf8(bestcircle::kNotEnoughPoints));
      ClearResult();
    } else {
      ShowBestCircle();
    }
  } catch (const std::exception& failed) {
    // Running out of memory leaves the list as it is, with no result shown for
    // it; the next change tries again.
    LabelXc->clear();
    ClearResult();
    ReportFailure(failed);
  }
  // Commands that came in during the search run once this one is done.
  if (!deferred_.empty()) QTimer::singleShot(0, this, &TForm1::RunDeferredCommands);
  PlaceResultLabels();
  UpdatePictureActions();
}

void TForm1::ReportFailure(const std::exception& failed) {
  QString text = QString::fromStdString(bestcircle::FailureText(failed));
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  errors_.Report(text);
}

void TForm1::UpdatePictureActions() {
  SavePictureAction->setEnabled(gr->HasPicture());
  CopyPictureAction->setEnabled(gr->HasPicture());
}

void TForm1::ClearResult() {
  LabelYc->clear();
  LabelR->clear();
  gr->Clear();
  points_->SetMarked(std::nullopt);
}

void TForm1::ShowBestCircle() {
  const bestcircle::StoppableResult found = search_->Run(bestcircle::Points);
  if (found.stopped) {
    search_cancelled_ = true;
    return;
  }
  const std::optional<bestcircle::BestCircle>& best = found.best;
  if (!best) {
    // No picture and no centre, as with too few points.
    LabelXc->setText(FromUtf8(bestcircle::kNoCircle));
    ClearResult();
    return;
  }
  StoreWorkingCircle(*best);
  const bestcircle::Circle circle{bestcircle::Xc, bestcircle::Yc, bestcircle::R};
  const auto labels = bestcircle::LabelsFor(circle, separator_.toStdString());
  LabelXc->setText(QString::fromStdString(labels.xc));
  LabelYc->setText(QString::fromStdString(labels.yc));
  LabelR->setText(QString::fromStdString(labels.r));
  points_->SetMarked(std::array<std::size_t, 3>{static_cast<std::size_t>(best->i),
                                                static_cast<std::size_t>(best->j),
                                                static_cast<std::size_t>(best->k)});

  const auto plan =
      bestcircle::window::PlanPicture(bestcircle::Points, *best, circle, gr->width(), gr->height());
  gr->Show(plan);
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
  // A long text widens the window rather than run past its edge.
  const int needed = free_from - kResultLabelGap + kRightMargin;
  if (needed > width()) resize(needed, height());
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
