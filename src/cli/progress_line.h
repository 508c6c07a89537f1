#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace bestcircle::cli {

// One line on standard error, once a run has taken a second, telling how far
// it is: "bestcircle: reading 45%" (the share of a regular file read so far),
// then "bestcircle: searching, 3 s". Rewritten in place as it changes and
// erased by Clear, so that nothing of it is left before a result or a message.
// Shown only when standard error is a terminal.
class ProgressLine {
 public:
  // `input` is the descriptor the points are read from; its offset tells how
  // much of it has been read.
  ProgressLine(bool wanted, int input);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The reading is done and the search starts.
  void Searching();
  // Stops showing the line and erases it, if it was shown.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  void Show();
  std::string Text(Clock::time_point now) const;

  int input_;
  std::size_t input_size_ = 0;  // 0 when not a regular file
  Clock::time_point start_ = Clock::now();
  Clock::time_point search_start_;
  bool searching_ = false;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace bestcircle::cli
