#include "bestcircle/round_trip_number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

#include "bestcircle/number_text.h"

namespace bestcircle {
namespace {

// Room for a sign, 17 digits, a point and an exponent.
using Buffer = std::array<char, 32>;

bool ReadsBack(const std::string& text, double value) {
  const auto parsed = number_text::parse(text, ".");
  return parsed.ok() &&
         std::bit_cast<std::uint64_t>(parsed.value) == std::bit_cast<std::uint64_t>(value);
}

}  // namespace

std::string RoundTripText(double value) {
  Buffer buffer;
  const auto shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), shortest.ptr);
  // The parser reads into extended precision first; a shortest text that lies
  // very near the midpoint between two doubles can round twice the wrong way.
  // Seventeen significant digits lie well inside the half ulp and always read
  // back.
  if (ReadsBack(text, value)) return text;
  const auto full = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                  std::chars_format::scientific, 16);
  return std::string(buffer.data(), full.ptr);
}

}  // namespace bestcircle
