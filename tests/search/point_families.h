#pragma once

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "bestcircle/point.h"

// Point sets of the shapes the search has to get right: random, as the window
// proposes them, on a small lattice, exactly cocircular, and the numerically
// nasty ones. Deterministic for a given generator state.
namespace bestcircle::families {

enum class Family {
  kUniform,        // random doubles in [0, 1)^2
  kProposal,       // two significant digits, five decimals: many repeats and alignments
  kLattice,        // integers on a 10 x 10 grid
  kCocircular,     // lattice points of radius 5, scaled by 1..3, shifted
  kLargeOffset,    // coarse random points shifted by 10^9 and more
  kTinyTriangle,   // coordinates around 10^-5, where the determinant meets its threshold
  kHuge,           // coordinates from 10^150 to 10^160, where the arithmetic overflows
  kCollinear,      // on one line, with repeats
  kCoincident,     // a few positions repeated many times
  kNearCollinear,  // along one line with a tiny sideways scatter, and a few off it
};

std::string_view Name(Family family);

// A uniform double in [0, 1) with 53 random bits, independent of the library's
// distributions.
double Unit(std::mt19937_64& rng);

// The window's proposal for one coordinate: u rounded half up to two
// significant digits, then to five decimals.
double Proposal(double u);

std::vector<TRealPoint> Generate(Family family, std::size_t n, std::mt19937_64& rng);

}  // namespace bestcircle::families
