#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fast/positions.h"
#include "fast/uninitialized.h"

// The other positions as one first corner a sees them, by angle, with a few
// witnesses for each: positions that lie outside most circles through a and
// it. Inverted about a, the circles through a become lines, and a circle
// through a holds a set of positions exactly when its line has all their
// images on its far side. Where every position lies within an open cone from
// a narrower than a half-turn (a is a hull vertex), the positions left of the
// line from a to an entry are the entries after it, and the circle through a,
// the entry and the edge partner of the entry's image on the near side of
// their images' hull holds every one of them: the best witness there, and an
// edge of the farthest-point Delaunay triangulation. The same on the right.
// Everything here is found in double precision: only how many pairs the
// witnesses settle depends on it, never a result.
namespace bestcircle::fast {

struct CornerStar {
  // An entry's witnesses are its neighbours on the near chain, one on each
  // side of its line.
  static constexpr std::size_t kWitnesses = 2;

  // Filled by parallel loops: a star of every position holds tens of bytes
  // a position, which zeroing first on one thread would cost as much again.
  FillLater<std::int32_t> ids;  // the other positions, counter-clockwise
  FillLater<double> angle;      // of each, from the first, in [0, 2 pi)
  // Per entry, its witnesses; -1 where there is none.
  FillLater<std::array<std::int32_t, kWitnesses>> witnesses;
  // Whether every entry lies within a half-turn less kNarrowerBy of the first.
  bool cone = false;

  // Calls each(s) for every entry s, other than r itself, whose angle from
  // entry r is within `half_width` (below a quarter-turn) of 0 or of a
  // half-turn, but not within kSurelyThin of it: with the first corner at
  // the star's centre, those triples have no circle.
  template <class Each>
  void ForEachNearLine(std::size_t r, double half_width, Each&& each) const;

 private:
  // The entries whose angle lies in [lo, hi]: [first, last).
  std::pair<std::size_t, std::size_t> Between(double lo, double hi) const;
  // The same for an interval that holds entry r's angle: most windows about
  // an entry's own line hold a few entries beside it, found without a
  // search over the whole star.
  std::pair<std::size_t, std::size_t> Around(std::size_t r, double lo, double hi) const;
};

// Empty for fewer than two positions. With `among`, only those positions (a
// not among them) are entries.
std::optional<CornerStar> StarAround(const Positions& positions, std::int32_t a, double span,
                                     const std::vector<std::int32_t>* among = nullptr);

// The computed angles are within 2^-48 of the exact ones.
inline constexpr double kNarrowerBy = 0x1p-40;

// A triple whose angle at its first corner is within 2^-33 of 0 or of a
// half-turn has |sin| < 2^-33: then D^2 < 2^-64 |a|^2 |b|^2 (4 |a|^2 |b|^2
// sin^2), and the routine's D, within 2^-60 |a| |b| + 2^-52.5 |D| of it,
// still fails the thin test's 2^-62, so the triple has no circle. Two
// computed angles that differ by less than this differ by less than 2^-33.
inline constexpr double kSurelyThin = 0x1p-33 - 0x1p-45;

// Whether the angle at a between pj and pk is, in double precision, surely
// within 2^-33 of 0 or of a half-turn: the products are within 2^-50 |g| |w|
// of their exact values.
inline bool SurelyThin(const TRealPoint& a, const TRealPoint& pj, const TRealPoint& pk) {
  const double gx = pj.X - a.X, gy = pj.Y - a.Y, wx = pk.X - a.X, wy = pk.Y - a.Y;
  return std::fabs(gx * wy - gy * wx) <=
         0x1p-34 * std::sqrt((gx * gx + gy * gy) * (wx * wx + wy * wy));
}

// Whether the angle at a between pj and pk is within the half-width whose
// sine is given of 0 or of a half-turn, or nearly: it admits every position
// the star's windows of that half-width would.
inline bool InWindow(const TRealPoint& a, const TRealPoint& pj, const TRealPoint& pk, double sine) {
  const double gx = pj.X - a.X, gy = pj.Y - a.Y, wx = pk.X - a.X, wy = pk.Y - a.Y;
  const double room =
      (sine * (1 + 0x1p-20) + 0x1p-36) * std::sqrt((gx * gx + gy * gy) * (wx * wx + wy * wy));
  return std::fabs(gx * wy - gy * wx) <= room;
}

template <class Each>
void CornerStar::ForEachNearLine(std::size_t r, double half_width, Each&& each) const {
  constexpr double kHalfTurn = 3.14159265358979323846, kTurn = 2 * kHalfTurn;
  const double at = angle[r];
  // The windows about the entry's line, a half-turn apart, wider than two
  // half-widths, so each entry within [0, 2 pi) is met once.
  for (int m = -2; m <= 2; ++m) {
    const double centre = at + m * kHalfTurn;
    const double lo = centre - half_width, hi = centre + half_width;
    if (hi < 0 || lo >= kTurn) continue;
    const double thin_lo = centre - kSurelyThin, thin_hi = centre + kSurelyThin;
    const auto [first, last] = m == 0 ? Around(r, lo, hi) : Between(lo, hi);
    const auto [thin_first, thin_last] =
        m == 0 ? Around(r, thin_lo, thin_hi) : Between(thin_lo, thin_hi);
    for (std::size_t s = first; s < thin_first; ++s) {
      if (s != r) each(s);
    }
    for (std::size_t s = thin_last; s < last; ++s) {
      if (s != r) each(s);
    }
  }
}

}  // namespace bestcircle::fast
