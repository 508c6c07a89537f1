#pragma once

#include <cstdint>
#include <span>

#include "bestcircle/point.h"
#include "fast/error_model.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// Decides cheaply, from a double-precision estimate of the circle and the
// error model, that a triple cannot reach `need` points: enough far-out
// positions lie certainly outside the circle the routine would compute. False
// means "not decided", never "it can win".
class Screen {
 public:
  Screen(const Positions& positions, const SetFacts& set, std::int32_t point_count)
      : positions_(positions), set_(set), point_count_(point_count) {}

  // `hints` are positions to try first (recent witnesses that ruled out a
  // circle nearby); any positions serve, each is counted once.
  bool CertainlyBelow(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3,
                      std::int32_t q1, std::int32_t q2, std::int32_t q3, std::int32_t need,
                      std::span<const std::int32_t> hints = {}) const;

 private:
  const Positions& positions_;
  SetFacts set_;
  std::int32_t point_count_;
};

}  // namespace bestcircle::fast
