#include "search_runner.h"

#include <QEventLoop>
#include <QException>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "busy_cursor.h"

namespace bestcircle::window {

SearchRunner::SearchRunner(QWidget* indicator, QObject* parent)
    : QObject(parent),
      indicator_(indicator),
      search_([](std::span<const TRealPoint> points, std::stop_token stop) {
        return FindBestCircle(points, std::move(stop));
      }) {
  pool_.setMaxThreadCount(1);
  indicator_->hide();
}

void SearchRunner::Cancel() {
  if (running_) stop_.request_stop();
}

StoppableResult SearchRunner::Run(std::vector<TRealPoint> points) {
  // The pointer says the window is working, but still takes clicks and keys.
  const BusyCursor busy;
  running_ = true;
  stop_ = std::stop_source();
  QFuture<StoppableResult> future =
      QtConcurrent::run(&pool_, [search = search_, points = std::move(points),
                                 stop = stop_.get_token()] { return search(points, stop); });

  QEventLoop loop;
  QFutureWatcher<StoppableResult> watcher;
  connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  QTimer delay;
  delay.setSingleShot(true);
  connect(&delay, &QTimer::timeout, indicator_, [this] {
    indicator_->raise();
    indicator_->show();
  });
  delay.start(kBusyDelayMs);
  // Every event goes on; the window keeps the commands that would change the
  // list until the search is done.
  if (!future.isFinished()) loop.exec();
  // The loop also ends when the application quits: the search is not waited
  // for then.
  if (!future.isFinished()) stop_.request_stop();
  indicator_->hide();
  try {
    future.waitForFinished();
    running_ = false;
    return future.result();
  } catch (const QUnhandledException& failed) {
    running_ = false;
    // The search's own exception, such as running out of memory, reaches the
    // caller as it was thrown.
    if (failed.exception()) std::rethrow_exception(failed.exception());
    throw;
  }
}

}  // namespace bestcircle::window
