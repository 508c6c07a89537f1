#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "bestcircle/point.h"

// Point sets of the shapes the search has to get right: random, as the window
// proposes them, on a small lattice, exactly cocircular, the numerically nasty
// ones, the coordinates people type (pixels, metres, degrees) and the shapes
// with few convex layers. Deterministic for a given generator state, and
// cheap at any size from 3 to 10^7 points.
namespace bestcircle::families {

enum class Family {
  kUniform,          // random doubles in [0, 1)^2
  kProposal,         // two significant digits, five decimals: many repeats and alignments
  kLattice,          // integers on a 10 x 10 grid
  kCocircular,       // lattice points of radius 5, scaled by 1..3, shifted
  kLargeOffset,      // coarse random points shifted by 10^9 and more
  kTinyTriangle,     // coordinates around 10^-5, where the determinant meets its threshold
  kHuge,             // coordinates from 10^150 to 10^160, where the arithmetic overflows
  kCollinear,        // on one line, with repeats
  kCoincident,       // a few positions repeated many times
  kNearCollinear,    // along one line with a tiny sideways scatter, and a few off it
  kUniform1000,      // random doubles in [0, 1000)^2
  kPixels,           // integer pixels of a 1920 x 1080 image: 0..1919 x 0..1079
  kUtm,              // metres with two decimals: x in [4e5, 6e5), y in [5.5e6, 5.6e6)
  kLatLon,           // degrees with six decimals: 55.75 +- 0.1, 37.62 +- 0.1
  kShifted,          // [0, 1)^2 shifted by 10^9
  kScaled,           // [0, 1)^2 scaled by 10^-3
  kJitteredCircle,   // nearly convex position: on a circle, radius jittered by 1e-9 relative
  kClusterOutliers,  // a unit square of points and up to five points 100 away
  kParabola,         // on y = x^2, x in [-1, 1)
  kEllipse,          // on an ellipse with semi-axes 0.5 and 0.2
  kConcentric,       // on two concentric circles, radii 0.5 and 0.2, jittered by 1e-9 relative
  kOneLine,          // distinct integer points on one line, in random order
  kTwoLines,         // integer points on two parallel lines
  kGrid,             // the full integer grid of about sqrt(n) x sqrt(n), row by row
  kCocircularHull,   // the 108 integer points of radius 1105, and integer points inside
  kHairRows,         // two rows a binary hair apart, far out, on a fine grid; some with a third
  kRowsAndStrays,    // integer points on two rows and up to three points off them
  kSlopedLines,      // x with two decimals in [0, 1000), y = 3x/7 or 3x/7 + 5: two lines at a slope
  kUtmCluster,  // GPS fixes of one site: metres, two decimals, within 50 m; five wild ones km off
  kCircleJitter1e8,  // on a circle, radius jittered by 1e-8 relative
  kCircleJitter1e4,  // on a circle, radius jittered by 1e-4 relative
  kMetreArc,    // a quarter of a 2 km circle in metres with two decimals, radius jittered by 2 cm
  kKerbAndArc,  // a straight kerb of slope 3/7 in centimetres and a jittered half-circle over it
  kWideRows,    // integer points on two rows a few units apart and 2 000 000 long
  kSlopedRepeats,  // two short lines at a slope, x with one decimal in [0, 4): repeats; two strays
  kSlopedHair,     // two lines of slope 3/7 a binary hair apart, x on a binary grid
  kSlopedScatter,  // two lines of slope 3/7 with a sideways scatter near the thin triangles' limit
  kSlopedMetres,   // two lines of slope 3/7 in metres, x with two decimals in [4e5, 4.01e5)
};

// Every family, in declaration order.
std::span<const Family> AllFamilies();

std::string_view Name(Family family);

// The family with that name, if any.
std::optional<Family> FamilyNamed(std::string_view name);

// A uniform double in [0, 1) with 53 random bits, independent of the library's
// distributions.
double Unit(std::mt19937_64& rng);

// The window's proposal for one coordinate: u rounded half up to two
// significant digits, then to five decimals.
double Proposal(double u);

std::vector<TRealPoint> Generate(Family family, std::size_t n, std::mt19937_64& rng);

}  // namespace bestcircle::families
