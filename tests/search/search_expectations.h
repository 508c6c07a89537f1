/*
 * Compares a search's result with a reference and writes out a mismatch, or a whole point set, as
 * text in which each finite double can be read back exactly.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bestcircle/best_circle.h"

namespace bestcircle::testing_support {

// Whether two search results agree field by field, the circle bit for bit;
// empty when they do, else a description of the first difference.
inline std::optional<std::string> Difference(const std::optional<BestCircle>& fast,
                                             const std::optional<BestCircle>& reference) {
  std::ostringstream out;
  if (fast.has_value() != reference.has_value()) {
    out << "fast " << (fast ? "found" : "found no") << " winner, reference "
        << (reference ? "found" : "found no") << " winner";
    return out.str();
  }
  // Both have a winner or neither does by now, so this one test covers both and makes the
  // dereferences below valid.
  if (!fast) return std::nullopt;
  // Comparing bits tells 0.0 from -0.0, which == would call equal, and lets a NaN match one with
  // the same bits.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const BestCircle& a = *fast;
  const BestCircle& b = *reference;
  if (a.i == b.i && a.j == b.j && a.k == b.k && a.count == b.count &&
      bits(a.circle.Xc) == bits(b.circle.Xc) && bits(a.circle.Yc) == bits(b.circle.Yc) &&
      bits(a.circle.R) == bits(b.circle.R)) {
    return std::nullopt;
  }
  // Seventeen significant digits tell any two distinct finite doubles apart; at the default six,
  // circles differing in the last bit would print alike.
  out.precision(17);
  out << "fast (" << a.i << "," << a.j << "," << a.k << ") count " << a.count << " circle "
      << a.circle.Xc << " " << a.circle.Yc << " " << a.circle.R << "; reference (" << b.i << ","
      << b.j << "," << b.k << ") count " << b.count << " circle " << b.circle.Xc << " "
      << b.circle.Yc << " " << b.circle.R;
  return out.str();
}

// One point per line, X then Y; an empty set gives an empty string.
inline std::string Describe(const std::vector<TRealPoint>& points) {
  std::ostringstream out;
  out.precision(17);
  for (const auto& p : points) out << p.X << " " << p.Y << "\n";
  return out.str();
}

}  // namespace bestcircle::testing_support
