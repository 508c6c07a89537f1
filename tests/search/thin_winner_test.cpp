// Sets whose winner is a thin triple: three nearly collinear points (the
// angle at the first is about 10^-8), whose huge circle holds every other
// point, three rows of them just above the line beyond its ends among them.
// Its corners lie on the hull, so the tame pass tries it among a pair's
// unshapely third corners, and the thin pass along the pair's line, from a fan
// of the first corner's lines or, in the framed set with many points, from
// walks along each pair's line; either alone finds it.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bestcircle/best_circle.h"
#include "point_families.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

std::vector<TRealPoint> ThinWinnerSet() {
  std::mt19937_64 rng(7);
  const double c = std::cos(0.1), s = std::sin(0.1);
  const auto put = [&](double u, double v) { return TRealPoint{u * c - v * s, u * s + v * c}; };
  std::vector<TRealPoint> points{put(0, 0), put(50, 0), put(100, 1e-6)};
  for (int row = 1; row <= 3; ++row) {
    points.push_back(put(-1 - row, 1e-3 * row));
    points.push_back(put(101 + row, 1e-3 * row));
  }
  while (points.size() < 60) {
    points.push_back(put(-1 + families::Unit(rng) * 102, 1 + families::Unit(rng) * 99));
  }
  return points;
}

// The reference's winner is the thin triple holding every other point (the
// fixture still shows what it is for), and the fast search finds the same.
void ExpectThinWinnerFound(const std::vector<TRealPoint>& points) {
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(reference->i, 0);
  EXPECT_EQ(reference->j, 1);
  EXPECT_EQ(reference->k, 2);
  EXPECT_EQ(reference->count, static_cast<std::int32_t>(points.size()) - 3);
  const auto difference = testing_support::Difference(FindBestCircle(points), reference);
  EXPECT_FALSE(difference) << *difference;
}

TEST(ThinWinnerTest, FoundByThePassAlongThePairsLine) {
  ExpectThinWinnerFound(ThinWinnerSet());
}

// The same shape a thirty-second the size, with the rows and two points above
// each side making three nested frames, and the other points kept well inside
// them: few positions then lie near the outermost layers, so with many
// points a first corner has so few second corners that its pairs are walked
// in the strip grid rather than looked up in a fan of their lines.
std::vector<TRealPoint> FramedThinWinnerSet(std::size_t size) {
  std::mt19937_64 rng(7);
  const double c = std::cos(0.1), s = std::sin(0.1);
  const auto put = [&](double u, double v) {
    return TRealPoint{(u * c - v * s) / 32, (u * s + v * c) / 32};
  };
  std::vector<TRealPoint> points{put(0, 0), put(50, 0), put(100, 1e-6)};
  for (int row = 1; row <= 3; ++row) {
    points.push_back(put(-1 - row, 3e-5 * row));
    points.push_back(put(101 + row, 3e-5 * row));
  }
  for (int frame = 1; frame <= 3; ++frame) {
    points.push_back(put(-5 + frame, 101 - frame));
    points.push_back(put(105 - frame, 101 - frame));
  }
  while (points.size() < size) {
    points.push_back(put(5 + families::Unit(rng) * 90, 5 + families::Unit(rng) * 90));
  }
  return points;
}

TEST(ThinWinnerTest, FramedSetMatchesTheReference) {
  ExpectThinWinnerFound(FramedThinWinnerSet(60));
}

// With many more points inside the frame the same triple still holds every
// other point and comes first: the reference is too slow here, but the
// answer is known.
TEST(ThinWinnerTest, FramedSetWithManyPoints) {
  const auto points = FramedThinWinnerSet(100000);
  const auto circle = CircleThrough(points[0], points[1], points[2]);
  ASSERT_TRUE(circle.has_value());
  const BestCircle expected{0, 1, 2, static_cast<std::int32_t>(points.size()) - 3, *circle};
  const auto difference = testing_support::Difference(FindBestCircle(points), expected);
  EXPECT_FALSE(difference) << *difference;
}

// A thin winner whose first corner is buried: three chains of points pass
// just below it, 2, 4 and 6 10^-6 beyond the line its circle follows there,
// and that circle still holds them, as its stored radius (some 7 10^10, the
// angle at the first corner about 3.5 10^-10) rounds up by 7.6 10^-6. At the
// margins of a tame triple the corner lies too deep to be one; only the thin
// pass, whose triples' radii may round by more, tries it.
TEST(ThinWinnerTest, BuriedFirstCornerIsTriedByTheThinPass) {
  std::mt19937_64 rng(5);
  const double c = std::cos(0.1), s = std::sin(0.1);
  const auto put = [&](double u, double v) { return TRealPoint{u * c - v * s, u * s + v * c}; };
  std::vector<TRealPoint> points{put(0, 0), put(50, 0), put(100, 3.545204e-8)};
  for (int chain = 1; chain <= 3; ++chain) {
    points.push_back(put(-10 - chain, -2e-6 * chain));
    points.push_back(put(10 + chain, -2e-6 * chain));
  }
  while (points.size() < 70) {
    points.push_back(put(-20 + families::Unit(rng) * 140, 1 + families::Unit(rng) * 99));
  }
  ExpectThinWinnerFound(points);
}

}  // namespace
}  // namespace bestcircle
