#pragma once

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Runs the bestcircle executable as a child process, with its standard
// streams, signals and limits set up as a test needs them.
namespace bestcircle::testing_support {

enum class StandardOutput {
  kCaptured,    // a file, read back
  kFull,        // /dev/full: every write fails with ENOSPC
  kClosed,      // no descriptor 1 at all
  kBrokenPipe,  // a pipe whose reading end is already closed
};

struct Launch {
  std::vector<std::string> args;
  std::string input;  // standard input
  StandardOutput out = StandardOutput::kCaptured;
  bool ignore_sigpipe = false;          // as a shell script with trap '' PIPE does
  std::optional<rlim_t> address_space;  // bytes, as prlimit --as sets it
  std::optional<rlim_t> data;           // bytes, as prlimit --data sets it
  int signal = 0;                       // sent once the run is busy
  std::chrono::seconds deadline{120};   // a run still going then is killed
};

struct Outcome {
  int status = -1;    // the exit status, or -1 when a signal ended the run
  int signal = 0;     // the signal that ended it
  bool late = false;  // it had to be killed: it outlived its deadline
  std::string out;
  std::string err;
};

// Runs the tool with its files in `dir` and waits for it to end. A signal to
// send goes once the run has used a tenth of a second of processor time; the
// run must then end within five seconds.
Outcome RunTool(const std::filesystem::path& dir, const Launch& launch);

}  // namespace bestcircle::testing_support
