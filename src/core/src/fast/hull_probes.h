#pragma once

#include <cstdint>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/count.h"
#include "fast/positions.h"

// A count that may leave no point out is decided by one point outside the
// circle, and any point outside it leaves a hull vertex outside too. Where
// the circle holds every witness of a nearly cocircular outline, the few
// vertices outside it lie next to its corners, which a count in the
// positions' order meets late; so those vertices are looked at first, then
// the rest of the hull. Only speed rests on the hull: a vertex is given only
// where the count itself would find it outside.
namespace bestcircle::fast {

class HullProbes {
 public:
  // `hull`: the positions' hull chain, counter-clockwise.
  HullProbes(const Positions& positions, const std::vector<std::int32_t>& hull);

  // A hull vertex, none of the corners' own position, that the count would
  // take for certainly outside the circle; -1 where there is none.
  std::int32_t Outside(const Circle& circle, const Corners& corners) const;

 private:
  // The vertices, their coordinates and their angles about `centre_`, in
  // order round the hull from the least angle.
  std::vector<std::int32_t> ids_;
  std::vector<TRealPoint> xy_;
  std::vector<double> angle_;
  TRealPoint centre_{0, 0};
};

}  // namespace bestcircle::fast
