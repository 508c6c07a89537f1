// A pair judged with witnesses from the hull: where the verdict leaves no
// circle of the pencil open, no third corner but a witness gives a triple
// that holds every other point; where it leaves some open, each such third
// corner is one the verdict may leave open, near the pair's line where the
// open circles are large. Checked against a count of every
// third corner of sampled pairs, for the circles of every lambda and for the
// tame ones.

#include "fast/hull_witnesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/corner_star.h"
#include "fast/count.h"
#include "fast/error_model.h"
#include "fast/hull_chain.h"
#include "fast/pencil_cover.h"
#include "fast/positions.h"
#include "fast/tame_thirds.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Family;

struct WitnessCase {
  const char* name;
  Family family;
  // Whether some open pair's large circles keep their third corners near
  // its line (where the circles the witnesses leave open are small, on a
  // jittered circle, they do not).
  bool near_line = true;
};

class HullWitnessesTest : public ::testing::TestWithParam<WitnessCase> {};

TEST_P(HullWitnessesTest, AJudgedPairLeavesOpenEveryTripleThatHoldsEveryPoint) {
  std::mt19937_64 rng(23);
  int covered = 0, open = 0, held = 0, narrow = 0;
  for (int round = 0; round < 4; ++round) {
    const std::vector<TRealPoint> points = families::Generate(GetParam().family, 150, rng);
    const Positions positions = GroupPositions(points);
    const SetFacts set = StudySet(positions);
    const std::vector<std::int32_t> hull = PositionsHull(positions);
    const HullWitnesses witnesses(positions, hull);
    const PencilCover any(set, AnyLambda()), tame(set, TameLambda());
    const auto n = static_cast<std::int32_t>(positions.point_count());
    const auto m = static_cast<std::int32_t>(positions.size());
    // Mostly hull vertices, whose pairs' circles can hold every point.
    const auto pick = [&] {
      return rng() % 4 != 0 ? hull[rng() % hull.size()]
                            : static_cast<std::int32_t>(rng() % static_cast<std::uint64_t>(m));
    };
    for (int t = 0; t < 100; ++t) {
      const std::int32_t q1 = pick(), q2 = pick();
      if (q1 == q2) continue;
      const TRealPoint &p1 = positions.xy[static_cast<std::size_t>(q1)],
                       &p2 = positions.xy[static_cast<std::size_t>(q2)];
      for (const PencilCover* cover : {&any, &tame}) {
        PencilCover::Pair pair(p1, p2);
        const PencilCover::Verdict verdict = witnesses.Judge(*cover, pair, q1, q2);
        ++(verdict.from == kInfinity ? covered : open);
        const auto listed = pair.Listed();
        for (std::int32_t q3 = 0; q3 < m; ++q3) {
          if (q3 == q1 || q3 == q2) continue;
          const TRealPoint& p3 = positions.xy[static_cast<std::size_t>(q3)];
          if (cover == &tame && !(LambdaBound(p1, p2, p3) <= TameLambda())) continue;
          const std::optional<Circle> circle = CircleThrough(p1, p2, p3);
          if (!circle || CountInsideAtLeast(positions, n, *circle, {p1, p2, p3}, n - 3) < n - 3) {
            continue;
          }
          ++held;
          if (std::find(listed.begin(), listed.end(), &p3) != listed.end()) continue;
          ASSERT_LT(verdict.from, kInfinity) << "a ruled-out pair's triple holds every point";
          EXPECT_TRUE(cover->MayBeOpen(verdict, p1, p2, p3)) << q1 << " " << q2 << " " << q3;
          const double window = OpenWindowSine(set, verdict);
          EXPECT_TRUE(window >= 1 || InWindow(p1, p2, p3, window)) << q1 << " " << q2 << " " << q3;
          narrow += window < 1;
        }
      }
    }
  }
  // The cases must show both verdicts and triples that hold every point.
  EXPECT_GT(covered, 50);
  EXPECT_GT(open, 10);
  EXPECT_GT(held, 10);
  if (GetParam().near_line) {
    EXPECT_GT(narrow, 0) << "no open pair's window is a bound";
  }
}

INSTANTIATE_TEST_SUITE_P(Families, HullWitnessesTest,
                         ::testing::Values(WitnessCase{"uniform", Family::kUniform},
                                           WitnessCase{"shifted", Family::kShifted},
                                           WitnessCase{"jittered_circle", Family::kCircleJitter1e8,
                                                       false},
                                           WitnessCase{"ellipse", Family::kEllipse},
                                           WitnessCase{"proposal", Family::kProposal, false}),
                         [](const ::testing::TestParamInfo<WitnessCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace bestcircle::fast
