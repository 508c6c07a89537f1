#pragma once

#include <QApplication>

namespace bestcircle::window {

// Shows the wait cursor for as long as it lives, so that a long search is
// visibly busy and the cursor comes back however the scope is left.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace bestcircle::window
