#pragma once

#include <array>
#include <vector>

#include "bestcircle/point.h"
#include "fast/error_model.h"

// The circles through two fixed points a and j form a pencil: their centres
// c(t) = a + g / 2 + t rot(g), g = j - a, one for each real t. The power of a
// point w with respect to the circle of t, |w - c(t)|^2 - R(t)^2, is linear in
// t: alpha(w) - 2 t cross(g, w - a), alpha(w) = |w - a|^2 - <w - a, g>. It
// falls with t for a point left of the line from a to j and grows for one on
// its right. So one point on each side can rule out every circle of the
// pencil at once: wherever t is, one of the two lies certainly outside.
namespace bestcircle::fast {

class PencilCover {
 public:
  // For triples (a, j, k), in this order, whose lambda is at most `lambda`:
  // their third corners lie outside the thin windows of the corner's star.
  PencilCover(const SetFacts& set, double lambda);

  // Whether no triple (a, j, k) of the class, whatever k, has all of `left`
  // and `right` (points on each side of the line from a to j, none of them a
  // corner unless it is k itself; null for none) counted inside its circle.
  // False means "not decided". Needs a.X != j.X: the centre's X then comes
  // from the first pair's bisector, with its amplification.
  using Witnesses = std::array<const TRealPoint*, 2>;
  bool RulesOut(const TRealPoint& a, const TRealPoint& j, const Witnesses& left,
                const Witnesses& right) const;

 private:
  // The least power a point certainly outside has, for triples of the class
  // whose first pair has an amplification up to 2^a and whose radius is up
  // to 2^r S: sigma (2 R + sigma), sigma the third corner's margin.
  double PowerOutside(double amplification, double radius) const;

  static constexpr int kLeastRadiusExponent = -80;
  static constexpr int kLargestAmplificationExponent = 40;

  SetFacts set_;
  double lambda_;
  double widest_radius_;  // R* <= lambda* S for every triple of the class
  int radius_exponents_;
  // By amplification exponent, then radius exponent from kLeastRadiusExponent.
  std::vector<double> power_;
};

}  // namespace bestcircle::fast
