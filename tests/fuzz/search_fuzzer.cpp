// Feeds arbitrary point sets to the fast search and to the reference and
// stops on the first difference. The first byte picks how the rest is read:
// raw doubles, small integers, two-decimal values in [0, 1), small integers
// shifted by 2^30, or the coordinates people type and the shapes with few
// layers: metres with two decimals, pixels, degrees with six decimals, the
// unit square shifted by 10^9 or scaled by 10^-3, and points on a parabola;
// or the degenerate sets: integer points on one line at a scale of up to 2^40,
// on two parallel lines up to 2 000 001 long, on rows a binary hair apart far
// from the origin, and on a circle with many integer points, with integer
// points inside it; and two parallel lines of slope 3/7 in hundredths, and
// GPS fixes of one site in metres with a few wild ones kilometres off; or the
// nearly convex sets: a circle with a jittered radius, an ellipse at a tilt,
// two concentric jittered circles, and an arc of a 2 km circle in metres with
// two decimals.
// At most 64 points: enough for the depth shortcuts to engage, few enough for
// each run to stay fast.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "bestcircle/best_circle.h"

namespace {

constexpr std::size_t kMaxPoints = 64;
constexpr std::uint8_t kModes = 20;

double RawDouble(const std::uint8_t* bytes) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, bytes, sizeof bits);
  const double v = std::bit_cast<double>(bits);
  return std::isfinite(v) ? v : 0.0;  // points are always finite
}

// Two bytes as an unsigned number.
double Word(const std::uint8_t* bytes) {
  return static_cast<double>(bytes[0] | bytes[1] << 8);
}

// Bytes per point of each mode.
std::size_t Width(std::uint8_t mode) {
  if (mode == 0) return 16;
  if (mode == 10) return 2;
  if (mode == 14) return 5;
  return mode >= 4 && mode != 9 ? 4 : 2;
}

// The 108 integer points at distance 1105 = 5 * 13 * 17 from the origin.
const std::vector<bestcircle::TRealPoint>& OnCircle1105() {
  static const std::vector<bestcircle::TRealPoint> points = [] {
    std::vector<bestcircle::TRealPoint> on;
    for (long long x = -1105; x <= 1105; ++x) {
      for (long long y = -1105; y <= 1105; ++y) {
        if (x * x + y * y == 1105 * 1105) {
          on.push_back({static_cast<double>(x), static_cast<double>(y)});
        }
      }
    }
    return on;
  }();
  return points;
}

std::vector<bestcircle::TRealPoint> Decode(const std::uint8_t* data, std::size_t size) {
  std::vector<bestcircle::TRealPoint> points;
  if (size == 0) return points;
  const std::uint8_t mode = data[0] % kModes;
  // 0 to 15, as when there were sixteen modes.
  const int exponent = data[0] / kModes * 5 / 4;
  const double scale = std::ldexp(1.0, exponent);
  ++data;
  --size;
  const std::size_t width = Width(mode);
  for (std::size_t at = 0; at + width <= size && points.size() < kMaxPoints; at += width) {
    const std::uint8_t* p = data + at;
    switch (mode) {
      case 0:
        points.push_back({RawDouble(p), RawDouble(p + 8)});
        break;
      case 1:
        points.push_back({static_cast<double>(p[0] % 16), static_cast<double>(p[1] % 16)});
        break;
      case 2:
        points.push_back({(p[0] % 100) / 100.0, (p[1] % 100) / 100.0});
        break;
      case 3:
        points.push_back(
            {0x1p30 + static_cast<double>(p[0] % 32), 0x1p30 + static_cast<double>(p[1] % 32)});
        break;
      case 4:  // metres with two decimals, a few hundred metres apart
        points.push_back({(50000000 + Word(p)) / 100, (550000000 + Word(p + 2)) / 100});
        break;
      case 5:  // pixels of a 1920 x 1080 image
        points.push_back({std::fmod(Word(p), 1920), std::fmod(Word(p + 2), 1080)});
        break;
      case 6:  // degrees with six decimals
        points.push_back({(55750000 + Word(p)) / 1e6, (37620000 + Word(p + 2)) / 1e6});
        break;
      case 7:
        points.push_back({1e9 + Word(p) * 0x1p-16, 1e9 + Word(p + 2) * 0x1p-16});
        break;
      case 8:
        points.push_back({Word(p) * 0x1p-16 * 1e-3, Word(p + 2) * 0x1p-16 * 1e-3});
        break;
      case 9: {  // on a parabola
        const double x = Word(p) * 0x1p-15 - 1;
        points.push_back({x, x * x});
        break;
      }
      case 10:  // integer points on one line, scaled by up to 2^40
        points.push_back({(3 * Word(p) - 7) * scale, (5 * Word(p) + 11) * scale});
        break;
      case 11: {  // integer points on two parallel lines, 4096 long or up to 2 000 001
        const double x = exponent < 8 ? std::fmod(Word(p), 4096)
                                      : std::fmod(Word(p) * 31.0 * (exponent - 7), 2000002);
        points.push_back({x, p[2] % 2 == 0 ? 0.0 : 1 + p[3] % 8});
        break;
      }
      case 12: {  // rows a hair apart at 2^e, on a grid of 2^-e, and a row below
        const double hair = std::ldexp(1.0, -2 * exponent);
        const double rows[] = {0, 0, hair, hair, -1};
        points.push_back({scale + Word(p) / scale, rows[p[2] % 5]});
        break;
      }
      case 13: {  // two parallel lines of slope 3/7, x in hundredths, or in tenths up to 4
        // and the lines up to a hair apart, with repeats
        const double x = exponent < 8 ? Word(p) / 100 : std::fmod(Word(p), 40) / 10;
        const double gap = exponent < 8 ? 5 : std::ldexp(1.0, -3 * (exponent - 8));
        points.push_back({x, 3 * x / 7 + (p[2] % 2 == 0 ? 0 : gap)});
        break;
      }
      case 14: {  // fixes within 100 m in centimetres, one in 32 up to 65 km off
        const double step = p[4] % 32 == 0 ? 100 : 1;
        const double spread = p[4] % 32 == 0 ? 65536 : 10000;
        points.push_back({(50000000 + std::fmod(Word(p), spread) * step) / 100,
                          (550000000 + std::fmod(Word(p + 2), spread) * step) / 100});
        break;
      }
      case 16: {  // on a circle, the radius jittered by up to 4^-e of itself
        const double angle = Word(p) * 0x1p-15 * std::numbers::pi;
        const double jitter = (Word(p + 2) * 0x1p-15 - 1) * std::ldexp(1.0, -2 * exponent);
        const double radius = 0.5 * (1 + jitter);
        points.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)});
        break;
      }
      case 17: {  // on an ellipse of semi-axes 0.5 and 0.2, tilted by e sixteenths of pi
        const double angle = Word(p) * 0x1p-15 * std::numbers::pi;
        const double tilt = exponent * std::numbers::pi / 16;
        const double u = 0.5 * std::cos(angle), v = 0.2 * std::sin(angle);
        points.push_back({0.5 + u * std::cos(tilt) - v * std::sin(tilt),
                          0.5 + u * std::sin(tilt) + v * std::cos(tilt)});
        break;
      }
      case 18: {  // on two concentric circles, the radii jittered by up to 4^-e
        const double angle = Word(p) * 0x1p-15 * std::numbers::pi;
        const double jitter = (p[3] / 128.0 - 1) * std::ldexp(1.0, -2 * exponent);
        const double radius = (p[2] % 2 == 0 ? 0.5 : 0.2) * (1 + jitter);
        points.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)});
        break;
      }
      case 19: {  // a quarter of a 2 km circle, radius within 2 cm, metres with two decimals
        const double angle = Word(p) * 0x1p-17 * std::numbers::pi;
        const double radius = 2000 + (Word(p + 2) * 0x1p-15 - 1) * 0.02;
        points.push_back({std::round((500000 + radius * std::cos(angle)) * 100) / 100,
                          std::round((5550000 + radius * std::sin(angle)) * 100) / 100});
        break;
      }
      default: {  // on a circle with 108 integer points, or inside it
        if (p[0] % 2 == 0) {
          const auto& circle = OnCircle1105();
          points.push_back(circle[static_cast<std::size_t>(Word(p + 2)) % circle.size()]);
        } else {
          points.push_back({std::fmod(Word(p + 2), 1500) - 750, std::fmod(p[1] * 7.0, 1500) - 750});
        }
        break;
      }
    }
  }
  return points;
}

bool Same(const std::optional<bestcircle::BestCircle>& a,
          const std::optional<bestcircle::BestCircle>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return a->i == b->i && a->j == b->j && a->k == b->k && a->count == b->count &&
         bits(a->circle.Xc) == bits(b->circle.Xc) && bits(a->circle.Yc) == bits(b->circle.Yc) &&
         bits(a->circle.R) == bits(b->circle.R);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto points = Decode(data, size);
  if (!Same(bestcircle::FindBestCircle(points), bestcircle::FindBestCircleReference(points))) {
    std::fprintf(stderr, "fast search differs from the reference on %zu points\n", points.size());
    __builtin_trap();
  }
  return 0;
}
