// The two sorts the grouping and the set's facts use: the radix sort keeps
// equal keys in their order and lands in place whatever the number of passes
// it skips; the bucket sort gives the values in order wherever they crowd.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fast/radix_sort.h"
#include "fast/sorted_values.h"

namespace bestcircle::fast {
namespace {

struct Item {
  std::uint32_t key;
  std::uint32_t order;  // where it started
};

struct RadixCase {
  const char* name;
  std::size_t size;
  std::uint32_t mask;  // the bits of the key that vary
};

class RadixSortTest : public ::testing::TestWithParam<RadixCase> {};

TEST_P(RadixSortTest, SortsStablyAndInPlace) {
  const RadixCase& c = GetParam();
  std::mt19937 rng(7);
  std::vector<Item> items(c.size);
  for (std::size_t t = 0; t < items.size(); ++t) {
    // Few distinct keys per digit, so that ties are many.
    items[t] = {0x5a000000u | (static_cast<std::uint32_t>(rng()) & c.mask),
                static_cast<std::uint32_t>(t)};
  }
  std::vector<Item> expected = items;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Item& a, const Item& b) { return a.key < b.key; });
  std::vector<Item> scratch(items.size());
  RadixSort(std::span<Item>(items), std::span<Item>(scratch),
            [](const Item& item) { return item.key; });
  for (std::size_t t = 0; t < items.size(); ++t) {
    ASSERT_EQ(items[t].key, expected[t].key) << t;
    ASSERT_EQ(items[t].order, expected[t].order) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RadixSortTest,
    ::testing::Values(RadixCase{"empty", 0, 0xffu}, RadixCase{"one", 1, 0xffu},
                      RadixCase{"all_equal", 50000, 0},
                      // One pass: the result ends in the scratch and is copied back.
                      RadixCase{"low_digit_only", 50000, 0x0fu},
                      RadixCase{"top_digit_only", 50000, 0x03000000u},
                      RadixCase{"two_digits_apart", 50000, 0x00ff00f0u},
                      // Many blocks, each a stretch of its own.
                      RadixCase{"every_digit", (std::size_t{1} << 20) + 37, 0xffffffffu},
                      RadixCase{"few_ties_small", 1000, 0x00030303u}),
    [](const ::testing::TestParamInfo<RadixCase>& param) { return std::string(param.param.name); });

struct ValuesCase {
  const char* name;
  std::vector<double> values;
};

class SortedValuesTest : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(SortedValuesTest, GivesTheValuesInOrder) {
  const std::vector<double>& values = GetParam().values;
  double lo = INFINITY, hi = -INFINITY;
  for (const double v : values) lo = std::min(lo, v), hi = std::max(hi, v);
  const FillLater<double> sorted =
      SortedValues(values.size(), lo, hi, [&](std::size_t t) { return values[t]; });
  std::vector<double> expected = values;
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(sorted.size(), expected.size());
  for (std::size_t t = 0; t < expected.size(); ++t) ASSERT_EQ(sorted[t], expected[t]) << t;
}

std::vector<double> Uniform(std::size_t n, double lo, double hi, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> at(lo, hi);
  std::vector<double> values(n);
  for (double& v : values) v = at(rng);
  return values;
}

// A tight cluster with a few far values: nearly all fall into one bucket,
// and then into one bucket of that one, and so on.
std::vector<double> ClusterWithOutliers(double width) {
  std::vector<double> values = Uniform(200000, 1, 1 + width, 3);
  values.push_back(-1e6);
  values.push_back(1e6);
  values.push_back(5e5);
  return values;
}

std::vector<double> Repeated(std::size_t n, std::vector<double> pattern) {
  std::vector<double> values;
  while (values.size() < n) values.push_back(pattern[values.size() % pattern.size()]);
  return values;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SortedValuesTest,
    ::testing::Values(ValuesCase{"few", {3, -1, 2}},
                      ValuesCase{"uniform", Uniform(300000, -5, 7, 1)},
                      ValuesCase{"cluster_with_outliers", ClusterWithOutliers(1e-3)},
                      // Below the rounding of the buckets' width: the last
                      // level sorts what is left on the workers.
                      ValuesCase{"cluster_narrower_than_rounding", ClusterWithOutliers(1e-13)},
                      ValuesCase{"two_values", Repeated(100000, {2.5, -7})},
                      ValuesCase{"all_equal", Repeated(100000, {4})},
                      // The width overflows: sorted without buckets.
                      ValuesCase{"widest_range", Repeated(100000, {-1e308, 1e308, 0, 3})},
                      ValuesCase{"subnormals", Repeated(100000, {4e-320, 0.0, 1e-310, 5e-324})}),
    [](const ::testing::TestParamInfo<ValuesCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace bestcircle::fast
