#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace bestcircle::window {

// Where the window sends the message of a command that failed. The program
// shows it in an error box; tests record it instead of waiting on a dialog.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // message has no final full stop.
  virtual void Report(const QString& message) = 0;
};

// The application's error box: a stop icon, an OK button, the program's name as
// title and the message followed by a full stop.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message, QWidget* parent = nullptr);

// Shows each message in the error box and waits until it is closed.
class MessageBoxReporter : public ErrorReporter {
 public:
  void Report(const QString& message) override;
};

}  // namespace bestcircle::window
