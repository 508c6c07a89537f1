#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace bestcircle::window {

// A long task's progress. Advance returns false once the user has cancelled.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual bool Advance(qint64 done) = 0;
};

// The questions the window asks the user in dialogs of its own. The program
// shows real dialogs; tests answer them instead of waiting on one.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Whether every point may be removed.
  virtual bool ConfirmClear(QWidget* parent) = 0;
  // What to do with points not saved when the window closes.
  enum class UnsavedPoints { kSave, kDiscard, kKeepOpen };
  virtual UnsavedPoints AskSaveOnClose(QWidget* parent) = 0;
  // The file to open points from; empty when the user cancels.
  virtual QString OpenPointsFile(QWidget* parent) = 0;
  // The files to save the points and the picture (PNG) to; empty when the user
  // cancels.
  virtual QString SavePointsFile(QWidget* parent) = 0;
  virtual QString SavePictureFile(QWidget* parent) = 0;
  // The progress of a task from 0 to `total` (unknown when 0), shown with
  // Cancel once it takes longer than half a second.
  virtual std::unique_ptr<Progress> StartProgress(QWidget* parent, const QString& label,
                                                  qint64 total) = 0;
};

// Qt's standard dialogs.
class StandardDialogs : public Dialogs {
 public:
  bool ConfirmClear(QWidget* parent) override;
  UnsavedPoints AskSaveOnClose(QWidget* parent) override;
  QString OpenPointsFile(QWidget* parent) override;
  QString SavePointsFile(QWidget* parent) override;
  QString SavePictureFile(QWidget* parent) override;
  std::unique_ptr<Progress> StartProgress(QWidget* parent, const QString& label,
                                          qint64 total) override;
};

}  // namespace bestcircle::window
