#include "point_families.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace bestcircle::families {

std::string_view Name(Family family) {
  switch (family) {
    case Family::kUniform:
      return "uniform";
    case Family::kProposal:
      return "proposal";
    case Family::kLattice:
      return "lattice";
    case Family::kCocircular:
      return "cocircular";
    case Family::kLargeOffset:
      return "large_offset";
    case Family::kTinyTriangle:
      return "tiny_triangle";
    case Family::kHuge:
      return "huge";
    case Family::kCollinear:
      return "collinear";
    case Family::kCoincident:
      return "coincident";
    case Family::kNearCollinear:
      return "near_collinear";
    case Family::kUniform1000:
      return "uniform1000";
    case Family::kPixels:
      return "pixels";
    case Family::kUtm:
      return "utm";
    case Family::kLatLon:
      return "latlon";
    case Family::kShifted:
      return "shifted";
    case Family::kScaled:
      return "scaled";
    case Family::kJitteredCircle:
      return "jittered_circle";
    case Family::kClusterOutliers:
      return "cluster_outliers";
    case Family::kParabola:
      return "parabola";
    case Family::kEllipse:
      return "ellipse";
    case Family::kConcentric:
      return "concentric";
    case Family::kOneLine:
      return "one_line";
    case Family::kTwoLines:
      return "two_lines";
    case Family::kGrid:
      return "grid";
    case Family::kCocircularHull:
      return "cocircular_hull";
    case Family::kHairRows:
      return "hair_rows";
    case Family::kRowsAndStrays:
      return "rows_and_strays";
    case Family::kSlopedLines:
      return "sloped_lines";
    case Family::kUtmCluster:
      return "utm_cluster";
    case Family::kCircleJitter1e8:
      return "circle_jitter_1e8";
    case Family::kCircleJitter1e4:
      return "circle_jitter_1e4";
    case Family::kMetreArc:
      return "metre_arc";
    case Family::kKerbAndArc:
      return "kerb_and_arc";
    case Family::kWideRows:
      return "wide_rows";
    case Family::kSlopedRepeats:
      return "sloped_repeats";
    case Family::kSlopedHair:
      return "sloped_hair";
    case Family::kSlopedScatter:
      return "sloped_scatter";
    case Family::kSlopedMetres:
      return "sloped_metres";
  }
  return "unknown";
}

std::span<const Family> AllFamilies() {
  static constexpr Family kAll[] = {Family::kUniform,
                                    Family::kProposal,
                                    Family::kLattice,
                                    Family::kCocircular,
                                    Family::kLargeOffset,
                                    Family::kTinyTriangle,
                                    Family::kHuge,
                                    Family::kCollinear,
                                    Family::kCoincident,
                                    Family::kNearCollinear,
                                    Family::kUniform1000,
                                    Family::kPixels,
                                    Family::kUtm,
                                    Family::kLatLon,
                                    Family::kShifted,
                                    Family::kScaled,
                                    Family::kJitteredCircle,
                                    Family::kClusterOutliers,
                                    Family::kParabola,
                                    Family::kEllipse,
                                    Family::kConcentric,
                                    Family::kOneLine,
                                    Family::kTwoLines,
                                    Family::kGrid,
                                    Family::kCocircularHull,
                                    Family::kHairRows,
                                    Family::kRowsAndStrays,
                                    Family::kSlopedLines,
                                    Family::kUtmCluster,
                                    Family::kCircleJitter1e8,
                                    Family::kCircleJitter1e4,
                                    Family::kMetreArc,
                                    Family::kKerbAndArc,
                                    Family::kWideRows,
                                    Family::kSlopedRepeats,
                                    Family::kSlopedHair,
                                    Family::kSlopedScatter,
                                    Family::kSlopedMetres};
  return kAll;
}

std::optional<Family> FamilyNamed(std::string_view name) {
  for (const Family family : AllFamilies()) {
    if (Name(family) == name) return family;
  }
  return std::nullopt;
}

double Unit(std::mt19937_64& rng) {
  return static_cast<double>(rng() >> 11) * 0x1p-53;
}

double Proposal(double u) {
  if (u <= 0) return 0;
  // u = k * 10^(e - 1) with k of two digits.
  int e = 0;
  double scaled = u;
  while (scaled < 0.1) {
    scaled *= 10;
    --e;
  }
  auto k = static_cast<std::int64_t>(std::floor(scaled * 100 + 0.5));
  if (k >= 100) {
    k /= 10;
    ++e;
  }
  // Five decimals: k * 10^(e + 3) hundred-thousandths, rounded half up.
  std::int64_t units = k;
  int shift = e + 3;
  for (; shift > 0; --shift) units *= 10;
  for (; shift < 0; ++shift) units = (units + 5) / 10;
  return static_cast<double>(units) / 100000.0;
}

namespace {

// The double nearest to units / per_unit: a decimal value as it is typed, e.g.
// 500000.12 from 50000012 hundredths (the quotient is rounded once).
double Decimal(std::uint64_t units, double per_unit) {
  return static_cast<double>(units) / per_unit;
}

// A point on the circle of radius r about (0.5, 0.5), the radius jittered by
// up to `jitter` of itself.
TRealPoint OnJitteredCircle(double r, std::mt19937_64& rng, double jitter = 1e-9) {
  const double angle = 2 * std::numbers::pi * Unit(rng);
  const double radius = r * (1 + (2 * Unit(rng) - 1) * jitter);
  return {0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)};
}

// 0 .. n-1 in an order drawn from rng (Fisher-Yates with rng() % bound, so
// that it does not depend on the library's distributions).
std::vector<std::size_t> Shuffled(std::size_t n, std::mt19937_64& rng) {
  std::vector<std::size_t> order(n);
  for (std::size_t t = 0; t < n; ++t) order[t] = t;
  for (std::size_t t = n; t > 1; --t) std::swap(order[t - 1], order[rng() % t]);
  return order;
}

// Every integer point at distance 1105 = 5 * 13 * 17 from the origin: 108 of
// them, the most of any radius below 1200.
const std::vector<TRealPoint>& OnCircle1105() {
  static const std::vector<TRealPoint> points = [] {
    constexpr long long kR = 1105;
    std::vector<TRealPoint> on;
    for (long long x = -kR; x <= kR; ++x) {
      const long long rest = kR * kR - x * x;
      const auto y = static_cast<long long>(std::llround(std::sqrt(static_cast<double>(rest))));
      if (y * y != rest) continue;
      on.push_back({static_cast<double>(x), static_cast<double>(y)});
      if (y != 0) on.push_back({static_cast<double>(x), static_cast<double>(-y)});
    }
    return on;
  }();
  return points;
}

}  // namespace

std::vector<TRealPoint> Generate(Family family, std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  points.reserve(n);
  const auto below = [&](std::uint64_t bound) { return static_cast<double>(rng() % bound); };
  switch (family) {
    case Family::kUniform:
      for (std::size_t t = 0; t < n; ++t) points.push_back({Unit(rng), Unit(rng)});
      break;
    case Family::kProposal:
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Proposal(Unit(rng));
        points.push_back({x, Proposal(Unit(rng))});
      }
      break;
    case Family::kLattice:
      for (std::size_t t = 0; t < n; ++t) points.push_back({below(10), below(10)});
      break;
    case Family::kCocircular: {
      static constexpr std::array<std::array<double, 2>, 12> kRadius5 = {{{5, 0},
                                                                          {-5, 0},
                                                                          {0, 5},
                                                                          {0, -5},
                                                                          {3, 4},
                                                                          {-3, 4},
                                                                          {3, -4},
                                                                          {-3, -4},
                                                                          {4, 3},
                                                                          {-4, 3},
                                                                          {4, -3},
                                                                          {-4, -3}}};
      const double ox = below(21) - 10, oy = below(21) - 10;
      for (std::size_t t = 0; t < n; ++t) {
        const auto& p = kRadius5[rng() % kRadius5.size()];
        const double s = 1 + below(3);
        points.push_back({ox + s * p[0], oy + s * p[1]});
      }
      break;
    }
    case Family::kLargeOffset: {
      const double offset = std::ldexp(1.0, 30 + static_cast<int>(rng() % 24));
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back({offset + below(64) * 0.25, offset + below(64) * 0.25});
      }
      break;
    }
    case Family::kTinyTriangle:
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back({below(5) * 5e-6 + Unit(rng) * 1e-7, below(5) * 5e-6});
      }
      break;
    case Family::kHuge:
      for (std::size_t t = 0; t < n; ++t) {
        const double scale = std::pow(10.0, 150 + static_cast<double>(rng() % 11));
        points.push_back({(Unit(rng) - 0.5) * scale, (Unit(rng) - 0.5) * scale});
      }
      break;
    case Family::kCollinear: {
      const double a = Unit(rng) * 4 - 2, b = Unit(rng);
      for (std::size_t t = 0; t < n; ++t) {
        const double x = below(8) * 0.5;
        points.push_back({x, a * x + b});
      }
      break;
    }
    case Family::kNearCollinear: {
      // Many triples on the line have determinants between the threshold and
      // well above it, where the loose and tight corner bounds part.
      const double a = Unit(rng) * 4 - 2, b = Unit(rng);
      const double scatter = std::ldexp(1.0, -10 - static_cast<int>(rng() % 16));
      for (std::size_t t = 0; t < n; ++t) {
        if (rng() % 8 == 0) {
          points.push_back({Unit(rng), Unit(rng) * 4 - 2});
          continue;
        }
        const double x = Unit(rng);
        points.push_back({x, a * x + b + (Unit(rng) - 0.5) * scatter});
      }
      break;
    }
    case Family::kCoincident: {
      const std::size_t distinct = 1 + rng() % 4;
      std::vector<TRealPoint> base;
      for (std::size_t t = 0; t < distinct; ++t) base.push_back({below(4), below(4)});
      for (std::size_t t = 0; t < n; ++t) points.push_back(base[rng() % distinct]);
      break;
    }
    case Family::kUniform1000:
      for (std::size_t t = 0; t < n; ++t) points.push_back({Unit(rng) * 1000, Unit(rng) * 1000});
      break;
    case Family::kPixels:
      for (std::size_t t = 0; t < n; ++t) points.push_back({below(1920), below(1080)});
      break;
    case Family::kUtm:
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Decimal(40000000 + rng() % 20000000, 100);
        points.push_back({x, Decimal(550000000 + rng() % 10000000, 100)});
      }
      break;
    case Family::kLatLon:
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Decimal(55650000 + rng() % 200001, 1e6);
        points.push_back({x, Decimal(37520000 + rng() % 200001, 1e6)});
      }
      break;
    case Family::kShifted:
      for (std::size_t t = 0; t < n; ++t) points.push_back({1e9 + Unit(rng), 1e9 + Unit(rng)});
      break;
    case Family::kScaled:
      for (std::size_t t = 0; t < n; ++t) points.push_back({Unit(rng) * 1e-3, Unit(rng) * 1e-3});
      break;
    case Family::kJitteredCircle:
      for (std::size_t t = 0; t < n; ++t) points.push_back(OnJitteredCircle(0.5, rng));
      break;
    case Family::kClusterOutliers: {
      // The outliers sit at evenly spread indices, one in each of k equal
      // blocks, so that they are neither all first nor all last.
      const std::size_t k = std::min<std::size_t>(5, n / 2);
      for (std::size_t t = 0; t < n; ++t) {
        if (t * k / n != (t + 1) * k / n) {
          const double angle = 2 * std::numbers::pi * Unit(rng);
          points.push_back({0.5 + 100 * std::cos(angle), 0.5 + 100 * std::sin(angle)});
        } else {
          points.push_back({Unit(rng), Unit(rng)});
        }
      }
      break;
    }
    case Family::kParabola:
      for (std::size_t t = 0; t < n; ++t) {
        const double x = 2 * Unit(rng) - 1;
        points.push_back({x, x * x});
      }
      break;
    case Family::kEllipse:
      for (std::size_t t = 0; t < n; ++t) {
        const double angle = 2 * std::numbers::pi * Unit(rng);
        points.push_back({0.5 + 0.5 * std::cos(angle), 0.5 + 0.2 * std::sin(angle)});
      }
      break;
    case Family::kConcentric:
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back(OnJitteredCircle(rng() % 2 == 0 ? 0.5 : 0.2, rng));
      }
      break;
    case Family::kOneLine: {
      const double ox = below(2001) - 1000, oy = below(2001) - 1000;
      const double dx = 1 + below(5), dy = below(11) - 5;
      for (const std::size_t s : Shuffled(n, rng)) {
        points.push_back({ox + static_cast<double>(s) * dx, oy + static_cast<double>(s) * dy});
      }
      break;
    }
    case Family::kTwoLines: {
      const double gap = 1 + below(9);
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back({below(2 * n + 2), rng() % 2 == 0 ? 0 : gap});
      }
      break;
    }
    case Family::kHairRows: {
      // Circles through two points of one row and one of the other are huge
      // next to the gaps along the rows, so rounding decides whether the
      // points just beyond a chord's ends are inside.
      const double origin = std::ldexp(1.0, static_cast<int>(rng() % 30));
      const double hair = std::ldexp(1.0, -static_cast<int>(rng() % 40));
      const double step = std::ldexp(1.0, -static_cast<int>(rng() % 20));
      // In half the sets a third row, farther off, below the first: the
      // first row's nearest neighbour is then the one above it.
      const std::uint64_t rows = rng() % 2 == 0 ? 8 : 10;
      for (std::size_t t = 0; t < n; ++t) {
        const std::uint64_t row = rng() % rows;
        points.push_back({origin + below(4 * n) * step, row < 5 ? 0 : row < 8 ? hair : -1});
      }
      break;
    }
    case Family::kRowsAndStrays: {
      const double gap = 1 + below(5);
      std::size_t strays = std::min<std::size_t>(n, rng() % 4);
      for (std::size_t t = 0; t < n; ++t) {
        // Each of the n - t places left takes one of the strays left alike.
        if (rng() % (n - t) < strays) {
          --strays;
          points.push_back({below(4 * n), below(13) - 6});
        } else {
          points.push_back({below(4 * n), rng() % 5 < 3 ? 0 : gap});
        }
      }
      break;
    }
    case Family::kSlopedLines:
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Decimal(rng() % 100000, 100);
        points.push_back({x, 3 * x / 7 + (rng() % 2 == 0 ? 0 : 5)});
      }
      break;
    case Family::kUtmCluster: {
      // The wild fixes sit at evenly spread indices, as in kClusterOutliers,
      // a few kilometres off in any direction.
      const std::size_t k = std::min<std::size_t>(5, n / 2);
      for (std::size_t t = 0; t < n; ++t) {
        const bool wild = t * k / n != (t + 1) * k / n;
        const std::uint64_t reach = wild ? 1000000 : 10000;  // in centimetres, either way
        points.push_back({Decimal(50000000 - reach + rng() % (2 * reach), 100),
                          Decimal(550000000 - reach + rng() % (2 * reach), 100)});
      }
      break;
    }
    case Family::kCircleJitter1e8:
      for (std::size_t t = 0; t < n; ++t) points.push_back(OnJitteredCircle(0.5, rng, 1e-8));
      break;
    case Family::kCircleJitter1e4:
      for (std::size_t t = 0; t < n; ++t) points.push_back(OnJitteredCircle(0.5, rng, 1e-4));
      break;
    case Family::kWideRows: {
      // Too wide for the old test of exact arithmetic (2^20 units), and
      // sparse: the circles through a row's ends and a point of the other
      // are huge next to the rows' gap.
      const double gap = 1 + below(9);
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back({below(2000001), rng() % 2 == 0 ? 0 : gap});
      }
      break;
    }
    case Family::kSlopedRepeats: {
      // Forty places on each line, so that positions repeat from a few dozen
      // points on and the winner leaves its corners' copies out; the strays
      // lie between the lines.
      std::size_t strays = std::min<std::size_t>(2, n / 8);
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Decimal(rng() % 40, 10);
        if (strays > 0 && rng() % 16 == 0) {
          --strays;
          points.push_back({x, 3 * x / 7 + 0.25});
        } else {
          points.push_back({x, 3 * x / 7 + (rng() % 2 == 0 ? 0 : 0.5)});
        }
      }
      break;
    }
    case Family::kSlopedHair: {
      // As the hair rows, at a slope: the circles through two points of one
      // line and one of the other are huge next to the gaps along the lines.
      // The grid along X is coarse enough for any three points of a line to
      // be too thin for a circle, as Y = 3 X / 7 is rounded.
      const double origin = std::ldexp(1.0, static_cast<int>(rng() % 8));
      const double step = std::ldexp(1.0, -static_cast<int>(rng() % 8));
      const double hair = std::ldexp(1.0, -static_cast<int>(rng() % 30));
      for (std::size_t t = 0; t < n; ++t) {
        const double x = origin + below(4 * n) * step;
        points.push_back({x, 3 * x / 7 + (rng() % 2 == 0 ? 0 : hair)});
      }
      break;
    }
    case Family::kSlopedScatter: {
      // The scatter runs from above the width of a straight run of the hull
      // (no line is ruled) to below it, about where three points of one line
      // stop being too thin for a circle at the gaps along it.
      const double scatter = std::ldexp(1.0, -36 - static_cast<int>(rng() % 12));
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Unit(rng);
        points.push_back(
            {x, 3 * x / 7 + (rng() % 2 == 0 ? 0 : 0.25) + (Unit(rng) - 0.5) * scatter});
      }
      break;
    }
    case Family::kSlopedMetres:
      // As the sloped lines, 400 km out: Y's rounding leaves three points of
      // a line a circle that rounding alone decides, and the winner is one.
      for (std::size_t t = 0; t < n; ++t) {
        const double x = Decimal(40000000 + rng() % 100000, 100);
        points.push_back({x, 3 * x / 7 + (rng() % 2 == 0 ? 0 : 5)});
      }
      break;
    case Family::kKerbAndArc:
      // A straight kerb measured to the centimetre, and the curved one of a
      // turning circle on its chord: the winner holds every other point, and
      // its third corner, on the arc, is no extreme of the set.
      for (std::size_t t = 0; t < n; ++t) {
        if (t % 2 == 0) {
          const double x = Decimal(rng() % 10001, 100);
          points.push_back({x, 3 * x / 7});
        } else {
          const double angle = std::numbers::pi * Unit(rng), turn = std::atan2(3.0, 7.0);
          const double radius = std::hypot(100.0, 300.0 / 7) / 2 * (1 + 1e-3 * (2 * Unit(rng) - 1));
          points.push_back(
              {50 + radius * std::cos(angle + turn), 150.0 / 7 + radius * std::sin(angle + turn)});
        }
      }
      break;
    case Family::kMetreArc:
      // A survey along a kerb: the centre is a typed UTM position, each point
      // is measured to the centimetre with a scatter of up to 2 cm.
      for (std::size_t t = 0; t < n; ++t) {
        const double angle = std::numbers::pi / 2 * Unit(rng);
        const double radius = 2000 + (2 * Unit(rng) - 1) * 0.02;
        const auto hundredths = [](double v) {
          return static_cast<std::uint64_t>(std::llround(v * 100));
        };
        points.push_back({Decimal(hundredths(500000 + radius * std::cos(angle)), 100),
                          Decimal(hundredths(5550000 + radius * std::sin(angle)), 100)});
      }
      break;
    case Family::kGrid: {
      const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back({static_cast<double>(t % side), static_cast<double>(t / side)});
      }
      break;
    }
    case Family::kCocircularHull: {
      // Up to half the points on the circle, in random order, the others strictly
      // inside it at integer positions, all interleaved.
      const auto& circle = OnCircle1105();
      const std::size_t on = std::min(circle.size(), (n + 1) / 2);
      const std::vector<std::size_t> pick = Shuffled(circle.size(), rng);
      std::size_t next_on = 0;
      for (std::size_t t = 0; t < n; ++t) {
        if (next_on < on && (t % 2 == 0 || n - t <= on - next_on)) {
          points.push_back(circle[pick[next_on++]]);
          continue;
        }
        while (true) {
          const double x = below(2001) - 1000, y = below(2001) - 1000;
          if (x * x + y * y < 1105.0 * 1105.0) {
            points.push_back({x, y});
            break;
          }
        }
      }
      break;
    }
  }
  return points;
}

}  // namespace bestcircle::families
