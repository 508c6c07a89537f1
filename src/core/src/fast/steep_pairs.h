#pragma once

#include <cstdint>
#include <functional>

#include "fast/error_model.h"
#include "fast/ladder.h"
#include "fast/positions.h"
#include "fast/strip_grid.h"

namespace bestcircle::fast {

// Calls visit(first, second), each a position, once for every ordered pair
// of distinct positions that is steep (bisector amplification above
// kSteepAmplification) and whose corners the ladder allows at the margins of
// the pair's own amplification, for triples of up to this lambda. Calls come
// from several threads at once.
//
// A pair's levels grow with its amplification, and a position one level
// allows every wider one allows too. So the pairs that have a level for both
// corners have both at positions the widest level allows, which are few; the
// others are so steep that they are close in X, and are found among the
// positions at the set's close X where the window is below their bound, else
// among every position, column by column of the grid.
void ForEachSteepPair(const Positions& positions, const SetFacts& set, const Ladder& ladder,
                      const StripGrid& grid, double lambda,
                      const std::function<void(std::int32_t first, std::int32_t second)>& visit);

}  // namespace bestcircle::fast
