#pragma once

// The cell walk of StripGrid, kept apart from its interface.

#include <algorithm>
#include <cmath>

#include "fast/strip_grid.h"

namespace bestcircle::fast {

// Walks the grid along the line's main axis. In each column (or row) the
// strip spans the line's offsets at the two ends of the column, widened by
// half_width / cos of the line's angle, plus a slack above the rounding of
// these few operations, so every cell a point of the strip falls in is seen.
template <class VisitCell>
void StripGrid::ForEachCellNearLine(const TRealPoint& p, const TRealPoint& r, double half_width,
                                    VisitCell&& visit) const {
  const double dx = r.X - p.X, dy = r.Y - p.Y;
  const bool along_x = std::fabs(dx) >= std::fabs(dy);
  // Main axis u, cross axis v.
  const double pu = along_x ? p.X : p.Y, pv = along_x ? p.Y : p.X;
  const double du = along_x ? dx : dy, dv = along_x ? dy : dx;
  const double slope = dv / du;
  const double thick = half_width * std::sqrt(1 + slope * slope) * (1 + 0x1p-30);
  const std::size_t n_main = along_x ? nx_ : ny_;
  const double lo_main = along_x ? lox_ : loy_, h_main = along_x ? hx_ : hy_;
  const double h_cross = along_x ? hy_ : hx_;
  for (std::size_t c = 0; c < n_main; ++c) {
    const double u0 = lo_main + static_cast<double>(c) * h_main;
    const double u1 = u0 + h_main;
    const double v0 = pv + (u0 - pu) * slope, v1 = pv + (u1 - pu) * slope;
    // v0 and v1 are a few roundings (each below 2^-52 of these magnitudes,
    // the slope being at most 1) from the line's exact offsets.
    const double slack = 0x1p-48 * (std::fabs(pv) + std::fabs(pu) + std::fabs(u0) + std::fabs(u1) +
                                    std::fabs(v0) + std::fabs(v1)) +
                         0x1p-40 * (h_cross + h_main);
    const double vlo = std::min(v0, v1) - thick - slack;
    const double vhi = std::max(v0, v1) + thick + slack;
    const std::size_t first = along_x ? Row(vlo) : Column(vlo);
    const std::size_t last = along_x ? Row(vhi) : Column(vhi);
    for (std::size_t cross = first; cross <= last; ++cross) {
      visit(along_x ? cross * nx_ + c : c * nx_ + cross);
    }
  }
}

}  // namespace bestcircle::fast
