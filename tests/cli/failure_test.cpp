// How the tool fails: every failure gives a non-zero status and, where it can
// be written, one line on standard error; success is never claimed for a
// result that did not get out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using bestcircle::testing_support::Launch;
using bestcircle::testing_support::Outcome;
using bestcircle::testing_support::RunTool;
using bestcircle::testing_support::StandardOutput;
using namespace std::string_literals;

// The sanitizers' shadow memory needs an unlimited address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kTriangle = "0 0\n4 0\n0 3\n";
constexpr const char* kTriangleResult = "0 1 2 0 2 1.5 2.5\n";

// Enough points to keep the straightforward search busy for many minutes.
std::string LongReferenceInput() {
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    text += std::to_string(i) + " " + std::to_string(i * i % 1009) + "\n";
  }
  return text;
}

// Random points in [0, 1)^2, each written so that it reads back exactly.
std::string UniformInput(std::size_t n) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string text;
  char number[32];
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const auto end = std::to_chars(number, number + sizeof number, unit(rng)).ptr;
    text.append(number, end);
    text.push_back(i % 2 == 0 ? ' ' : '\n');
  }
  return text;
}

// "{dir}" stands for the test's directory and "{input}" for the file that
// also goes to standard input, in arguments and in the expected message.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  StandardOutput out = StandardOutput::kCaptured;
  bool ignore_sigpipe = false;
  int send = 0;  // a signal sent while the run is busy
  int status;    // the exit status, or -1 when a signal ended the run
  int ended_by;  // that signal
  std::string out_text;
  std::string err_text;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Substituted(std::string text, const fs::path& dir) {
  for (const auto& [name, value] :
       {std::pair{"{input}"s, (dir / "stdin.txt").string()}, std::pair{"{dir}"s, dir.string()}}) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), value);
  }
  return text;
}

class CliFailureTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("bestcircle-failure-" + std::to_string(::getpid()) + "-" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + GetParam().name);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_P(CliFailureTest, EndsAsAScriptExpects) {
  const FailureCase& c = GetParam();
  Launch launch;
  for (const std::string& arg : c.args) launch.args.push_back(Substituted(arg, dir_));
  launch.input = c.input;
  launch.out = c.out;
  launch.ignore_sigpipe = c.ignore_sigpipe;
  launch.signal = c.send;
  const Outcome run = RunTool(dir_, launch);
  EXPECT_FALSE(run.late) << "the run did not end in time";
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.signal, c.ended_by) << strsignal(run.signal);
  EXPECT_EQ(run.out, c.out_text);
  EXPECT_EQ(run.err, Substituted(c.err_text, dir_));
}

constexpr auto kCaptured = StandardOutput::kCaptured;
constexpr auto kFull = StandardOutput::kFull;
constexpr auto kClosed = StandardOutput::kClosed;
constexpr auto kBrokenPipe = StandardOutput::kBrokenPipe;

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    ::testing::Values(
        // Output that does not get out.
        FailureCase{"device_full",
                    {},
                    kTriangle,
                    kFull,
                    false,
                    0,
                    1,
                    0,
                    "",
                    "bestcircle: cannot write to standard output: No space left on device\n"},
        FailureCase{"help_to_device_full",
                    {"--help"},
                    "",
                    kFull,
                    false,
                    0,
                    1,
                    0,
                    "",
                    "bestcircle: cannot write to standard output: No space left on device\n"},
        FailureCase{"stdout_closed",
                    {},
                    kTriangle,
                    kClosed,
                    false,
                    0,
                    1,
                    0,
                    "",
                    "bestcircle: cannot write to standard output: Bad file descriptor\n"},
        // A file named on the command line does not take the closed descriptor's place.
        FailureCase{"stdout_closed_reading_a_file",
                    {"{input}"},
                    kTriangle,
                    kClosed,
                    false,
                    0,
                    1,
                    0,
                    "",
                    "bestcircle: cannot write to standard output: Bad file descriptor\n"},
        FailureCase{"broken_pipe", {}, kTriangle, kBrokenPipe, false, 0, -1, SIGPIPE, "", ""},
        FailureCase{
            "broken_pipe_sigpipe_ignored", {}, kTriangle, kBrokenPipe, true, 0, 1, 0, "", ""},
        // Input that is read as text.
        FailureCase{"byte_order_mark_stdin",
                    {},
                    "\xEF\xBB\xBF"s + kTriangle,
                    kCaptured,
                    false,
                    0,
                    0,
                    0,
                    kTriangleResult,
                    ""},
        FailureCase{"byte_order_mark_file_crlf",
                    {"{input}"},
                    "\xEF\xBB\xBF"
                    "0 0\r\n4 0\r\n0 3\r\n",
                    kCaptured,
                    false,
                    0,
                    0,
                    0,
                    kTriangleResult,
                    ""},
        FailureCase{"nul_byte",
                    {},
                    "0 0\n1\0 2\n"s,
                    kCaptured,
                    false,
                    0,
                    2,
                    0,
                    "",
                    "line 2: '1\\x00 2' holds a NUL byte\n"},
        FailureCase{"nul_after_utf8",
                    {},
                    "0 0\n4 0\n\xD0\xB4\0\0 1\n"s,
                    kCaptured,
                    false,
                    0,
                    2,
                    0,
                    "",
                    "line 3: '\xD0\xB4\\x00\\x00 1' holds a NUL byte\n"},
        // A stray byte, an overlong "/" and a UTF-16 surrogate.
        FailureCase{"invalid_utf8",
                    {},
                    "0 0\n\xFF"
                    "1 \xC0\xAF\xED\xA0\x80\n",
                    kCaptured,
                    false,
                    0,
                    2,
                    0,
                    "",
                    "line 2: '\\xff1 \\xc0\\xaf\\xed\\xa0\\x80' is not valid UTF-8\n"},
        FailureCase{"utf16_file",
                    {"{input}"},
                    "\xFF\xFE"
                    "0\0 \0"
                    "0\0\n\0"s,
                    kCaptured,
                    false,
                    0,
                    2,
                    0,
                    "",
                    "line 1: '\\xff\\xfe0\\x00 \\x000\\x00' is not valid UTF-8\n"},
        // Files that cannot be read name the reason.
        FailureCase{"directory",
                    {"{dir}"},
                    "",
                    kCaptured,
                    false,
                    0,
                    2,
                    0,
                    "",
                    "bestcircle: cannot read '{dir}': Is a directory\n"},
        FailureCase{"missing_file",
                    {"{dir}/missing.txt"},
                    "",
                    kCaptured,
                    false,
                    0,
                    2,
                    0,
                    "",
                    "bestcircle: cannot read '{dir}/missing.txt': No such file or directory\n"},
        // Signals stop a long run at once, and nothing is printed.
        FailureCase{"interrupted",
                    {"--reference"},
                    LongReferenceInput(),
                    kCaptured,
                    false,
                    SIGINT,
                    -1,
                    SIGINT,
                    "",
                    ""},
        FailureCase{"terminated",
                    {"--reference"},
                    LongReferenceInput(),
                    kCaptured,
                    false,
                    SIGTERM,
                    -1,
                    SIGTERM,
                    "",
                    ""}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
      return std::string(param.param.name);
    });

// Under a limit on its address space, as prlimit --as sets it, a run gives the
// full result or says that it ran out of memory or threads; it never aborts.
// The limits reach from too little for the points to enough for every worker
// thread, through limits where only some workers or none can start and the
// search runs on fewer threads.
TEST(CliAddressSpaceTest, GivesTheResultOrSaysWhy) {
  if (kSanitized) GTEST_SKIP() << "not under a sanitizer";
  const fs::path dir =
      fs::temp_directory_path() / ("bestcircle-address-space-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Launch launch;
  launch.input = UniformInput(30000);
  const Outcome unlimited = RunTool(dir, launch);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;

  int results = 0;
  for (const int mebibytes :
       {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 4096}) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    launch.address_space = static_cast<rlim_t>(mebibytes) << 20;
    const Outcome run = RunTool(dir, launch);
    ASSERT_EQ(run.signal, 0) << run.err;
    if (run.status == 0) {
      ++results;
      EXPECT_EQ(run.out, unlimited.out);
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(run.err == "bestcircle: out of memory\n" ||
                  run.err == "bestcircle: cannot start worker threads\n")
          << run.err;
    }
  }
  EXPECT_GE(results, 8) << "most limits leave room for the search on some threads";
  fs::remove_all(dir);
}

}  // namespace
