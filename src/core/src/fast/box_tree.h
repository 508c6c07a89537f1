#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "fast/box.h"

// Boxes over runs of consecutive items of a sequence, halving down to single
// items: where neighbours in the sequence lie near each other, as along a
// hull, a query looks into few boxes.
namespace bestcircle::fast {

class BoxTree {
 public:
  explicit BoxTree(const std::vector<Box>& items) {
    while (leaves_ < items.size()) leaves_ *= 2;
    nodes_.resize(2 * leaves_);
    for (std::size_t t = 0; t < items.size(); ++t) nodes_[leaves_ + t] = items[t];
    for (std::size_t n = leaves_; n-- > 1;) {
      nodes_[n] = nodes_[2 * n];
      nodes_[n].Join(nodes_[2 * n + 1]);
    }
  }

  // Calls item(t) for each item t whose box, and every box that holds it,
  // `open` accepts; `open` is asked again for each box, so it may narrow as
  // the items are seen. An empty box holds nothing.
  template <class Open, class Item>
  void Visit(Open&& open, Item&& item) const {
    std::size_t stack[64];
    std::size_t depth = 0;
    stack[depth++] = 1;
    while (depth > 0) {
      const std::size_t n = stack[--depth];
      const Box& box = nodes_[n];
      if (!(box.lox <= box.hix) || !open(box)) continue;
      if (n >= leaves_) {
        item(n - leaves_);
        continue;
      }
      // The second child first, so that items come in their order.
      stack[depth++] = 2 * n + 1;
      stack[depth++] = 2 * n;
    }
  }

 private:
  std::size_t leaves_ = 1;  // a power of two at least the items' count
  std::vector<Box> nodes_;  // heap order: node n has children 2n and 2n + 1
};

}  // namespace bestcircle::fast
