#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "fast_search_positions.h"

namespace bestcircle::fast {

// Evaluates, exactly, every index triple whose three corners sit at positions
// marked in `corner_allowed` and that is the lexicographically first index
// triple of its ordered position triple (all others share its circle and
// count and lose the tie). Returns the best of them: the largest count, then
// the lexicographically first triple. Runs in parallel; the result does not
// depend on the schedule.
std::optional<BestCircle> SearchTriples(std::span<const TRealPoint> points,
                                        const Positions& positions,
                                        const std::vector<char>& corner_allowed);

}  // namespace bestcircle::fast
