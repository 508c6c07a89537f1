/*
 * Asks the window's questions with Qt's message boxes and file dialogs, and shows the progress of
 * long tasks. Each question blocks in a modal dialog and comes back as a plain value: a bool, a
 * choice, or a path that is empty after a cancel. Progress works the other way round: the caller
 * keeps the returned object, feeds it through Advance and stops when that gives false, and
 * destroying the object removes the dialog.
 */
#include "dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

namespace bestcircle::window {
namespace {

constexpr int kProgressDelayMs = 500;
const char* const kPointFiles = "Точки (*.txt *.csv *.dat);;Все файлы (*)";

// A window-modal progress dialog. Qt counts in int, so large totals are scaled.
// Without a total it shows a busy bar.
class DialogProgress : public Progress {
 public:
  DialogProgress(QWidget* parent, const QString& label, qint64 total)
      : dialog_(label, QStringLiteral("Отмена"), 0, kSteps, parent),
        total_(std::max<qint64>(total, 1)) {
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(kProgressDelayMs);
    // Left on, auto close and auto reset would hide and reset the dialog as soon as the value
    // reached kSteps; this way it stays until the object is destroyed.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    // An empty range is Qt's busy bar, and its maximum of 0 is what Advance tests to leave the
    // value alone.
    if (total <= 0) dialog_.setRange(0, 0);
    dialog_.setValue(0);
  }

  bool Advance(qint64 done) override {
    // A window-modal dialog handles the window's events while it is updated.
    // (Setting a busy bar's value would put off showing it.)
    if (dialog_.maximum() > 0) {
      // Done is capped at the total, so a file that grows while it is read stays at kSteps. For
      // example, 3,000,000 of 8,000,000 bytes gives step 375.
      dialog_.setValue(static_cast<int>(std::min(done, total_) * kSteps / total_));
    }
    return !dialog_.wasCanceled();
  }

 private:
  static constexpr int kSteps = 1000;
  QProgressDialog dialog_;
  qint64 total_;
};

}  // namespace

bool StandardDialogs::ConfirmClear(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  QStringLiteral("Удалить все точки?"), QMessageBox::NoButton, parent);
  QPushButton* remove = box.addButton(QStringLiteral("Удалить"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(remove);
  box.exec();
  // Escape or closing the box counts as the reject button, so only a press of the remove button,
  // which Enter also triggers, gives true.
  return box.clickedButton() == remove;
}

Dialogs::UnsavedPoints StandardDialogs::AskSaveOnClose(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  QStringLiteral("Сохранить точки?"), QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Escape and the title bar's close button then act as the cancel button, so dismissing the
  // question falls through to kKeepOpen and loses no points.
  box.setEscapeButton(keep);
  box.exec();
  if (box.clickedButton() == save) return UnsavedPoints::kSave;
  if (box.clickedButton() == discard) return UnsavedPoints::kDiscard;
  return UnsavedPoints::kKeepOpen;
}

}  // namespace bestcircle::window

namespace bestcircle::window {

QString StandardDialogs::OpenPointsFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть точки"), QString(),
                                      QString::fromUtf8(kPointFiles));
}

QString StandardDialogs::SavePointsFile(QWidget* parent) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить точки"),
                                      QStringLiteral("points.txt"), QString::fromUtf8(kPointFiles));
}

QString StandardDialogs::SavePictureFile(QWidget* parent) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить рисунок"),
                                      QStringLiteral("circle.png"),
                                      QStringLiteral("Рисунок PNG (*.png)"));
}

std::unique_ptr<Progress> StandardDialogs::StartProgress(QWidget* parent, const QString& label,
                                                         qint64 total) {
  return std::make_unique<DialogProgress>(parent, label, total);
}

}  // namespace bestcircle::window
