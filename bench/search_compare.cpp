// The fast search side by side with the reference, in one run: the speed-up
// per family and size, and whether the results agree. (The fast search alone,
// on every family up to 10^6 points, is the family table's.)
//   search_compare [--quick]   (--quick skips the rows without a target)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_points.h"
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

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::printf("%-11s %8s %12s %12s %10s %8s  %s\n", "family", "n", "reference s", "fast s",
              "speed-up", "target", "result");
  const Row rows[] = {{Family::kUniform, 300, 1000}, {Family::kProposal, 300, 500},
                      {Family::kLattice, 200, 50},   {Family::kCocircular, 300, 50},
                      {Family::kUniform, 100, 0},    {Family::kProposal, 100, 0},
                      {Family::kLattice, 100, 0},    {Family::kCocircular, 100, 0}};
  bool all_met = true;
  for (const Row& row : rows) {
    if (quick && row.target == 0) continue;
    const auto points = bestcircle::bench::BenchPoints(row.family, row.n);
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
  return all_met ? 0 : 1;
}
