#include "unit_random.h"

#include <chrono>

namespace bestcircle::window {

void UnitRandom::SeedFromClock() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  engine_.seed(static_cast<std::uint64_t>(ticks));
}

double UnitRandom::Next() {
  // The top 53 bits scaled by 2^-53: every value is a multiple of 2^-53 below 1,
  // so 1 itself can never come out, whatever the rounding.
  constexpr double kScale = 0x1.0p-53;
  return static_cast<double>(engine_() >> 11) * kScale;
}

}  // namespace bestcircle::window
