#include "failures.h"

#include <pthread.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>

#include "bestcircle/thread_start.h"
#include "bestcircle/usable_threads.h"
#include "output.h"

namespace bestcircle::cli {
namespace {

pthread_t main_thread;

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
      // A worker that fails as it starts up, outside a run, holds no work:
      // it is left waiting, and the run goes on without it. In a run no new
      // worker is woken, so a failure there is the run's own.
      const bool in_run =
          tbb::global_control::active_value(tbb::global_control::terminate_on_exception) == 1;
      const bool starting =
          IsThreadStartFailure(e) || dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
      if (starting && !in_run && !pthread_equal(pthread_self(), main_thread)) Park();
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
  main_thread = pthread_self();
  std::set_terminate(OnTerminate);
  EndProcessOnParallelFailure();
}

}  // namespace bestcircle::cli
