#pragma once

#include <cstdint>

#include "bestcircle/point.h"
#include "fast_search_positions.h"

namespace bestcircle::fast {

// Decides, without the extended-precision circle, that a triple cannot reach
// `need` points: either its stored determinant is certainly below the
// threshold, or enough far-out points certainly lie outside its circle. False
// means "not decided", never "it can win".
bool CertainlyBelow(const Positions& positions, std::int32_t point_count, const TRealPoint& p1,
                    const TRealPoint& p2, const TRealPoint& p3, std::int32_t q1, std::int32_t q2,
                    std::int32_t q3, std::int32_t need);

// The same decision for all triples that share their first two corners, with
// the work that depends only on those two done once.
class PairScreen {
 public:
  PairScreen(const Positions& positions, std::int32_t point_count, const TRealPoint& p1,
             const TRealPoint& p2, std::int32_t q1, std::int32_t q2);

  bool CertainlyBelow(const TRealPoint& p3, std::int32_t q3, std::int32_t need) const;

 private:
  const Positions& positions_;
  std::int32_t point_count_;
  TRealPoint p1_, p2_;
  std::int32_t q1_, q2_;
  // Set when the first bisector formula applies (the corners differ in X).
  bool first_formula_;
  double m12_, d12_, s1_, s2_, s21_, y12_, dx_, a_, inv_2dx_, inv_adx_;
};

}  // namespace bestcircle::fast
