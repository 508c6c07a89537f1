// How the tool fails: every failure gives a non-zero status and, where it can
// be written, one line on standard error; success is never claimed for a
// result that did not get out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sanitized.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using bestcircle::testing_support::Launch;
using bestcircle::testing_support::Outcome;
using bestcircle::testing_support::RunTool;
using bestcircle::testing_support::kSanitized;
using bestcircle::testing_support::StandardOutput;
using namespace std::string_literals;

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

// A directory of its own for each case.
template <class Case>
class ToolCaseTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bestcircle-failure-" + std::to_string(::getpid()) + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            this->GetParam().name);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

using CliFailureTest = ToolCaseTest<FailureCase>;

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

std::string Repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

enum class Limit { kData, kAddressSpace };

// `count` limits from `low` to `high` MiB, in even steps.
std::vector<rlim_t> Mebibytes(rlim_t low, rlim_t high, rlim_t count) {
  std::vector<rlim_t> limits;
  for (rlim_t i = 0; i < count; ++i) limits.push_back((low + (high - low) * i / (count - 1)) << 20);
  return limits;
}

// Input no ordinary file holds, or memory limits: every run ends in time, with
// the status and message the README gives. Under a limit the run gives the
// result or says "out of memory", and never fails with more memory than a run
// that succeeded: where workers cannot start, the calling thread searches.
struct HostileCase {
  const char* name;
  std::vector<std::string> args;
  std::function<std::string()> input;  // made when the case runs
  int status;                          // without a limit
  std::string err_text;                // likewise
  std::size_t data_mib = 0;            // when not 0, the run has no more memory for data
  Limit limit = Limit::kData;          // for `limits`
  std::vector<rlim_t> limits;          // in increasing order, a run with each
};

// Large inputs are made only when their case runs.
using MakeInput = std::function<std::string()>;

MakeInput Fixed(std::string text) {
  return [text = std::move(text)] { return text; };
}

HostileCase Odd(const char* name, std::vector<std::string> args, MakeInput input, int status,
                std::string err_text, std::size_t data_mib = 0) {
  return {
      name, std::move(args), std::move(input), status, std::move(err_text), data_mib, Limit::kData,
      {}};
}

HostileCase Limited(const char* name, std::vector<std::string> args, MakeInput input, Limit limit,
                    std::vector<rlim_t> limits) {
  return {name, std::move(args), std::move(input), 0, "", 0, limit, std::move(limits)};
}

void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.name;
}

using CliHostileInputTest = ToolCaseTest<HostileCase>;

// A hang, such as oneTBB waiting for a worker that failed, ends here.
constexpr auto kHostileDeadline = std::chrono::seconds(20);

TEST_P(CliHostileInputTest, EndsInTimeWithTheRightStatus) {
  const HostileCase& c = GetParam();
  Launch launch;
  for (const std::string& arg : c.args) launch.args.push_back(Substituted(arg, dir_));
  launch.input = c.input();
  launch.deadline = kHostileDeadline;
  // Under a sanitizer the memory cannot be limited.
  if (c.data_mib != 0 && !kSanitized) launch.data = static_cast<rlim_t>(c.data_mib) << 20;
  const Outcome unlimited = RunTool(dir_, launch);
  ASSERT_FALSE(unlimited.late) << "the run did not end in time";
  EXPECT_EQ(unlimited.status, c.status) << unlimited.err;
  EXPECT_EQ(unlimited.err, Substituted(c.err_text, dir_));
  if (c.status != 0) {
    EXPECT_EQ(unlimited.out, "");
  }
  if (c.limits.empty()) return;
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory needs unlimited memory";

  rlim_t succeeded = 0;  // the least limit that gave the result
  for (const rlim_t bytes : c.limits) {
    SCOPED_TRACE(std::to_string(bytes >> 20) + " MiB");
    (c.limit == Limit::kData ? launch.data : launch.address_space) = bytes;
    const Outcome run = RunTool(dir_, launch);
    ASSERT_FALSE(run.late) << "the run did not end in time";
    ASSERT_EQ(run.signal, 0) << run.err;
    if (run.status == 0) {
      EXPECT_EQ(run.out, unlimited.out);
      EXPECT_EQ(run.err, "");
      if (succeeded == 0) succeeded = bytes;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "bestcircle: out of memory\n");
    EXPECT_EQ(succeeded, 0u) << "failed where " << (succeeded >> 20) << " MiB sufficed";
  }
  EXPECT_NE(succeeded, 0u) << "no limit left room for the run";
}

const std::string kNulQuote = "'" + Repeated("\\x00", 60) + "\u2026'";

// What a bad first line's message ends with when a field of it is no number.
const std::string kHeaderHint = " (a header? use --header)\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CliHostileInputTest,
    ::testing::Values(
        // About 200 runs in all, from too little memory for the points to
        // enough for every worker, through limits where some or none start.
        Limited(
            "data_limits", {"{input}"}, [] { return UniformInput(100000); }, Limit::kData,
            Mebibytes(16, 320, 110)),
        Limited(
            "address_space_limits", {"{input}"}, [] { return UniformInput(100000); },
            Limit::kAddressSpace, Mebibytes(24, 1600, 60)),
        Limited("data_limits_three_points", {}, Fixed(kTriangle), Limit::kData,
                Mebibytes(2, 160, 30)),
        // A line is bad as soon as it is seen, whatever its length.
        Odd(
            "nul_file", {"{input}"}, [] { return std::string(12 << 20, '\0'); }, 2,
            "line 1: " + kNulQuote + " holds a NUL byte\n", 40),
        Odd("dev_zero", {"/dev/zero"}, Fixed(""), 2, "line 1: " + kNulQuote + " holds a NUL byte\n",
            40),
        Odd(
            "line_longer_than_8_mib", {}, [] { return "0 0\n" + std::string(9 << 20, '1'); }, 2,
            "line 2: '" + std::string(60, '1') + "\u2026' is longer than 8 MiB\n", 40),
        Odd("long_bad_number", {}, Fixed("0 0\n1 " + std::string(100000, 'x') + "\n"), 2,
            "line 2: '" + std::string(60, 'x') + "\u2026' is not a valid floating point value\n"),
        // Characters, not bytes, and none cut in half.
        Odd("long_bad_cyrillic_number", {}, Fixed(Repeated("\u0434", 61) + " 0\n"), 2,
            "line 1: '" + Repeated("\u0434", 60) + "\u2026' is not a valid floating point value" +
                kHeaderHint),
        Odd("sixty_characters_whole", {}, Fixed(std::string(60, 'x') + " 0\n"), 2,
            "line 1: '" + std::string(60, 'x') + "' is not a valid floating point value" +
                kHeaderHint),
        // Nothing a terminal acts on reaches it.
        Odd("carriage_returns", {}, Fixed("0 0\r\r\n"), 2,
            "line 1: '0\\x0d' is not a valid floating point value" + kHeaderHint),
        Odd("escape_sequence", {}, Fixed("\x1b[31mabc 0\n"), 2,
            "line 1: '\\x1b[31mabc' is not a valid floating point value" + kHeaderHint),
        Odd("delete", {}, Fixed("1\x7f 2\n"), 2,
            "line 1: '1\\x7f' is not a valid floating point value" + kHeaderHint),
        Odd("tab_beside_a_nul", {}, Fixed("4\t\0 0\n"s), 2,
            "line 1: '4\\x09\\x00 0' holds a NUL byte\n"),
        Odd("byte_order_mark_inside", {}, Fixed("0 0\n1 \xEF\xBB\xBF\x32\n"), 2,
            "line 2: '\\uFEFF2' is not a valid floating point value\n"),
        // A file that refuses large reads is read to the end.
        Odd("proc_sysctl", {"/proc/sys/kernel/printk"}, Fixed(""), 2,
            "line 1: expected two numbers\n"),
        // An empty name is no name for standard input.
        Odd("empty_file_name", {""}, Fixed(kTriangle), 2,
            "bestcircle: cannot read '': No such file or directory\n")),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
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
      EXPECT_EQ(run.err, "bestcircle: out of memory\n");
    }
  }
  EXPECT_GE(results, 8) << "most limits leave room for the search on some threads";
  fs::remove_all(dir);
}

}  // namespace
