#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// The best triple: the largest count, then the lexicographically first
// triple, exactly as the straightforward search finds it. Only the triples
// that could still win are evaluated, each exactly; engine.cpp lists why the
// others can be skipped. Runs in parallel; the result does not depend on the
// schedule.
std::optional<BestCircle> SearchTriples(const Positions& positions);

}  // namespace bestcircle::fast
