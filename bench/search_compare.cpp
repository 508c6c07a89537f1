// The fast search side by side with the reference, in one run: the speed-up
// per family and size, and the growth of the fast search between sizes.
//   search_compare [--quick]   (--quick skips the sizes that take long)
//   search_compare --write uniform|proposal|lattice|cocircular N FILE
//                              (writes the benchmark's points, "x y" lines)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bestcircle/best_circle.h"
#include "point_families.h"
#include "search_expectations.h"

namespace {

using bestcircle::TRealPoint;
using bestcircle::families::Family;
using Clock = std::chrono::steady_clock;

template <class F>
double Seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Median wall time of the fast search over enough repetitions to fill about
// half a second (at least three).
double FastSeconds(const std::vector<TRealPoint>& points) {
  std::vector<double> times;
  double total = 0;
  while (times.size() < 3 || (total < 0.5 && times.size() < 200)) {
    const double t = Seconds([&] { (void)bestcircle::FindBestCircle(points); });
    times.push_back(t);
    total += t;
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Row {
  Family family;
  std::size_t n;
  double target;  // required speed-up, 0 when the row only reports a figure
};

std::vector<TRealPoint> Make(Family family, std::size_t n) {
  std::mt19937_64 rng(20260101 + n);
  return bestcircle::families::Generate(family, n, rng);
}

}  // namespace

int WritePoints(const char* family_name, const char* count, const char* path) {
  const Family families[] = {Family::kUniform, Family::kProposal, Family::kLattice,
                             Family::kCocircular};
  for (const Family family : families) {
    if (bestcircle::families::Name(family) != family_name) continue;
    const auto points = Make(family, std::strtoull(count, nullptr, 10));
    std::FILE* out = std::fopen(path, "w");
    if (!out) return 2;
    for (const auto& p : points) std::fprintf(out, "%.17g %.17g\n", p.X, p.Y);
    return std::fclose(out) == 0 ? 0 : 2;
  }
  return 2;
}

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {
    return WritePoints(argv[2], argv[3], argv[4]);
  }
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::printf("hardware threads: %u\n\n", std::thread::hardware_concurrency());
  std::printf("%-11s %8s %12s %12s %10s %8s  %s\n", "family", "n", "reference s", "fast s",
              "speed-up", "target", "result");
  const Row rows[] = {{Family::kUniform, 300, 1000}, {Family::kProposal, 300, 500},
                      {Family::kLattice, 200, 50},   {Family::kCocircular, 300, 50},
                      {Family::kUniform, 100, 0},    {Family::kProposal, 100, 0},
                      {Family::kLattice, 100, 0},    {Family::kCocircular, 100, 0}};
  bool all_met = true;
  for (const Row& row : rows) {
    if (quick && row.target == 0) continue;
    const auto points = Make(row.family, row.n);
    std::optional<bestcircle::BestCircle> reference;
    const double ref_s = Seconds([&] { reference = bestcircle::FindBestCircleReference(points); });
    const double fast_s = FastSeconds(points);
    const auto difference =
        bestcircle::testing_support::Difference(bestcircle::FindBestCircle(points), reference);
    const double ratio = ref_s / fast_s;
    const bool met = row.target == 0 || ratio >= row.target;
    all_met = all_met && met && !difference;
    char target[16] = "-";
    if (row.target > 0) std::snprintf(target, sizeof target, "%.0fx", row.target);
    std::printf("%-11s %8zu %12.4f %12.6f %9.0fx %8s  %s\n",
                std::string(bestcircle::families::Name(row.family)).c_str(), row.n, ref_s, fast_s,
                ratio, target,
                difference        ? "DIFFERS"
                : row.target == 0 ? "-"
                : met             ? "met"
                                  : "NOT met");
  }

  std::printf("\nfast search alone\n%-11s %8s %12s %10s\n", "family", "n", "fast s", "exponent");
  struct Growth {
    Family family;
    std::vector<std::size_t> sizes;
  };
  const std::vector<Growth> growth = {
      {Family::kUniform, quick ? std::vector<std::size_t>{1000, 10000, 100000}
                               : std::vector<std::size_t>{1000, 10000, 100000, 1000000}},
      {Family::kProposal, {1000, 10000}},
      {Family::kLattice, {1000, 10000}},
      {Family::kCocircular, {1000, 10000}}};
  std::printf("(uniform 10^5 to 10^6 target: exponent at most 1.2)\n");
  for (const auto& g : growth) {
    double previous = 0;
    std::size_t previous_n = 0;
    for (const std::size_t n : g.sizes) {
      const auto points = Make(g.family, n);
      const double s = FastSeconds(points);
      std::string exponent = "-";
      if (previous > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f",
                      std::log(s / previous) /
                          std::log(static_cast<double>(n) / static_cast<double>(previous_n)));
        exponent = text;
      }
      std::printf("%-11s %8zu %12.6f %10s\n",
                  std::string(bestcircle::families::Name(g.family)).c_str(), n, s,
                  exponent.c_str());
      previous = s;
      previous_n = n;
    }
  }
  return all_met ? 0 : 1;
}
