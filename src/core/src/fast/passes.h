#pragma once

#include <cstdint>
#include <vector>

#include "fast/axis_lines.h"
#include "fast/error_model.h"
#include "fast/ladder.h"
#include "fast/search_step.h"
#include "fast/strip_grid.h"

// The passes of the search, each in a file of its own; engine.cpp runs them
// in turn.
namespace bestcircle::fast {

// A first incumbent from far-out positions (seed_pass.cpp).
void SeedIncumbent(const Search& search);
// A better one, by trying every position in place of each corner.
void ClimbIncumbent(const Search& search);

// Every triple, but those that two corners on a ruled row or column rule out
// (exhaustive_pass.cpp).
void ExhaustivePass(const Search& search, const std::vector<std::int32_t>& all,
                    const AxisLines* lines = nullptr);

// The triples that could hold every other point, first corner by first
// corner (hull_corner_pass.cpp). True when the incumbent is then the result.
// The grid, if any, finds third corners near a pair's line. With
// `only_with_depths`, nothing is done unless the depths inside the hull,
// which rule out most first corners, are found; without, they are found too
// where the positions outnumber the hull's vertices by more than four.
// `hull`: the positions' hull vertices, where found already.
bool HullCornerPass(const Search& search, const SetFacts& set, const LazyStripGrid* grid,
                    bool only_with_depths, const std::vector<std::int32_t>* hull = nullptr);

// How many first corners the thin pass takes, as many as the tame pass or
// more: with every pair's thirds to read, their cost grows with the square.
std::size_t ThinFirstCornerCount(const SetFacts& set, const Ladder& ladder);

// The tame triples, at each pair's own margins (tame_pass.cpp).
void TamePass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid);

// The thin triples, from the strip along each pair's line or the fan of a
// first corner's lines, and the steep pairs among them (thin_pass.cpp).
void ThinPass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid);

}  // namespace bestcircle::fast
