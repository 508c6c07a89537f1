#include "progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "output.h"
#include "point_reader.h"

namespace bestcircle::cli {
namespace {

// A run shorter than this shows no progress at all.
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kTick = std::chrono::milliseconds(100);

// Back to the start of the line, and the rest of the line erased.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";

}  // namespace

ProgressLine::ProgressLine(bool wanted, int input) : input_(input) {
  if (!wanted || ::isatty(STDERR_FILENO) != 1) return;
  input_size_ = RegularFileBytes(input);
  try {
    thread_ = std::thread([this] { Show(); });
  } catch (const std::system_error&) {
    // Without a thread for it, the run goes on without its progress.
  }
}

ProgressLine::~ProgressLine() {
  Clear();
}

void ProgressLine::Searching() {
  const std::lock_guard lock(mutex_);
  searching_ = true;
  search_start_ = Clock::now();
}

void ProgressLine::Clear() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::string ProgressLine::Text(Clock::time_point now) const {
  if (searching_) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - search_start_);
    return "bestcircle: searching, " + std::to_string(seconds.count()) + " s";
  }
  const off_t offset = input_size_ == 0 ? -1 : ::lseek(input_, 0, SEEK_CUR);
  if (offset < 0) return "bestcircle: reading";
  const std::size_t share =
      std::min<std::size_t>(100, static_cast<std::size_t>(offset) * 100 / input_size_);
  return "bestcircle: reading " + std::to_string(share) + "%";
}

void ProgressLine::Show() {
  std::string shown;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kTick, [this] { return stop_; })) {
    const Clock::time_point now = Clock::now();
    if (now - start_ < kQuietTime) continue;
    std::string text = Text(now);
    if (text == shown) continue;
    shown = std::move(text);
    // A terminal that holds its output back holds up no caller.
    lock.unlock();
    WriteAll(STDERR_FILENO, std::string(kReturn) + shown + std::string(kEraseToEnd));
    lock.lock();
  }
  if (!shown.empty()) WriteAll(STDERR_FILENO, std::string(kReturn) + std::string(kEraseToEnd));
}

}  // namespace bestcircle::cli
