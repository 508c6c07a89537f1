#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/point.h"

namespace bestcircle::cli {

// The result as one JSON object on one line, for scripts:
// {"i": 0, "j": 1, "k": 2, "inside": 0, "center": [2, 1.5], "radius": 2.5,
//  "corners": [[0, 0], [4, 0], [0, 3]]}, each number in its shortest text that
// reads back as the same double; or {"result": null, "reason": "..."}. With
// labels, "labels" holds what the window's labels show. `points` are the
// points as read, in input order.
std::string JsonResult(const std::vector<TRealPoint>& points, const std::optional<BestCircle>& best,
                       bool labels);

}  // namespace bestcircle::cli
