#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fast/positions.h"

// The other positions as one corner a sees them, where they all lie within an
// open cone from it narrower than a half-turn: a is then a vertex of the hull,
// and every other position is left or right of the line from a to any one of
// them. Inverted about a, the circles through a become lines, and a circle
// through a holds every other position exactly when its line has all their
// images on its far side. So the circle through a, j and the edge partner of
// j's image on the near side of the images' hull, among the positions left of
// the line from a to j, holds every one of those; the same on the right.
// These are the star of a in the farthest-point Delaunay triangulation, and
// the best witnesses against every other circle through a and j. They are
// found in double precision: only how many pairs they settle depends on them,
// never a result.
namespace bestcircle::fast {

struct CornerStar {
  std::vector<std::int32_t> ids;  // the other positions, counter-clockwise
  std::vector<double> angle;      // of each, from the first, in [0, width]
  // Per entry, a witness left and one right of the line from a to it: the
  // positions whose circle with a and it is widest on that side; -1 if none.
  // These settle the circles near that one.
  std::vector<std::int32_t> left, right;
  // And the hull vertices farthest from that line on each side, which settle
  // the circles far larger than the set, nearly the line itself.
  std::vector<std::int32_t> far_left, far_right;

  // The entries whose angle lies in [lo, hi]: [first, last).
  std::pair<std::size_t, std::size_t> Between(double lo, double hi) const;
};

// A cheap first look, with the far-out positions first: false once two of
// them show that a lies between others.
bool MayBeVertex(const Positions& positions, std::int32_t a);

// Empty when the positions do not fit a cone narrower than a half-turn by
// kNarrowerBy, as far as their computed angles tell.
// `hull` is the positions' hull chain, counter-clockwise.
std::optional<CornerStar> StarAround(const Positions& positions, std::int32_t a, double span,
                                     const std::vector<std::int32_t>& hull);

// The computed angles are within 2^-48 of the exact ones.
inline constexpr double kNarrowerBy = 0x1p-40;

}  // namespace bestcircle::fast
