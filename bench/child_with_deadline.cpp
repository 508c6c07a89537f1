/*
 * Runs a job in a forked child and brings its text back through a pipe, while the parent polls the
 * read end against a steady-clock deadline and cuts the bytes into lines. The loop stops at end of
 * file or at the deadline, and either way the parent reaps the child before it returns. If the
 * pipe or the fork fails, the caller gets a default outcome with no lines and neither flag set.
 */
#include "child_with_deadline.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace bestcircle::bench {
namespace {

// Runs in the child only. A pipe may take just part of the text, so the loop resumes at the first
// unsent byte. Any failure but an interrupted call ends the child with a nonzero status, which the
// parent sees as not finished.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) _exit(3);
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

ChildOutcome RunInChild(const std::function<void(const ReportLine&)>& job, double seconds) {
  ChildOutcome outcome;
  int fds[2];
  if (pipe(fds) != 0) return outcome;
  std::fflush(nullptr);  // the child must not write the parent's buffers again
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return outcome;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // an interrupted benchmark leaves no search behind
    close(fds[0]);
    try {
      job([&](const std::string& line) { WriteAll(fds[1], line + "\n"); });
    } catch (...) {
      _exit(4);  // never unwind into the parent's code
    }
    _exit(0);
  }
  // The parent has to drop its own write end, or read would never see end of file once the child
  // exits.
  close(fds[1]);

  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::string pending;
  char buffer[4096];
  for (;;) {
    const double left = seconds - elapsed();
    if (left <= 0) {
      outcome.timed_out = true;
      break;
    }
    pollfd watch{fds[0], POLLIN, 0};
    // Rounded up, so that 0.2 ms left waits 1 ms instead of spinning on a zero timeout.
    const int ready = poll(&watch, 1, static_cast<int>(std::ceil(left * 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline is checked at the top
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the child closed its end: it is done
    pending.append(buffer, static_cast<std::size_t>(got));
    // A read can end in the middle of a line; the tail stays in pending until its newline arrives,
    // and a tail that never gets one is not reported.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      outcome.lines.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  // The kill comes before waitpid, which would otherwise block until the job ended by itself.
  if (outcome.timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  outcome.seconds = elapsed();
  outcome.finished = !outcome.timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

}  // namespace bestcircle::bench
