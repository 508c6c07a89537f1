#include "fast/sorted_values.h"

namespace bestcircle::fast::buckets {
namespace {

// Below this many levels of buckets the values are as good as equal, and
// the workers sort what is left.
constexpr int kDeepest = 3;

// A bucket with this many times its share is dealt again.
constexpr std::size_t kCrowded = 16 * kPerBucket;

// Sorts `values` in place, through buckets `depth` levels down.
void Sort(std::span<double> values, int depth) {
  const std::size_t n = values.size();
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  const std::size_t count = BucketCount(n);
  if (depth > kDeepest || !CanDeal(count, *least, *most)) {
    ParallelSort(values.begin(), values.end());
    return;
  }
  FillLater<double> dealt(n);
  const std::vector<std::size_t> start = Deal(
      n, *least, *most, count, [&](std::size_t t) { return values[t]; }, dealt);
  SortEach(dealt, start, depth);
  ParallelLoop(n, [&](std::size_t t) { values[t] = dealt[t]; });
}

}  // namespace

void SortEach(std::span<double> values, const std::vector<std::size_t>& start, int depth) {
  ParallelLoop(
      start.size() - 1,
      [&](std::size_t v) {
        const std::span<double> bucket = values.subspan(start[v], start[v + 1] - start[v]);
        if (bucket.size() <= kCrowded) {
          std::sort(bucket.begin(), bucket.end());
        } else {
          Sort(bucket, depth + 1);
        }
      },
      1);
}

}  // namespace bestcircle::fast::buckets
