#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/point.h"

class QWidget;

namespace bestcircle::window {

// Runs the best circle search on a worker thread while the GUI thread goes on
// repainting, and returns its result on the GUI thread. User input waits until
// the search is done; a busy indicator shows once it has taken half a second.
class SearchRunner : public QObject {
  Q_OBJECT

 public:
  using Search = std::function<std::optional<BestCircle>(std::span<const TRealPoint>)>;

  static constexpr int kBusyDelayMs = 500;

  // `indicator` is shown while a search takes long; it starts hidden.
  SearchRunner(QWidget* indicator, QObject* parent);

  // Replaces the search, which must be pure and thread-safe. By default it is
  // FindBestCircle.
  void SetSearch(Search search) { search_ = std::move(search); }

  bool Running() const { return running_; }

  // Throws what the search threw.
  std::optional<BestCircle> Run(std::vector<TRealPoint> points);

 private:
  QWidget* const indicator_;
  Search search_;
  bool running_ = false;
};

}  // namespace bestcircle::window
