// Writes the benchmark's points of one family and size to a file, one "x y"
// line each, every coordinate in the shortest text that reads back to it (so
// metres come out as "500000.12", as people type them).
//   write_points FAMILY N FILE

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_points.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_points FAMILY N FILE\n");
    return 2;
  }
  const auto family = bestcircle::families::FamilyNamed(argv[1]);
  if (!family) {
    std::fprintf(stderr, "unknown family '%s'\n", argv[1]);
    return 2;
  }
  const auto points = bestcircle::bench::BenchPoints(*family, std::strtoull(argv[2], nullptr, 10));
  std::FILE* out = std::fopen(argv[3], "w");
  if (!out) return 2;
  std::string text;
  char number[64];
  for (const auto& p : points) {
    auto end = std::to_chars(number, number + sizeof number, p.X).ptr;
    text.append(number, end).push_back(' ');
    end = std::to_chars(number, number + sizeof number, p.Y).ptr;
    text.append(number, end).push_back('\n');
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written ? 0 : 2;
}
