#pragma once

#include <array>
#include <cstdint>
#include <numbers>
#include <vector>

#include "fast/hull_chain.h"
#include "fast/pencil_cover.h"
#include "fast/positions.h"
#include "fast/search_step.h"

// Witnesses from the hull for the pencil of circles through a pair: a circle
// through the pair that holds every other point holds every hull vertex, and
// the vertices farthest out on either side of the pair's line bound where its
// centre can lie.
namespace bestcircle::fast {

// The hull vertices farthest in these directions, the line from the first
// corner to the second turned by each, serve a pair's circles much larger
// than the set: either side of the line, and behind the first corner.
inline constexpr std::array<double, 5> kFarTurns{std::numbers::pi / 2, -std::numbers::pi / 2,
                                                 std::numbers::pi, 3 * std::numbers::pi / 4,
                                                 -3 * std::numbers::pi / 4};

// The hull vertices, left and right of the line from a to j, with the most
// power with respect to the circle of the pencil at t: those farthest from
// its centre. In double precision: only which witnesses are tried depends on
// it.
std::array<std::int32_t, 2> MostOutside(const ChainBoxes& hull, const TRealPoint& a,
                                        const TRealPoint& j, double t);

// A convex chain of positions, with what finds its vertices farthest out:
// the hull, or one about the outer positions. Only speed depends on which.
class HullWitnesses {
 public:
  HullWitnesses(const Positions& positions, std::vector<std::int32_t> chain);
  // The boxes keep a reference to the hull.
  HullWitnesses(const HullWitnesses&) = delete;
  HullWitnesses& operator=(const HullWitnesses&) = delete;

  // Adds to `pair` (from a to j) the hull vertices farthest out in the far
  // turns, then, while the cover leaves some circle of the pencil open, the
  // vertices most outside it, and judges the pair with them.
  PencilCover::Verdict Judge(const PencilCover& cover, PencilCover::Pair& pair, std::int32_t qa,
                             std::int32_t qj) const;

 private:
  // Rounds of vertices most outside an open circle.
  static constexpr int kRounds = 3;
  static_assert(kFarTurns.size() + 2 * kRounds <= PencilCover::Pair::kMost);

  const Positions& positions_;
  std::vector<std::int32_t> hull_;
  ChainBoxes boxes_;
  ChainExtremes extremes_;
};

// The half-width of the angle about the line from a to j (and from a away
// from j) within which, as seen from a, every third corner k lies whose
// circle the verdict leaves open: its radius R is at least verdict.from, and
// |j - k| = 2 R sin of the angle at a is at most S. 2 where that is no bound.
double OpenHalfWidth(const SetFacts& set, const PencilCover::Verdict& verdict);
// Its sine, for InWindow; 1 where it is no bound.
double OpenWindowSine(const SetFacts& set, const PencilCover::Verdict& verdict);

// Evaluates the triples (i, j, w) of the pair's witnesses w, each the first
// index of its position after j: a witness rules out every circle of the
// pencil but its own.
void EvaluateWitnesses(const Search& search, const PencilCover::Pair& pair, std::int32_t i,
                       std::int32_t j);

}  // namespace bestcircle::fast
