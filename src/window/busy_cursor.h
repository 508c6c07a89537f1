#pragma once

#include <QApplication>

namespace bestcircle::window {

// Shows the busy cursor, an arrow with a sign of work, for as long as it
// lives, so that a long search is visibly busy while the window still takes
// input, and the cursor comes back however the scope is left.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace bestcircle::window
