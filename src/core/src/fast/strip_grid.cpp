#include "fast/strip_grid.h"

#include <algorithm>
#include <cmath>

namespace bestcircle::fast {
namespace {

// A few dozen positions a cell: a walk along a line then touches few cells,
// each read in sequence.
constexpr double kPositionsPerCell = 32;
constexpr std::size_t kMaxSide = 2048;

}  // namespace

StripGrid::StripGrid(const Positions& positions) {
  const std::size_t m = positions.size();
  if (m > 0) {
    lox_ = *std::min_element(positions.x.begin(), positions.x.end());
    loy_ = *std::min_element(positions.y.begin(), positions.y.end());
    const double hix = *std::max_element(positions.x.begin(), positions.x.end());
    const double hiy = *std::max_element(positions.y.begin(), positions.y.end());
    const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(m) / kPositionsPerCell));
    const std::size_t n = std::clamp<std::size_t>(side, 1, kMaxSide);
    nx_ = hix > lox_ ? n : 1;
    ny_ = hiy > loy_ ? n : 1;
    hx_ = hix > lox_ ? (hix - lox_) / static_cast<double>(nx_) : 1;
    hy_ = hiy > loy_ ? (hiy - loy_) / static_cast<double>(ny_) : 1;
    if (!std::isfinite(hx_) || !std::isfinite(hy_)) {
      // Spans beyond the double range: one cell holds everything.
      nx_ = ny_ = 1;
      hx_ = hy_ = 1;
    }
  }
  std::vector<std::size_t> cell_of(m);
  cell_start_.assign(nx_ * ny_ + 1, 0);
  for (std::size_t q = 0; q < m; ++q) {
    cell_of[q] = Row(positions.y[q]) * nx_ + Column(positions.x[q]);
    ++cell_start_[cell_of[q] + 1];
  }
  for (std::size_t c = 0; c < nx_ * ny_; ++c) cell_start_[c + 1] += cell_start_[c];
  cell_list_.resize(m);
  std::vector<std::int32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
  cell_x_.resize(m);
  cell_y_.resize(m);
  for (std::size_t q = 0; q < m; ++q) {
    const auto slot = static_cast<std::size_t>(fill[cell_of[q]]++);
    cell_list_[slot] = static_cast<std::int32_t>(q);
    cell_x_[slot] = positions.x[q];
    cell_y_[slot] = positions.y[q];
  }
}

std::size_t StripGrid::Column(double x) const {
  if (nx_ == 1) return 0;
  const double c = std::floor((x - lox_) / hx_);
  if (!(c > 0)) return 0;
  return std::min(nx_ - 1, static_cast<std::size_t>(std::min(c, 1e9)));
}

std::size_t StripGrid::Row(double y) const {
  if (ny_ == 1) return 0;
  const double r = std::floor((y - loy_) / hy_);
  if (!(r > 0)) return 0;
  return std::min(ny_ - 1, static_cast<std::size_t>(std::min(r, 1e9)));
}

}  // namespace bestcircle::fast
