#pragma once

#include <exception>
#include <stdexcept>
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

}  // namespace bestcircle
