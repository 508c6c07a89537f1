#pragma once

#include <exception>

namespace bestcircle::cli {

constexpr int kFailed = 1;    // the result could not be found or written
constexpr int kBadInput = 2;  // bad command line or points

// Tells on standard error why the run failed with e: "out of memory",
// "cannot start worker threads", or e's own message.
void ReportFailure(const std::exception& e);

// Makes a failure on a thread of oneTBB's pool, where no caller can catch it,
// end the run as a caught one does, with its message and kFailed; so does any
// failure in parallel work, at once, on whichever thread it happens. A worker
// that cannot start another while starting up does not end the run.
void ReportFailuresOnAnyThread();

}  // namespace bestcircle::cli
