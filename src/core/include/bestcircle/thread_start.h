#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace bestcircle {

// Whether e reports that a thread could not be started: std::thread's
// resource_unavailable_try_again, or oneTBB's failure to create a worker,
// which it reports as a plain runtime_error naming pthread_create.
inline bool IsThreadStartFailure(const std::exception& e) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
    return system->code() == std::errc::resource_unavailable_try_again;
  }
  return dynamic_cast<const std::runtime_error*>(&e) != nullptr &&
         std::string_view(e.what()).starts_with("pthread_create");
}

// What a failure of the search tells its user: "out of memory", "cannot start
// worker threads", or e's own message. Allocates nothing, so that it can tell
// of a failed allocation; it lives as long as e.
inline std::string_view FailureReason(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "out of memory";
  if (IsThreadStartFailure(e)) return "cannot start worker threads";
  return e.what();
}

inline std::string FailureText(const std::exception& e) {
  return std::string(FailureReason(e));
}

}  // namespace bestcircle
