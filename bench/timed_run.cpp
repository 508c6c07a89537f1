// Runs a command with a deadline and writes its wall time, peak resident
// memory and exit status to a report file: "SECONDS MAX_RSS_KIB STATUS", the
// status being the exit code, "signal N" or "timeout". The command's own
// output goes where ours goes.
//   timed_run REPORT SECONDS COMMAND [ARGUMENT...]

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the child ends or `seconds` pass; true when it ended.
bool WaitUntil(pid_t pid, double seconds, Clock::time_point start) {
  const auto left = [&] {
    return seconds - std::chrono::duration<double>(Clock::now() - start).count();
  };
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      break;
    }
    if (left() <= 0) {
      if (fd >= 0) close(fd);
      return false;
    }
    if (fd >= 0) {
      pollfd watch{fd, POLLIN, 0};
      poll(&watch, 1, static_cast<int>(std::ceil(left() * 1000)));
    } else {
      usleep(2000);  // no process descriptors: look again shortly
    }
  }
  if (fd >= 0) close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: timed_run REPORT SECONDS COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  std::fflush(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    _exit(127);
  }
  const bool ended = WaitUntil(pid, seconds, start);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();

  std::string outcome = "timeout";
  if (ended && WIFEXITED(status)) outcome = std::to_string(WEXITSTATUS(status));
  if (ended && WIFSIGNALED(status)) outcome = "signal " + std::to_string(WTERMSIG(status));
  std::FILE* report = std::fopen(argv[1], "w");
  if (!report) return 2;
  std::fprintf(report, "%.3f %ld %s\n", wall, usage.ru_maxrss, outcome.c_str());
  return std::fclose(report) == 0 ? 0 : 2;
}
