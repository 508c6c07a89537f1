#include "search_runner.h"

#include <QEventLoop>
#include <QException>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "wait_cursor.h"

namespace bestcircle::window {

SearchRunner::SearchRunner(QWidget* indicator, QObject* parent)
    : QObject(parent),
      indicator_(indicator),
      search_([](std::span<const TRealPoint> points) { return FindBestCircle(points); }) {
  indicator_->hide();
}

std::optional<BestCircle> SearchRunner::Run(std::vector<TRealPoint> points) {
  const WaitCursor busy;
  running_ = true;
  QFuture<std::optional<BestCircle>> future =
      QtConcurrent::run([search = search_, points = std::move(points)] { return search(points); });

  QEventLoop loop;
  QFutureWatcher<std::optional<BestCircle>> watcher;
  connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  QTimer delay;
  delay.setSingleShot(true);
  connect(&delay, &QTimer::timeout, indicator_, [this] {
    indicator_->raise();
    indicator_->show();
  });
  delay.start(kBusyDelayMs);
  // Paint and timer events go on; keys and clicks are kept until the search
  // is done, so that no command runs in between.
  if (!future.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  indicator_->hide();
  running_ = false;
  try {
    // The loop also ends when the application quits.
    future.waitForFinished();
    return future.result();
  } catch (const QUnhandledException& failed) {
    // The search's own exception, such as running out of memory, reaches the
    // caller as it was thrown.
    if (failed.exception()) std::rethrow_exception(failed.exception());
    throw;
  }
}

}  // namespace bestcircle::window
