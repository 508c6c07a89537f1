#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <array>
#include <cstddef>
#include <limits>
#include <utility>

namespace bestcircle::fast {

// Where, among n points (n > 0), the one farthest out in each of eight
// directions lies: +X, then counter-clockwise by an eighth of a turn each
// (X + Y, Y, Y - X, -X, -X - Y, -Y, X - Y). Of two as far, the lower index,
// whatever order the parallel parts are joined in. `at(t)` gives point t's
// X and Y as a pair.
template <class At>
std::array<std::size_t, 8> MostExtreme(std::size_t n, At&& at) {
  struct Best {
    std::array<double, 8> value;
    std::array<std::size_t, 8> t;
  };
  const auto keep = [](Best& best, std::size_t d, double v, std::size_t t) {
    if (v > best.value[d] || (v == best.value[d] && t < best.t[d])) {
      best.value[d] = v;
      best.t[d] = t;
    }
  };
  Best none;
  none.value.fill(-std::numeric_limits<double>::infinity());
  none.t.fill(0);
  const Best found = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, n), none,
      [&](const tbb::blocked_range<std::size_t>& r, Best best) {
        for (std::size_t t = r.begin(); t != r.end(); ++t) {
          const auto [x, y] = at(t);
          const std::array<double, 8> along{x, x + y, y, y - x, -x, -x - y, -y, x - y};
          for (std::size_t d = 0; d < 8; ++d) keep(best, d, along[d], t);
        }
        return best;
      },
      [&](Best a, const Best& b) {
        for (std::size_t d = 0; d < 8; ++d) keep(a, d, b.value[d], b.t[d]);
        return a;
      });
  return found.t;
}

}  // namespace bestcircle::fast
