#include "fast/strip_grid.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "fast/box.h"
#include "fast/parallel_loop.h"

namespace bestcircle::fast {
namespace {

constexpr std::size_t kMaxSide = 2048;

}  // namespace

StripGrid::StripGrid(const Positions& positions) {
  Build(
      positions, positions.size(), [](std::size_t t) { return t; }, true);
}

StripGrid::StripGrid(const Positions& positions, const std::vector<std::int32_t>& subset) {
  Build(
      positions, subset.size(), [&](std::size_t t) { return static_cast<std::size_t>(subset[t]); },
      std::is_sorted(subset.begin(), subset.end()));
}

template <class Id>
void StripGrid::Build(const Positions& positions, std::size_t m, Id&& id, bool increasing) {
  xy_ = positions.xy;
  if (m > 0) {
    Box box;
    for (std::size_t t = 0; t < m; ++t) box.Add(positions.xy[id(t)].X, positions.xy[id(t)].Y);
    lox_ = box.lox;
    loy_ = box.loy;
    const double hix = box.hix, hiy = box.hiy;
    const auto side =
        static_cast<std::size_t>(std::sqrt(static_cast<double>(m) / kPositionsPerCell));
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
  // Each cell's positions in increasing order: counted and placed block by
  // block of ids, each block from its own start in every cell, so that a
  // cell that holds most of a cluster costs no contention and no sort. The
  // counts take at most a word a position, beside the list itself.
  const std::size_t cells = nx_ * ny_;
  const auto cell_of = [&](std::size_t q) {
    return Row(positions.xy[q].Y) * nx_ + Column(positions.xy[q].X);
  };
  constexpr std::size_t kMostBlocks = 16;
  const std::size_t blocks = std::clamp<std::size_t>(m / cells, 1, kMostBlocks);
  const auto block_begin = [&](std::size_t b) { return m * b / blocks; };
  std::vector<std::int32_t> at(blocks * cells, 0);
  ParallelLoop(
      blocks,
      [&](std::size_t b) {
        std::int32_t* const counts = at.data() + b * cells;
        for (std::size_t t = block_begin(b); t < block_begin(b + 1); ++t) ++counts[cell_of(id(t))];
      },
      1);
  cell_start_.resize(cells + 1);
  std::int32_t placed = 0;
  for (std::size_t c = 0; c < cells; ++c) {
    cell_start_[c] = placed;
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::int32_t count = at[b * cells + c];
      at[b * cells + c] = placed;
      placed += count;
    }
  }
  cell_start_[cells] = placed;
  cell_list_.resize(m);
  ParallelLoop(
      blocks,
      [&](std::size_t b) {
        std::int32_t* const next = at.data() + b * cells;
        for (std::size_t t = block_begin(b); t < block_begin(b + 1); ++t) {
          const std::size_t q = id(t);
          cell_list_[static_cast<std::size_t>(next[cell_of(q)]++)] = static_cast<std::int32_t>(q);
        }
      },
      1);
  if (!increasing) {
    ParallelLoop(cells, [&](std::size_t c) {
      std::sort(cell_list_.begin() + cell_start_[c], cell_list_.begin() + cell_start_[c + 1]);
    });
  }
}

double StripGrid::ColumnWidth() const {
  return nx_ > 1 ? hx_ : std::numeric_limits<double>::infinity();
}

std::size_t StripGrid::Column(double x) const {
  if (nx_ == 1) return 0;
  // Truncation is the floor for positive values, and needs no library call.
  const double c = (x - lox_) / hx_;
  if (!(c >= 1)) return 0;
  return std::min(nx_ - 1, static_cast<std::size_t>(std::min(c, 1e9)));
}

std::size_t StripGrid::Row(double y) const {
  if (ny_ == 1) return 0;
  const double r = (y - loy_) / hy_;
  if (!(r >= 1)) return 0;
  return std::min(ny_ - 1, static_cast<std::size_t>(std::min(r, 1e9)));
}

const StripGrid& LazyStripGrid::Get() const {
  // Isolated, the building thread takes no other task of the pass while its
  // own workers run: such a task could ask for the grid again, on a thread
  // already inside call_once.
  std::call_once(once_, [&] { tbb::this_task_arena::isolate([&] { grid_.emplace(positions_); }); });
  return *grid_;
}

}  // namespace bestcircle::fast
