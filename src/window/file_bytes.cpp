#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dialogs.h"

namespace bestcircle::window {
namespace {

// A read that takes longer than this gets a progress dialog, which shows
// half a second after the read began.
constexpr std::chrono::milliseconds kQuickRead(100);
constexpr int kPollMs = 50;
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Shared by the reading thread and the window. A cancelled read is left to
// end on its own: a pipe may block for as long as its writer waits.
struct SharedRead {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::atomic<bool> cancel = false;
  std::atomic<qint64> received = 0;
  std::atomic<qint64> size = 0;  // of a regular file; 0 when unknown
  FileBytes result;
};

QString SystemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

void Read(SharedRead& shared, const QByteArray& path) {
  FileBytes result;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = SystemReason(errno);
  } else {
    result.opened = true;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      shared.size = status.st_size;
      result.bytes.reserve(static_cast<qsizetype>(status.st_size));
    }
    std::vector<char> chunk(kChunk);
    while (!shared.cancel) {
      const ssize_t got = ::read(fd, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result.error = SystemReason(errno);
        break;
      }
      if (got == 0) break;
      result.bytes.append(chunk.data(), static_cast<qsizetype>(got));
      shared.received += got;
    }
    ::close(fd);
  }
  const std::lock_guard lock(shared.mutex);
  shared.result = std::move(result);
  shared.done = true;
  shared.finished.notify_all();
}

}  // namespace

FileBytes ReadFileBytes(const QString& path, const QString& label, Dialogs& dialogs,
                        QWidget* parent) {
  auto shared = std::make_shared<SharedRead>();
  std::thread([shared, name = QFile::encodeName(path)] { Read(*shared, name); }).detach();
  {
    std::unique_lock lock(shared->mutex);
    if (shared->finished.wait_for(lock, kQuickRead, [&] { return shared->done; })) {
      return std::move(shared->result);
    }
  }

  // Slow: the window repaints while it waits, and the user may cancel.
  const std::unique_ptr<Progress> progress = dialogs.StartProgress(parent, label, shared->size);
  QEventLoop loop;
  QTimer poll;
  bool cancelled = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const std::lock_guard lock(shared->mutex);
    if (shared->done) {
      loop.quit();
    } else if (!progress->Advance(shared->received)) {
      cancelled = true;
      shared->cancel = true;
      loop.quit();
    }
  });
  poll.start(kPollMs);
  // Every event, so that the dialog's Cancel works; the loop also ends when
  // the application quits.
  loop.exec();
  const std::lock_guard lock(shared->mutex);
  if (cancelled || !shared->done) {
    shared->cancel = true;
    FileBytes result;
    result.cancelled = true;
    return result;
  }
  return std::move(shared->result);
}

}  // namespace bestcircle::window
