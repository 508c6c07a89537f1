#pragma once

#include <cstdint>
#include <span>

#include "fast/error_model.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// From how far along a row every point on one side of a corner is outside
// the circle, or else the other corners share the row: for a row `gap` from
// the nearest position off it, a set of that span and centre errors up to
// `centre_error`, at the corner margin `margin`. Infinite where no such
// distance exists.
double RowReach(double span, double centre_error, double gap, double margin);

// Leaves out the positions well inside a row or a column of the set, for a
// ladder of margins: a circle through such a position leaves the line's
// points on one side of it outside, unless it is so large and so nearly along
// the line that its other two corners lie on the line too, where three
// corners share one Y (or X) and have no circle. `allowed[q]` holds one bit
// for each margin that allows position q (bit l for margins[l], allowed at a
// margin only if at every larger one); the rule clears bits, from the lowest
// up, of the positions it leaves out. Only positions allowed at one of the
// levels in `counted` are counted beyond a position, and only they are left
// out: fewer points than the line holds, which only rules out less.
void RuleOutRowInteriors(const Positions& positions, const SetFacts& set, std::int64_t beyond,
                         std::span<const double> margins, std::uint8_t counted,
                         std::span<std::uint8_t> allowed);

}  // namespace bestcircle::fast
