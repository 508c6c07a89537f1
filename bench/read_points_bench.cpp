// Reading a point file, in each way its fields may be written: 10^6 lines of
// 17-digit numbers, read through a file descriptor as the tool reads them.

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "point_reader.h"

namespace {

using bestcircle::cli::ReadOptions;

constexpr std::size_t kLines = 1000000;

// The lines "x<sep>y", or with `quoted`, "\"x\"<sep>\"y\"", with `decimal`
// as the decimal separator; with `more_fields`, "7<sep>x<sep>y<sep>7".
std::string Lines(const char* separator, char decimal, bool quoted, bool more_fields) {
  // The fixed seed gives each variant the same coordinates, so their texts differ only in how the
  // fields are written.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string text;
  char number[40];
  const auto add = [&](double value) {
    // 17 significant digits read back to the same double; values in [0, 1) need at most 22
    // characters, exponent included.
    const int length = std::snprintf(number, sizeof number, "%.17g", value);
    std::string field(number, static_cast<std::size_t>(length));
    for (char& c : field) {
      if (c == '.') c = decimal;
    }
    text += quoted ? "\"" + field + "\"" : field;
  };
  for (std::size_t line = 0; line < kLines; ++line) {
    if (more_fields) text += std::string("7") + separator;
    add(unit(rng));
    text += separator;
    add(unit(rng));
    if (more_fields) text += std::string(separator) + "7";
    text += '\n';
  }
  return text;
}

void BM_ReadPoints(benchmark::State& state, std::string text, ReadOptions options) {
  const int fd = ::memfd_create("points", MFD_CLOEXEC);
  // A short write counts as failure too, as the timings assume the whole text.
  if (fd == -1 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    state.SkipWithError("cannot write the points");
    return;
  }
  // Each pass rewinds first: reading leaves the offset at the end, and a second pass would find no
  // points.
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    benchmark::DoNotOptimize(bestcircle::cli::ReadPoints(fd, options));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  ::close(fd);
}

const ReadOptions kDecimalComma{{true}, false};
// Indices count from 0: in "7,x,y,7" field 1 is x and field 2 is y, and the last inner flag admits
// the extra fields.
const ReadOptions kSecondAndThird{{false, 1, 2, true}, false};

// The macro wraps its arguments in a lambda, so the text is built on every call of the benchmark,
// but before the timed loop.
BENCHMARK_CAPTURE(BM_ReadPoints, spaces, Lines(" ", '.', false, false), ReadOptions{})
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadPoints, commas, Lines(",", '.', false, false), ReadOptions{})
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadPoints, quoted, Lines(",", '.', true, false), ReadOptions{})
    ->UseRealTime();
// With "," inside the numbers, the fields need another separator, here ";".
BENCHMARK_CAPTURE(BM_ReadPoints, decimal_comma, Lines(";", ',', false, false), kDecimalComma)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadPoints, columns, Lines(",", '.', false, true), kSecondAndThird)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
