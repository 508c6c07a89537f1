// bestcircle: the best circle through three points, for batch use.
//
// Reads one point a line from FILE or standard input ("x y", "x,y" or "x;y")
// and prints the winning triple, its count and its circle, with --labels the
// texts the window would show, or with --json one object for scripts.

#include <fcntl.h>
#include <fmt/core.h>
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/result_text.h"
#include "columns_option.h"
#include "failures.h"
#include "json_result.h"
#include "output.h"
#include "point_reader.h"
#include "progress_line.h"

namespace {

// Allocations from this size up are mapped on their own.
constexpr int kOwnMappingBytes = 256 << 10;

using bestcircle::BestCircle;
using bestcircle::cli::Complain;
using bestcircle::cli::kBadInput;
using bestcircle::cli::kFailed;

std::string ResultText(std::size_t point_count, const std::optional<BestCircle>& best,
                       bool labels) {
  if (!labels) {
    if (!best) return "none\n";
    const auto& c = best->circle;
    // %.17g round-trips every double.
    return fmt::format("{} {} {} {} {:.17g} {:.17g} {:.17g}\n", best->i, best->j, best->k,
                       best->count, c.Xc, c.Yc, c.R);
  }
  if (point_count < 3) return fmt::format("{}\n", bestcircle::kNotEnoughPoints);
  if (!best) return fmt::format("{}\n", bestcircle::kNoCircle);
  const auto texts = bestcircle::LabelsFor(best->circle, ".");
  return fmt::format("{}\n{}\n{}\n", texts.xc, texts.yc, texts.r);
}

// Writes all of text to standard output and closes it, which reports what a
// write left pending. On a broken pipe the run ends quietly, as a pipeline
// expects; SIGPIPE, unless ignored, has ended it already.
int Print(std::string_view text) {
  int error = bestcircle::cli::WriteAll(STDOUT_FILENO, text);
  if (error == 0 && ::close(STDOUT_FILENO) != 0) error = errno;
  if (error == 0) return 0;
  if (error != EPIPE) {
    Complain(std::string("cannot write to standard output: ") + std::strerror(error));
  }
  return kFailed;
}

int Run(int argc, char** argv) {
  CLI::App app{
      "Finds, among all circles through three of the given points, the one that holds the most\n"
      "of the other points strictly inside. Reads one point a line from FILE or from standard\n"
      "input, the fields separated by spaces or tabs, by one comma or by one semicolon, and\n"
      "prints \"i j k count Xc Yc R\" (0-based indices in input order), or \"none\" when fewer\n"
      "than three points or no triple has a circle.\n"
      "Exit status: 0 on success, 1 when the result cannot be found or written (out of memory,\n"
      "an output error), 2 on a bad command line or bad points.",
      "bestcircle"};
  bool labels = false;
  bool reference = false;
  bool json = false;
  bool quiet = false;
  bestcircle::cli::ReadOptions read_options;
  std::string columns;
  std::string file;
  app.add_flag("--labels", labels, "Print the result as the window's labels show it");
  app.add_flag("--json", json,
               "Print the result as one JSON object (with --labels, the labels too)");
  app.add_flag("--header", read_options.header, "Skip the first line, whatever it holds");
  app.add_flag("--decimal-comma", read_options.layout.decimal_comma,
               "Read \",\" as the decimal separator; fields are then separated by spaces, tabs or "
               "semicolons");
  const CLI::Option* columns_option =
      app.add_option("--columns", columns,
                     "Take X and Y from these fields (1-based) of lines that may hold more")
          ->type_name("X,Y");
  app.add_flag("--quiet", quiet, "Show no progress line on a terminal");
  app.add_flag("--reference", reference,
               "Use the straightforward search over every triple (slow; for checking)");
  const CLI::Option* file_option =
      app.add_option("FILE", file, "Points file (default: standard input)");
  try {
    app.parse(argc, argv);
    if (columns_option->count() > 0) bestcircle::cli::SetColumns(columns, read_options.layout);
  } catch (const CLI::CallForHelp&) {
    return Print(app.help());
  } catch (const CLI::ParseError& e) {
    Complain(std::string(e.what()) + "\nRun with --help for usage.");
    return kBadInput;
  }

  // An empty name is a file that cannot be opened, not standard input.
  const bool from_file = file_option->count() > 0;
  const std::string source = from_file ? "'" + file + "'" : "standard input";
  int fd = STDIN_FILENO;
  if (from_file) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -1) {
      Complain("cannot read " + source + ": " + std::strerror(errno));
      return kBadInput;
    }
  }
  bestcircle::cli::ProgressLine progress(!quiet, fd);
  auto read = bestcircle::cli::ReadPoints(fd, read_options);
  // Before the descriptor goes: the reading's progress is taken from it.
  if (std::holds_alternative<std::vector<bestcircle::TRealPoint>>(read)) {
    progress.Searching();
  } else {
    progress.Clear();
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (const auto* bad = std::get_if<bestcircle::cli::BadLine>(&read)) {
    const std::string message = "line " + std::to_string(bad->line) + ": " + bad->message + "\n";
    bestcircle::cli::WriteAll(STDERR_FILENO, message);
    return kBadInput;
  }
  if (const auto* failure = std::get_if<bestcircle::cli::ReadFailure>(&read)) {
    Complain("cannot read " + source + ": " + std::strerror(failure->error));
    return kBadInput;
  }
  auto& points = std::get<std::vector<bestcircle::TRealPoint>>(read);
  const std::size_t point_count = points.size();
  if (points.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    progress.Clear();
    Complain("too many points (at most " +
             std::to_string(std::numeric_limits<std::int32_t>::max()) + ")");
    return kBadInput;
  }

  // The search takes the points over: they are not needed after it, unless
  // the JSON names the corners; then it takes over a copy, which it can put
  // in order in place as it does the points themselves.
  const auto best = reference ? bestcircle::FindBestCircleReference(points)
                    : json    ? bestcircle::FindBestCircle(std::vector(points))
                              : bestcircle::FindBestCircle(std::move(points));
  progress.Clear();
  // One write of a few hundred bytes at most, less than PIPE_BUF: a signal
  // that ends the run leaves the whole result or none of it.
  return Print(json ? bestcircle::cli::JsonResult(points, best, labels)
                    : ResultText(point_count, best, labels));
}

}  // namespace

int main(int argc, char** argv) {
  // Large lists are mapped on their own and given back when freed. By
  // default the allocator raises this threshold to the largest block freed
  // so far, after which the search's lists of a few megabytes stay resident
  // long after they are gone.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  bestcircle::cli::KeepStandardDescriptors();
  bestcircle::cli::ReportFailuresOnAnyThread();
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    bestcircle::cli::ReportFailure(e);
    return kFailed;
  }
}
