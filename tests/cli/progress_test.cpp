// The progress line: shown on a terminal's standard error once a run has taken
// a second, and erased before the result; never elsewhere, nor with --quiet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view kErase = "\r\x1b[K";

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == -1 && errno == EINTR) {
      continue;
    } else {
      return text;  // end of a pipe, or EIO once a terminal's other side is gone
    }
  }
}

struct SlowRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool with its standard input fed in two parts, the second after
// `pause`, and standard error on a terminal or on a pipe.
SlowRun RunSlowly(std::vector<std::string> args, bool terminal,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(1600)) {
  int in[2];
  int out[2];
  int err[2];
  EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  if (terminal) {
    EXPECT_EQ(::openpty(&err[0], &err[1], nullptr, nullptr, nullptr), 0);
  } else {
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  }
  args.insert(args.begin(), BESTCIRCLE_EXE);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd > STDERR_FILENO) ::close(fd);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Small enough for the pipes' buffers, so that nothing here blocks.
  const std::string first = "0 0\n4 0\n";
  const std::string rest = "0 3\n";
  EXPECT_EQ(::write(in[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  std::this_thread::sleep_for(pause);
  EXPECT_EQ(::write(in[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(in[1]);

  SlowRun run;
  run.out = ReadAll(out[0]);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  run.err = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  return run;
}

TEST(ProgressTest, ShownOnATerminalAndErasedBeforeTheResult) {
  const SlowRun run = RunSlowly({}, true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0 1 2 0 2 1.5 2.5\n");
  EXPECT_NE(run.err.find("\rbestcircle: reading"), std::string::npos) << run.err;
  // Nothing after the last erase: the terminal's line is blank again.
  ASSERT_GE(run.err.size(), kErase.size());
  EXPECT_EQ(run.err.substr(run.err.size() - kErase.size()), kErase) << run.err;
  EXPECT_EQ(run.err.find('\n'), std::string::npos) << run.err;
}

TEST(ProgressTest, ErasedBeforeABadLineIsReported) {
  const SlowRun run = RunSlowly({"--columns", "1,3"}, true);
  EXPECT_EQ(run.status, 2);
  const std::string message = "line 1: expected at least 3 fields";
  ASSERT_NE(run.err.find(message), std::string::npos) << run.err;
  const std::string before = run.err.substr(0, run.err.find(message));
  EXPECT_NE(before.find("bestcircle: reading"), std::string::npos) << run.err;
  EXPECT_EQ(before.substr(before.size() - kErase.size()), kErase) << run.err;
}

TEST(ProgressTest, NoneWithQuietOrWhenNotATerminal) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal with --quiet" : "pipe");
    const SlowRun run = RunSlowly(
        terminal ? std::vector<std::string>{"--quiet"} : std::vector<std::string>{}, terminal);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 1 2 0 2 1.5 2.5\n");
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
