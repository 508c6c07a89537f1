#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bestcircle/best_circle.h"
#include "fast/axis_lines.h"
#include "fast/error_model.h"
#include "fast/incumbent.h"
#include "fast/passes.h"
#include "fast/positions.h"
#include "fast/screen.h"
#include "fast/search_step.h"
#include "fast/strip_grid.h"

namespace bestcircle::testing_support {

// A search of the points from an empty incumbent, for running one pass
// alone; its parts refer to each other, so it stays where it is built, and
// it is not const, as the passes raise its incumbent.
struct SearchAlone {
  explicit SearchAlone(const std::vector<TRealPoint>& points)
      : positions(fast::GroupPositions(std::span<const TRealPoint>(points))),
        incumbent(static_cast<std::int32_t>(points.size())),
        set(fast::StudySet(positions)),
        screen(positions, set, static_cast<std::int32_t>(points.size())),
        search{positions, screen, incumbent} {}
  SearchAlone(const SearchAlone&) = delete;
  SearchAlone& operator=(const SearchAlone&) = delete;

  const fast::Positions positions;
  fast::Incumbent incumbent;
  const fast::SetFacts set;
  const fast::Screen screen;
  const fast::Search search;
};

// The pass over first corners alone, as the engine runs it where the layers
// rule nothing out, but from an empty incumbent: empty where it leaves the
// set to the other passes, else the result it claims. With `strip`, third
// corners near a pair's line come from a strip grid, and with `depths` the
// depths inside the hull rule first corners out, as where the layers do rule
// some out.
inline std::optional<std::optional<BestCircle>> HullCornerPassAlone(
    const std::vector<TRealPoint>& points, bool strip = false, bool depths = false) {
  SearchAlone alone(points);
  std::optional<fast::LazyStripGrid> grid;
  if (strip) grid.emplace(alone.positions);
  if (!fast::HullCornerPass(alone.search, alone.set, grid ? &*grid : nullptr, depths)) {
    return std::nullopt;
  }
  return alone.incumbent.Result();
}

// The pass over every triple with the rows and columns ruled, alone, from an
// empty incumbent: the lines are ruled for a winner that leaves `beyond` of
// its other points out, as they would be with that winner as the incumbent.
inline std::optional<BestCircle> ExhaustivePassAlone(const std::vector<TRealPoint>& points,
                                                     std::int64_t beyond) {
  SearchAlone alone(points);
  const fast::AxisLines lines(alone.positions, alone.set, beyond);
  std::vector<std::int32_t> all(points.size());
  for (std::size_t t = 0; t < all.size(); ++t) all[t] = static_cast<std::int32_t>(t);
  fast::ExhaustivePass(alone.search, all, &lines);
  return alone.incumbent.Result();
}

}  // namespace bestcircle::testing_support
