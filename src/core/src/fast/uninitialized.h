#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace bestcircle::fast {

// An allocator whose vectors leave new elements of trivial types
// uninitialized when sized: a vector of 10^7 elements is then not zeroed on
// one thread before the parallel loop that fills it, and its pages are first
// touched by the threads that fill them.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <class U>
  explicit DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    std::construct_at(p, std::forward<Args>(args)...);
  }
};

// A vector whose resize does not zero its new elements.
template <class T>
using FillLater = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace bestcircle::fast
