// Randomized comparison of the fast search, of the pass over first corners on
// its own where it claims a result, and of the pass over every triple on its
// own, with the reference for as long as asked; prints the first set that
// differs and fails. Not part of CI. With a family's name, only that family.
//   search_soak [seconds] [seed] [family]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bestcircle/best_circle.h"
#include "pass_alone.h"
#include "point_families.h"
#include "search_expectations.h"

int main(int argc, char** argv) {
  using namespace bestcircle;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::mt19937_64 rng(seed);
  std::vector<families::Family> all(families::AllFamilies().begin(), families::AllFamilies().end());
  if (argc > 3) {
    const auto family = families::FamilyNamed(argv[3]);
    if (!family) {
      std::fprintf(stderr, "no family named %s\n", argv[3]);
      return 2;
    }
    all = {*family};
  }
  const auto start = std::chrono::steady_clock::now();
  std::size_t sets = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    const auto family = all[rng() % all.size()];
    // Now and then a few hundred points, where the depth and hull shortcuts
    // carry most of the work.
    const std::size_t n = 3 + rng() % (rng() % 32 == 0 ? 250 : rng() % 4 == 0 ? 120 : 40);
    const auto points = families::Generate(family, n, rng);
    const auto reference = FindBestCircleReference(points);
    auto difference = testing_support::Difference(FindBestCircle(points), reference);
    // The pass over first corners on its own, where it claims a result: on
    // most sets in general position it settles, with or without the strip
    // and the depths.
    if (!difference && n >= 48) {
      const auto alone =
          testing_support::HullCornerPassAlone(points, rng() % 2 == 0, rng() % 2 == 0);
      if (alone) difference = testing_support::Difference(*alone, reference);
    }
    // The pass over every triple alone, with the rows and columns ruled for
    // the reference's winner.
    if (!difference && reference && n >= 48 && rng() % 4 == 0) {
      const auto beyond = static_cast<std::int64_t>(n) - 3 - reference->count;
      difference = testing_support::Difference(testing_support::ExhaustivePassAlone(points, beyond),
                                               reference);
    }
    ++sets;
    if (difference) {
      std::printf("set %zu (%s, n = %zu): %s\n%s", sets,
                  std::string(families::Name(family)).c_str(), n, difference->c_str(),
                  testing_support::Describe(points).c_str());
      return 1;
    }
  }
  std::printf("%zu sets agree\n", sets);
  return 0;
}
