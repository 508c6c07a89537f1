/*
 * Runs the tool in a forked child and reports how it ended and what it wrote. Input and captured
 * output pass through files in one directory, so the parent can poll for the end without having to
 * drain pipes. The child sets up its streams, signals and limits before exec. The parent may
 * signal it once it has used some processor time, kills it if it outlasts its deadline, and reads
 * the files only after it has been reaped.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace bestcircle::testing_support {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counts from the moment the signal is sent; launch.deadline bounds only the wait before it.
constexpr auto kSignalDeadline = std::chrono::seconds(5);
constexpr long kBusyTicks = 10;  // processor time before a signal, in 1/100 s

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The child's processor time so far in clock ticks, from /proc/PID/stat.
long ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields 14 and 15 follow the command name, which ends with the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // The text begins at field 3, so eleven reads, 3 to 13, leave the stream just before field 14.
  for (int index = 3; index < 14 && fields >> field; ++index) {
  }
  long user = 0;
  long system = 0;
  fields >> user >> system;
  return user + system;
}

// Waits until the child ends or the deadline passes; true when it ended.
bool WaitUntil(pid_t pid, Clock::time_point deadline, int& raw) {
  while (true) {
    // Success also reaps the child, so its pid must not be waited for or signalled again.
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void Exec(const Launch& launch, int in, int out, int err,
                       const std::vector<char*>& argv) {
  ::dup2(in, STDIN_FILENO);
  if (out == -1) {
    ::close(STDOUT_FILENO);
  } else {
    ::dup2(out, STDOUT_FILENO);
  }
  ::dup2(err, STDERR_FILENO);
  // Dispositions as an interactive shell leaves them, whatever ran the test.
  ::signal(SIGPIPE, launch.ignore_sigpipe ? SIG_IGN : SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Limits survive exec, so they bind the tool itself; an unset one stays as inherited.
  for (const auto& [resource, bytes] :
       {std::pair{RLIMIT_AS, launch.address_space}, std::pair{RLIMIT_DATA, launch.data}}) {
    if (!bytes) continue;
    const rlimit limit{*bytes, *bytes};
    ::setrlimit(resource, &limit);
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

Outcome RunTool(const fs::path& dir, const Launch& launch) {
  const fs::path in_path = dir / "stdin.txt";
  const fs::path out_path = dir / "stdout.txt";
  const fs::path err_path = dir / "stderr.txt";
  std::ofstream(in_path, std::ios::binary) << launch.input;
  // Emptied in every mode, so that a run whose output goes elsewhere does not read back an earlier
  // run's text. The open for captured output has no O_CREAT and needs this file to exist.
  std::ofstream(out_path, std::ios::binary).close();

  const int in = ::open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int out = -1;
  switch (launch.out) {
    case StandardOutput::kCaptured:
      out = ::open(out_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      break;
    case StandardOutput::kFull:
      out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case StandardOutput::kClosed:
      break;
    case StandardOutput::kBrokenPipe: {
      int ends[2];
      ::pipe2(ends, O_CLOEXEC);
      ::close(ends[0]);
      out = ends[1];
      break;
    }
  }

  // argv points into these strings, so args must be complete before the pointers are taken. Both
  // are built before the fork because allocating is not async-signal-safe.
  std::vector<std::string> args = {BESTCIRCLE_EXE};
  args.insert(args.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) Exec(launch, in, out, err, argv);
  for (const int fd : {in, out, err}) {
    if (fd != -1) ::close(fd);
  }

  Outcome outcome;
  int raw = 0;
  bool ended = false;
  if (launch.signal != 0) {
    const auto busy_deadline = Clock::now() + launch.deadline;
    // waitpid comes first: once it has reaped the child, /proc has no entry for ProcessorTicks to
    // read.
    while (!(ended = ::waitpid(pid, &raw, WNOHANG) == pid) && Clock::now() < busy_deadline &&
           ProcessorTicks(pid) < kBusyTicks) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      ::kill(pid, launch.signal);
      ended = WaitUntil(pid, Clock::now() + kSignalDeadline, raw);
    }
  } else {
    ended = WaitUntil(pid, Clock::now() + launch.deadline, raw);
  }
  // The blocking wait after SIGKILL reaps the child and fills raw, which the decoding below needs
  // for a late run too.
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    outcome.late = true;
  }
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) outcome.signal = WTERMSIG(raw);
  outcome.out = Slurp(out_path);
  outcome.err = Slurp(err_path);
  return outcome;
}

}  // namespace bestcircle::testing_support
