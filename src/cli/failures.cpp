#include "failures.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "bestcircle/thread_start.h"
#include "output.h"

namespace bestcircle::cli {
namespace {

[[noreturn]] void OnTerminate() {
  // Several workers may fail at once; the first one tells.
  static std::atomic_flag told;
  if (told.test_and_set()) {
    while (true) ::pause();
  }
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      ReportFailure(e);
      // Other threads are still running: end the process without unwinding.
      std::_Exit(kFailed);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

void ReportFailure(const std::exception& e) {
  Complain(FailureText(e));
}

void ReportFailuresOnAnyThread() {
  std::set_terminate(OnTerminate);
}

}  // namespace bestcircle::cli
