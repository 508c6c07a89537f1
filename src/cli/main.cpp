// bestcircle: the best circle through three points, for batch use.
//
// Reads "x y" lines from FILE or standard input and prints the winning triple,
// its count and its circle, or with --labels the texts the window would show.

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "bestcircle/best_circle.h"
#include "bestcircle/result_text.h"
#include "point_reader.h"

namespace {

using bestcircle::BestCircle;

constexpr int kBadInput = 2;

void PrintResult(std::size_t point_count, const std::optional<BestCircle>& best, bool labels) {
  if (!labels) {
    if (!best) {
      fmt::print("none\n");
      return;
    }
    const auto& c = best->circle;
    // %.17g round-trips every double.
    fmt::print("{} {} {} {} {:.17g} {:.17g} {:.17g}\n", best->i, best->j, best->k, best->count,
               c.Xc, c.Yc, c.R);
    return;
  }
  if (point_count < 3) {
    fmt::print("{}\n", bestcircle::kNotEnoughPoints);
  } else if (!best) {
    fmt::print("{}\n", bestcircle::kNoCircle);
  } else {
    const auto texts = bestcircle::LabelsFor(best->circle, ".");
    fmt::print("{}\n{}\n{}\n", texts.xc, texts.yc, texts.r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Finds, among all circles through three of the given points, the one that holds the most\n"
      "of the other points strictly inside. Reads one point a line, \"x y\", from FILE or from\n"
      "standard input, and prints \"i j k count Xc Yc R\" (0-based indices in input order), or\n"
      "\"none\" when fewer than three points or no triple has a circle.",
      "bestcircle"};
  bool labels = false;
  bool reference = false;
  std::string file;
  app.add_flag("--labels", labels, "Print the result as the window's labels show it");
  app.add_flag("--reference", reference,
               "Use the straightforward search over every triple (slow; for checking)");
  app.add_option("FILE", file, "Points file (default: standard input)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "bestcircle: " << e.what() << "\nRun with --help for usage.\n";
    return kBadInput;
  }

  std::ios::sync_with_stdio(false);
  std::ifstream stream;
  if (!file.empty()) {
    stream.open(file);
    if (!stream) {
      std::cerr << "bestcircle: cannot read '" << file << "': " << std::strerror(errno) << "\n";
      return kBadInput;
    }
  }
  std::istream& in = file.empty() ? std::cin : stream;

  auto read = bestcircle::cli::ReadPoints(in);
  if (const auto* error = std::get_if<bestcircle::cli::ReadError>(&read)) {
    std::cerr << "line " << error->line << ": " << error->message << "\n";
    return kBadInput;
  }
  if (in.bad()) {
    std::cerr << "bestcircle: cannot read '" << (file.empty() ? "standard input" : file) << "'\n";
    return kBadInput;
  }
  const auto& points = std::get<std::vector<bestcircle::TRealPoint>>(read);
  if (points.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    std::cerr << "bestcircle: too many points (at most "
              << std::numeric_limits<std::int32_t>::max() << ")\n";
    return kBadInput;
  }

  const auto best = reference ? bestcircle::FindBestCircleReference(points)
                              : bestcircle::FindBestCircle(points);
  PrintResult(points.size(), best, labels);
  return 0;
}
