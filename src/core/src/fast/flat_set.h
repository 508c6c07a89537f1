#pragma once

#include "fast/error_model.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// Whether the positions, three or more, lie exactly on one line while every
// triple's D is computed exactly. Then every D is exactly zero, below the
// degeneracy threshold, and no triple has a circle: the search has nothing to
// find. Costs one pass over the positions.
bool NoTripleHasACircle(const Positions& positions, const SetFacts& set);

}  // namespace bestcircle::fast
