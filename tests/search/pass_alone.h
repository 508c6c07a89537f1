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

// The pass over first corners alone, as the engine runs it where the layers
// rule nothing out, but from an empty incumbent: empty where it leaves the
// set to the other passes, else the result it claims. With `strip`, third
// corners near a pair's line come from a strip grid, and with `depths` the
// depths inside the hull rule first corners out, as where the layers do rule
// some out.
inline std::optional<std::optional<BestCircle>> HullCornerPassAlone(
    const std::vector<TRealPoint>& points, bool strip = false, bool depths = false) {
  const fast::Positions positions = fast::GroupPositions(std::span<const TRealPoint>(points));
  const auto n = static_cast<std::int32_t>(points.size());
  fast::Incumbent incumbent(n);
  const fast::SetFacts set = fast::StudySet(positions);
  const fast::Screen screen(positions, set, n);
  const fast::Search search{positions, screen, incumbent};
  std::optional<fast::StripGrid> grid;
  if (strip) grid.emplace(positions);
  if (!fast::HullCornerPass(search, set, grid ? &*grid : nullptr, depths)) return std::nullopt;
  return incumbent.Result();
}

// The pass over every triple with the rows and columns ruled, alone, from an
// empty incumbent: the lines are ruled for a winner that leaves `beyond` of
// its other points out, as they would be with that winner as the incumbent.
inline std::optional<BestCircle> ExhaustivePassAlone(const std::vector<TRealPoint>& points,
                                                     std::int64_t beyond) {
  const fast::Positions positions = fast::GroupPositions(std::span<const TRealPoint>(points));
  const auto n = static_cast<std::int32_t>(points.size());
  fast::Incumbent incumbent(n);
  const fast::SetFacts set = fast::StudySet(positions);
  const fast::Screen screen(positions, set, n);
  const fast::Search search{positions, screen, incumbent};
  const fast::AxisLines lines(positions, set, beyond);
  std::vector<std::int32_t> all(points.size());
  for (std::size_t t = 0; t < all.size(); ++t) all[t] = static_cast<std::int32_t>(t);
  fast::ExhaustivePass(search, all, &lines);
  return incumbent.Result();
}

}  // namespace bestcircle::testing_support
