#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>
#include <vector>

#include "Unit1.h"
#include "bestcircle/working_storage.h"
#include "dialogs.h"
#include "error_reporter.h"
#include "image_view.h"
#include "labeled_edit.h"
#include "string_grid.h"

// Readable failure messages for QString values.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace bestcircle::window {

// Keeps the messages instead of showing them.
class RecordingReporter : public ErrorReporter {
 public:
  void Report(const QString& message) override { messages.push_back(message); }
  std::vector<QString> messages;
};

// Answers the window's questions as the test tells it to, and counts them.
class ScriptedDialogs : public Dialogs {
 public:
  bool ConfirmClear(QWidget*) override {
    ++questions;
    return confirm_clear;
  }
  UnsavedPoints AskSaveOnClose(QWidget*) override {
    ++close_questions;
    return close_answer;
  }
  QString OpenPointsFile(QWidget*) override {
    ++questions;
    return open_path;
  }
  QString SavePointsFile(QWidget*) override {
    ++questions;
    return save_path;
  }
  QString SavePictureFile(QWidget*) override {
    ++questions;
    return picture_path;
  }
  std::unique_ptr<Progress> StartProgress(QWidget*, const QString&, qint64 total) override {
    ++progress_dialogs;
    progress_total = total;
    return std::make_unique<ScriptedProgress>(*this);
  }

  bool confirm_clear = true;
  UnsavedPoints close_answer = UnsavedPoints::kDiscard;
  int close_questions = 0;
  QString open_path;
  QString save_path;
  QString picture_path;
  int questions = 0;
  // The user presses Cancel at this many progress steps; never when negative.
  int cancel_at_step = -1;
  int progress_dialogs = 0;
  qint64 progress_total = 0;
  std::vector<qint64> progress_steps;

 private:
  class ScriptedProgress : public Progress {
   public:
    explicit ScriptedProgress(ScriptedDialogs& owner) : owner_(owner) {}
    bool Advance(qint64 done) override {
      owner_.progress_steps.push_back(done);
      return owner_.cancel_at_step < 0 ||
             static_cast<int>(owner_.progress_steps.size()) < owner_.cancel_at_step;
    }

   private:
    ScriptedDialogs& owner_;
  };
};

// What a press may change: the point list, the table, the labels, the fields
// and the picture.
struct WindowState {
  std::size_t points;
  QStringList cells;
  QStringList labels;
  QString new_x;
  QString new_y;
  QImage picture;

  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// A fresh window over an empty point list, shown on the offscreen platform,
// with "." as the decimal separator.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    Points.clear();
    form.SetDecimalSeparator(QStringLiteral("."));
    form.show();
  }
  ~WindowTest() override { Points.clear(); }

  // Types the texts into the fields as a user would, replacing what is there.
  void Type(const QString& x, const QString& y) {
    form.NewX->clear();
    QTest::keyClicks(form.NewX, x);
    form.NewY->clear();
    QTest::keyClicks(form.NewY, y);
  }

  void PressAdd() { QTest::mouseClick(form.Button1, Qt::LeftButton); }

  void Add(const QString& x, const QString& y) {
    Type(x, y);
    PressAdd();
  }

  WindowState State() const {
    QStringList cells;
    for (int row = 0; row < form.xy->RowCount(); ++row) {
      for (int column = 0; column < form.xy->ColCount(); ++column) {
        cells << form.xy->Cell(column, row);
      }
    }
    return {Points.size(),
            cells,
            {form.LabelXc->text(), form.LabelYc->text(), form.LabelR->text()},
            form.NewX->text(),
            form.NewY->text(),
            form.gr->Picture()};
  }

  // Removes every point as the user would, confirming the question.
  void ClearAll() {
    dialogs.confirm_clear = true;
    form.ClearAction->trigger();
  }

  RecordingReporter errors;
  ScriptedDialogs dialogs;
  TForm1 form{errors, dialogs};
};

// A window that has the focus, for the shortcuts, and a folder for the files
// it opens and saves.
class FileWindowTest : public WindowTest {
 protected:
  FileWindowTest() {
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  QString WriteFile(const QString& name, const QByteArray& contents) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
  }

  QTemporaryDir dir;
};

}  // namespace bestcircle::window
