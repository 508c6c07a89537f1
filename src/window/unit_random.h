#pragma once

#include <cstdint>
#include <random>

namespace bestcircle::window {

// Uniform pseudo-random numbers in [0, 1).
class UnitRandom {
 public:
  // Seeds from the high-resolution clock.
  void SeedFromClock();
  double Next();

 private:
  std::mt19937_64 engine_;
};

}  // namespace bestcircle::window
