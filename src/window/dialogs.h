#pragma once

#include <QString>

class QWidget;

namespace bestcircle::window {

// The questions the window asks the user in dialogs of its own. The program
// shows real dialogs; tests answer them instead of waiting on one.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Whether every point may be removed.
  virtual bool ConfirmClear(QWidget* parent) = 0;
};

// Qt's standard dialogs.
class StandardDialogs : public Dialogs {
 public:
  bool ConfirmClear(QWidget* parent) override;
};

}  // namespace bestcircle::window
