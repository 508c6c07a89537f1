#include "fast/hull_chain.h"

#include <tbb/parallel_sort.h>

namespace bestcircle::fast {

void SortPlaced(std::vector<Placed>& placed) {
  tbb::parallel_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.q < b.q;  // +0 and -0
  });
}

std::vector<std::int32_t> HullChain(const std::vector<Placed>& sorted) {
  std::vector<const Placed*> chain(2 * sorted.size() + 1);
  std::size_t h = 0;
  const auto turn = [](const Placed* a, const Placed* b, const Placed* c) {
    return (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
  };
  for (const Placed& p : sorted) {
    while (h >= 2 && !(turn(chain[h - 2], chain[h - 1], &p) > 0)) --h;
    chain[h++] = &p;
  }
  const std::size_t lower = h + 1;
  for (std::size_t t = sorted.size() - 1; t-- > 0;) {
    const Placed* p = &sorted[t];
    while (h >= lower && !(turn(chain[h - 2], chain[h - 1], p) > 0)) --h;
    chain[h++] = p;
  }
  const std::size_t size = h > 1 ? h - 1 : h;
  std::vector<std::int32_t> out(size);
  for (std::size_t e = 0; e < size; ++e) out[e] = chain[e]->q;
  return out;
}

}  // namespace bestcircle::fast
