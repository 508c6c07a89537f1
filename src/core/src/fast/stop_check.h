#pragma once

#include <cstddef>
#include <stop_token>

// How a search that may be stopped ends early: the loops check the stop and
// throw, and the search's top catches it, so no list a loop left half filled
// is ever read.
namespace bestcircle::fast {

// Thrown by the loops once a stop is requested. Not a std::exception, so that
// no handler for real failures takes it.
struct SearchStopped {};

// The stop of the search the calling thread works for; null for a search that
// cannot be stopped. The loops hand it on to the workers that run their parts.
inline thread_local const std::stop_token* current_stop = nullptr;

inline const std::stop_token* CurrentStop() {
  return current_stop;
}

// A long walk over positions or entries looks at the stop this often: a few
// microseconds apart, and no cost beside the steps themselves.
inline constexpr std::size_t kStepsPerStopCheck = std::size_t{1} << 14;

inline void ThrowIfStopped(const std::stop_token* stop) {
  if (stop != nullptr && stop->stop_requested()) throw SearchStopped{};
}

// Makes `stop` the thread's stop while it lives, for a part of the search
// that starts only if no stop has been requested yet.
class StopScope {
 public:
  explicit StopScope(const std::stop_token* stop) : previous_(current_stop) {
    ThrowIfStopped(stop);
    current_stop = stop;
  }
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;
  ~StopScope() { current_stop = previous_; }

 private:
  const std::stop_token* previous_;
};

}  // namespace bestcircle::fast
