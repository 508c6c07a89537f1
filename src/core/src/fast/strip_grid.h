#pragma once

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "bestcircle/point.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// A few dozen positions a cell: a walk along a line then touches few cells.
inline constexpr double kPositionsPerCell = 32;

// What a walk along a line through a grid of m positions costs, in positions
// visited: sqrt(m / kPositionsPerCell) columns, in each about two cells of the
// strip, some 11 sqrt(m) in all.
inline double StripWalkCost(std::size_t m) {
  return 2 * kPositionsPerCell * std::sqrt(static_cast<double>(m) / kPositionsPerCell);
}

// A uniform grid of the positions, for finding those near a line: the third
// corners of the thin triples of a pair.
class StripGrid {
 public:
  explicit StripGrid(const Positions& positions);
  // A grid of some of the positions only, given by their ids.
  StripGrid(const Positions& positions, const std::vector<std::int32_t>& subset);

  // The grid's columns, each a band of X, and their width (infinite for a
  // grid of one column). Two positions less than a quarter of the width
  // apart in X lie in the same column or in neighbouring ones.
  std::size_t Columns() const { return nx_; }
  double ColumnWidth() const;
  // Calls visit(q) for every position q in column c.
  template <class Visit>
  void ForEachInColumn(std::size_t c, Visit&& visit) const {
    for (std::size_t row = 0; row < ny_; ++row) {
      const std::size_t cell = row * nx_ + c;
      for (std::int32_t t = cell_start_[cell]; t < cell_start_[cell + 1]; ++t) {
        visit(cell_list_[static_cast<std::size_t>(t)]);
      }
    }
  }

  // Calls visit(q, x, y) for every position q, at (x, y), within half_width
  // of the line through p and r (p != r), and for some farther ones: callers
  // apply their own test.
  template <class Visit>
  void ForEachNearLine(const TRealPoint& p, const TRealPoint& r, double half_width,
                       Visit&& visit) const {
    ForEachCellNearLine(p, r, half_width, [&](std::size_t cell) {
      for (std::int32_t t = cell_start_[cell]; t < cell_start_[cell + 1]; ++t) {
        const std::int32_t q = cell_list_[static_cast<std::size_t>(t)];
        const TRealPoint& at = xy_[static_cast<std::size_t>(q)];
        visit(q, at.X, at.Y);
      }
    });
  }

 private:
  template <class VisitCell>
  void ForEachCellNearLine(const TRealPoint& p, const TRealPoint& r, double half_width,
                           VisitCell&& visit) const;

  // Builds the grid of `count` positions, the t-th with id `id(t)`; where
  // `increasing` (the ids grow with t), each cell's list comes out in order
  // without a sort.
  template <class Id>
  void Build(const Positions& positions, std::size_t count, Id&& id, bool increasing);
  std::size_t Column(double x) const;
  std::size_t Row(double y) const;

  double lox_ = 0, loy_ = 0, hx_ = 1, hy_ = 1;
  std::size_t nx_ = 1, ny_ = 1;
  std::span<const TRealPoint> xy_;
  FillLater<std::int32_t> cell_start_;
  FillLater<std::int32_t> cell_list_;
};

// A grid of every position, built the first time a pass asks for it: a
// pass that may need one for a few pairs, or for none, does not wait for it
// up front.
class LazyStripGrid {
 public:
  explicit LazyStripGrid(const Positions& positions) : positions_(positions) {}

  // On any thread; the first caller builds it, apart from the work it was
  // doing, and the others wait.
  const StripGrid& Get() const;

 private:
  const Positions& positions_;
  mutable std::once_flag once_;
  mutable std::optional<StripGrid> grid_;
};

}  // namespace bestcircle::fast

#include "fast/strip_grid_walk.h"
