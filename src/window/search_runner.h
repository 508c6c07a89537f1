#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/point.h"

class QWidget;

namespace bestcircle::window {

// Runs the best circle search on a worker thread while the GUI thread goes on
// handling every event, typing included, and returns its result on the GUI
// thread. A busy indicator shows once it has taken half a second.
class SearchRunner : public QObject {
  Q_OBJECT

 public:
  // Must end soon, as stopped, once its stop is requested.
  using Search = std::function<StoppableResult(std::span<const TRealPoint>, std::stop_token)>;

  static constexpr int kBusyDelayMs = 500;

  // `indicator` is shown while a search takes long; it starts hidden.
  SearchRunner(QWidget* indicator, QObject* parent);

  // Replaces the search, which must be pure and thread-safe. By default it is
  // FindBestCircle.
  void SetSearch(Search search) { search_ = std::move(search); }

  bool Running() const { return running_; }

  // Throws what the search threw. Stopped when Cancel was called, or the
  // application quit, before the search was done.
  StoppableResult Run(std::vector<TRealPoint> points);

 public slots:
  // Asks the running search to stop; nothing without one.
  void Cancel();

 private:
  QWidget* const indicator_;
  Search search_;
  bool running_ = false;
  std::stop_source stop_;
  // The search's own thread, not one of Qt's shared pool: the window's painting
  // hands work to that pool and waits for it, which would wait for the search
  // where the pool has one thread (on one core).
  QThreadPool pool_;
};

}  // namespace bestcircle::window
