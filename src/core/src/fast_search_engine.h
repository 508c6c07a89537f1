#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "fast_search_positions.h"

namespace bestcircle::fast {

// The best triple: the largest count, then the lexicographically first
// triple. Only lexicographically first index triples of their ordered position
// triples are evaluated (all others share circle and count and lose the tie),
// and of those only the ones whose corners are shallow enough to win; each is
// screened in double precision and, if still open, evaluated exactly. Runs in
// parallel; the result does not depend on the schedule.
std::optional<BestCircle> SearchTriples(std::span<const TRealPoint> points,
                                        const Positions& positions);

}  // namespace bestcircle::fast
