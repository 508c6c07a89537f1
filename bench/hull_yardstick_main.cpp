// The yardstick on a file of points, reading included: reads "x y" lines as
// fast as the standard library parses numbers, then finds the convex hull and
// counts the points of one circle, single-threaded. Prints
// "hull H inside C read R hull S count T" (seconds).
//   hull_yardstick FILE

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "hull_yardstick.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Every number of the text in order, pairs making the points; empty when a
// field is not a number.
std::vector<bestcircle::TRealPoint> ParsePoints(const std::string& text, bool& ok) {
  std::vector<bestcircle::TRealPoint> points;
  const char* at = text.data();
  const char* const end = at + text.size();
  double pair[2];
  int filled = 0;
  ok = true;
  for (;;) {
    while (at < end && IsBlank(*at)) ++at;
    if (at == end) break;
    const auto [next, error] = std::from_chars(at, end, pair[filled]);
    if (error != std::errc()) {
      ok = false;
      return {};
    }
    at = next;
    if (++filled == 2) {
      points.push_back({pair[0], pair[1]});
      filled = 0;
    }
  }
  ok = filled == 0;
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hull_yardstick FILE\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 2;
  }
  std::string text;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    text.append(buffer, got);
  }
  std::fclose(in);
  bool ok = false;
  const auto points = ParsePoints(text, ok);
  if (!ok) {
    std::fprintf(stderr, "%s: not a list of points\n", argv[1]);
    return 2;
  }
  const double read_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto times = bestcircle::bench::RunYardstick(points);
  std::printf("hull %zu inside %lld read %.3f hull %.3f count %.3f\n", times.hull_size,
              static_cast<long long>(times.inside), read_seconds, times.hull_seconds,
              times.count_seconds);
  return 0;
}
