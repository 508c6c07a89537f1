#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "fast/passes.h"
#include "fast/tame_thirds.h"
#include "fast/work_order.h"

namespace bestcircle::fast {
namespace {

// The margins of the first two corners of every tame triple: those of the
// largest bisector amplification of the set.
std::array<double, 2> TameCornerMargins(const SetFacts& set) {
  const double lambda = TameLambda();
  const double widest = RoundUp(set.span / set.min_x_gap);
  const CornerBounds any = BoundsFor(set, {Bisector::kFirstPair, lambda, widest});
  const CornerBounds any_second = BoundsFor(
      set, {Bisector::kSecondPair, lambda, std::min(widest, kTameSecondPairAmplification)});
  return {std::max(any.first, any_second.first), std::max(any.second, any_second.second)};
}

}  // namespace

// The tame triples: corners of each pair from the ladder at the pair's own
// margins.
void TamePass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid) {
  const std::array<double, 2> margins = TameCornerMargins(set);
  const auto firsts = FirstOccurrences(search.positions, ladder.Indices(margins[0]));
  const auto& seconds = ladder.Indices(margins[1]);
  const TameThirds thirds(search.positions, set, ladder, grid);
  ForEachPair(search.positions, firsts, seconds, search.incumbent,
              [&](std::int32_t i, std::int32_t j) {
                thirds.ForEach(i, j, [&](std::int32_t k, std::int32_t q, const TRealPoint& p3) {
                  search.Evaluate(i, j, k, q, p3);
                });
              });
}

}  // namespace bestcircle::fast
