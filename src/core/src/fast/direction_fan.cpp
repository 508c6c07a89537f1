#include "fast/direction_fan.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "fast/stop_check.h"

namespace bestcircle::fast {
namespace {

// Four to eight buckets a line keep the bisections short; 64 to 128 fine
// marks a line leave nearly all of them clear, so that most points learn in
// one look, and without a mispredicted branch, that no line passes near them.
constexpr std::size_t kMaxBuckets = std::size_t{1} << 23;
constexpr std::size_t kMaxFineWords = std::size_t{1} << 20;
constexpr std::size_t kComparisonsPerStopCheck = std::size_t{1} << 16;

}  // namespace

DirectionFan::DirectionFan(const std::vector<double>& xs, const std::vector<double>& ys,
                           const std::vector<std::int32_t>& tags) {
  const std::size_t n = tags.size();
  std::vector<double> angle(n);
  for (std::size_t e = 0; e < n; ++e) angle[e] = PseudoAngle(xs[e], ys[e]);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A fan of a million lines takes a few tenths of a second to sort, within
  // which a stop of the search must be seen.
  const std::stop_token* const stop = CurrentStop();
  std::size_t compared = 0;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (++compared % kComparisonsPerStopCheck == 0) ThrowIfStopped(stop);
    return angle[a] < angle[b] || (angle[a] == angle[b] && tags[a] < tags[b]);
  });
  angle_.resize(n);
  tag_.resize(n);
  for (std::size_t e = 0; e < n; ++e) {
    angle_[e] = angle[order[e]];
    tag_[e] = tags[order[e]];
  }

  fine_.assign(std::min(kMaxFineWords, std::bit_ceil(n + 1)), 0);
  fine_scale_ = static_cast<double>(fine_.size() * 64) / 2;
  for (const double a : angle_) {
    const std::size_t f = Bucket(a, fine_scale_, fine_.size() * 64);
    fine_[f / 64] |= std::uint64_t{1} << (f % 64);
  }

  const std::size_t buckets = std::min(kMaxBuckets, std::bit_ceil(4 * n + 1));
  bucket_scale_ = static_cast<double>(buckets) / 2;
  bucket_start_.assign(buckets + 1, static_cast<std::int32_t>(n));
  // bucket_start_[b] is the first line whose bucket is b or later.
  std::size_t e = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    while (e < n && Bucket(angle_[e]) < b) ++e;
    bucket_start_[b] = static_cast<std::int32_t>(e);
  }
}

}  // namespace bestcircle::fast
