#include "failures.h"

#include <tbb/global_control.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "bestcircle/thread_start.h"
#include "bestcircle/usable_threads.h"
#include "output.h"

namespace bestcircle::cli {
namespace {

[[noreturn]] void Park() {
  while (true) ::pause();
}

// Several workers may fail at once; the first one tells, and the process ends
// without unwinding, as other threads are still running.
[[noreturn]] void TellOnce(std::string_view reason) {
  static std::atomic_flag told;
  if (told.test_and_set()) Park();
  Complain(reason);
  std::_Exit(kFailed);
}

// Nothing here allocates: the failure may be a failed allocation.
[[noreturn]] void OnTerminate() {
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      // A worker that could not start another while starting up holds no
      // work: outside a run it is left waiting, and the run goes on without
      // the two. In a run no new worker is woken, so one failing there ends it.
      const bool in_run =
          tbb::global_control::active_value(tbb::global_control::terminate_on_exception) == 1;
      if (IsThreadStartFailure(e) && !in_run) Park();
      TellOnce(FailureReason(e));
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

void ReportFailure(const std::exception& e) {
  Complain(FailureReason(e));
}

void ReportFailuresOnAnyThread() {
  std::set_terminate(OnTerminate);
  EndProcessOnParallelFailure();
}

}  // namespace bestcircle::cli
