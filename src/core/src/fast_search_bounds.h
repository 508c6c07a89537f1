#pragma once

#include "bestcircle/point.h"
#include "fast_search_positions.h"

namespace bestcircle::fast {

// A-priori bounds, valid for every triple of the set that has a circle, on how
// far each corner can lie inside the computed circle: a corner p of a triple
// whose circle holds `need` points has, beyond the line through p normal to
// the direction from the centre, at most n - 1 - need points at a distance of
// `margin` or more. (Strictly inside means |x - c| < R (1 + 2^-61); with
// u = (p - c) / |p - c|, (x - p) . u <= |x - c| - |p - c| < R 2^-51 + the
// amount by which p lies inside the circle.)
class CornerMargins {
 public:
  // The bounds either hold for all triples, or only for those whose computed
  // radius is at most Wide(); every other triple is nearly collinear, with
  // |D*| below CollinearBound().
  enum class Tier { kAll, kModerateRadius };

  CornerMargins(const Positions& positions, Tier tier);

  // False when the set is too large in magnitude or too wide for useful
  // bounds; the margins are then infinite.
  bool usable() const { return usable_; }
  // The largest coordinate magnitude.
  double magnitude() const { return m_; }

  // The first corner is where the radius is measured from.
  double First() const { return first_; }
  // The second and third corners, given the first two.
  double Second(const TRealPoint& p1, const TRealPoint& p2) const;
  double Third(const TRealPoint& p1, const TRealPoint& p2) const;
  // The third corner's bound for the triples whose stored |D| is at least
  // Split(), which is at least the threshold and makes it much smaller.
  double ThirdAboveSplit(const TRealPoint& p1, const TRealPoint& p2) const;
  double Split() const { return split_; }
  // A bound on Second over all pairs.
  double AnySecond() const;
  // The determinant bound below which every triple with a computed radius
  // above the moderate tier's cap lies.
  double CollinearBound() const;

 private:
  bool usable_ = false;
  double m_ = 0;       // largest coordinate magnitude
  double span_ = 0;    // largest distance between two points, rounded up
  double gap_ = 0;     // smallest non-zero X difference, rounded down
  double r_star_ = 0;  // largest exact circumradius
  double e_dr_ = 0;    // relative determinant error, bounded with |D| >= 1e-10
  double e_n_ = 0;     // e_N / 1e-10
  double e_num_ = 0;   // bisector numerator error
  double r_max_ = 0;   // largest computed radius (of the tier)
  double wide_ = 0;    // the moderate tier's radius cap
  double first_ = 0;
  double horizontal_ = 0;  // |Yc - Yc*| when the first two corners share X
  double split_ = 0;       // a determinant level at least the threshold
  double e_dr_split_ = 0;  // e_dr_ and e_n_ with |D| >= split_ in place of 1e-10
  double e_n_split_ = 0;

  double ThirdFor(const TRealPoint& p1, const TRealPoint& p2, double e_n, double e_dr) const;
};

}  // namespace bestcircle::fast
