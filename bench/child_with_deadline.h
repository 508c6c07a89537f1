#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs a measurement in a child process that may be stopped at a deadline, so
// that a slow search cannot hold up the benchmark: the child reports lines as
// it goes and is killed when its time is up, keeping what it already said.
namespace bestcircle::bench {

// Sends one line to the parent.
using ReportLine = std::function<void(const std::string&)>;

struct ChildOutcome {
  std::vector<std::string> lines;  // in the order they were reported
  bool finished = false;           // the job returned and the child exited cleanly
  bool timed_out = false;          // killed at the deadline
  double seconds = 0;              // wall time until the child ended
};

// Runs job(report) in a forked child and waits at most `seconds` for it. The
// caller must not have started threads of its own: the child is a copy of a
// single-threaded process.
ChildOutcome RunInChild(const std::function<void(const ReportLine&)>& job, double seconds);

}  // namespace bestcircle::bench
