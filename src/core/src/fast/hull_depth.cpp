#include "fast/hull_depth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "fast/hull_chain.h"
#include "fast/parallel_loop.h"

// Leaving out a position that is not a hull vertex leaves the hull as it is;
// leaving out vertex v replaces it by the chain, from the vertex before v to
// the one after it, around the positions in v's ear, the triangle of those
// three. A closed chain of positions that winds around p, at a distance of at
// least r from p, leaves a disc of radius r about p inside the hull of its
// vertices. Every chain so made differs from the hull only inside the ear of
// its vertex, so it winds around p wherever the hull does and p lies in no
// ear: there the least distance from every segment, hull edges and every
// ear's chain alike, bounds the depth for each position left out. A position
// in v's ear is one of those v's chain goes round, so the chain winds
// around it too, or passes within rounding of it. The hull, found in double
// precision, may miss a vertex (its turns may underflow), so p's distance
// from the lines of the hull's edges above and below it shows that the hull
// winds around it. Only chains of positions are needed for that, so
// everything here may round: the ears are taken a little wider, and the
// slack covers the distances alone.
namespace bestcircle::fast {
namespace {

// Finding the ears' positions may test this many ears a position.
constexpr std::int64_t kEarTestsPerPosition = 64;

// How far p lies from the box, or less.
double BoxDistance(const Box& box, const TRealPoint& p) {
  const double dx = std::max({box.lox - p.X, 0.0, p.X - box.hix});
  const double dy = std::max({box.loy - p.Y, 0.0, p.Y - box.hiy});
  return std::hypot(dx, dy);
}

// p's distance from the line from u to w, positive on its left: along the
// edge's unit normal, which no product of two small differences underflows.
double LineDistance(const TRealPoint& u, const TRealPoint& w, const TRealPoint& p) {
  const double dx = w.X - u.X, dy = w.Y - u.Y, length = std::hypot(dx, dy);
  if (!(length > 0)) return std::hypot(p.X - u.X, p.Y - u.Y);
  return (p.Y - u.Y) * (dx / length) - (p.X - u.X) * (dy / length);
}

// p's least distance from the lines of the chain's edges (left to right)
// that span its X, positive on the side `side` (1: left, -1: right).
double SpanningDistance(const std::vector<TRealPoint>& chain, const TRealPoint& p, double side) {
  const auto it = std::lower_bound(chain.begin(), chain.end(), p.X,
                                   [](const TRealPoint& w, double x) { return w.X < x; });
  const auto b = static_cast<std::size_t>(it - chain.begin());
  double least = std::numeric_limits<double>::infinity();
  if (b > 0 && b < chain.size()) least = side * LineDistance(chain[b - 1], chain[b], p);
  if (b + 1 < chain.size() && chain[b].X == p.X) {
    least = std::min(least, side * LineDistance(chain[b], chain[b + 1], p));
  }
  // Beyond both ends: outside.
  return b == chain.size() || (b == 0 && chain[0].X != p.X) ? -least : least;
}

// p's distance from the segment: from the nearer end where p lies beyond it,
// else from its line.
double SegmentDistance(const TRealPoint& u, const TRealPoint& w, const TRealPoint& p) {
  const double dx = w.X - u.X, dy = w.Y - u.Y;
  const double along = (p.X - u.X) * dx + (p.Y - u.Y) * dy;
  if (along <= 0) return std::hypot(p.X - u.X, p.Y - u.Y);
  if (along >= dx * dx + dy * dy) return std::hypot(p.X - w.X, p.Y - w.Y);
  return std::fabs(LineDistance(u, w, p));
}

// Whether p lies in the box or within `room` of it.
bool NearBox(const Box& box, const TRealPoint& p, double room) {
  return p.X >= box.lox - room && p.X <= box.hix + room && p.Y >= box.loy - room &&
         p.Y <= box.hiy + room;
}

// Ear t is the triangle of hull vertex t and its two neighbours: whether p
// lies in it or within `within` of it. The chain that replaces the vertex
// when it is left out runs from the one before it to the one after it.
bool InEar(const std::vector<TRealPoint>& vertices, std::size_t t, const TRealPoint& p,
           double within) {
  const std::size_t h = vertices.size();
  const TRealPoint &u = vertices[(t + h - 1) % h], &v = vertices[t], &w = vertices[(t + 1) % h];
  return LineDistance(u, w, p) <= within && LineDistance(u, v, p) >= -within &&
         LineDistance(v, w, p) >= -within;
}

Box SegmentBox(const TRealPoint& u, const TRealPoint& w) {
  Box box;
  box.Add(u.X, u.Y);
  box.Add(w.X, w.Y);
  return box;
}

}  // namespace

double HullDepth::BetweenChains(const TRealPoint& p) const {
  return std::min(SpanningDistance(lower_, p, 1), SpanningDistance(upper_, p, -1));
}

HullDepth::HullDepth(const Positions& positions, const std::vector<std::int32_t>& hull,
                     double span) {
  const std::size_t h = hull.size(), m = positions.size();
  if (h < 3) return;
  const auto id = [&](std::size_t t) { return hull[t % h]; };
  const auto xy = [&](std::int32_t q) { return positions.xy[static_cast<std::size_t>(q)]; };
  std::vector<TRealPoint> vertices;
  vertices.reserve(h);
  for (std::size_t t = 0; t < h; ++t) vertices.push_back(xy(id(t)));
  // The chain runs from the least position in X, then Y, along the bottom to
  // the greatest, and back along the top.
  std::size_t right = 0;
  for (std::size_t t = 1; t < h; ++t) {
    const TRealPoint &p = vertices[t], &q = vertices[right];
    if (p.X > q.X || (p.X == q.X && p.Y > q.Y)) right = t;
  }
  lower_.assign(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(right) + 1);
  upper_.assign(vertices.rbegin(), vertices.rend() - static_cast<std::ptrdiff_t>(right));
  upper_.insert(upper_.begin(), vertices[0]);
  // Every distance below is within 2^-50 S of the exact one, so a position
  // within rounding of an ear is taken with it.
  slack_ = 0x1p-47 * span;
  const double ear_room = 0x1p-49 * span;
  std::vector<Box> ear_boxes(h);
  for (std::size_t t = 0; t < h; ++t) {
    for (const std::size_t s : {t + h - 1, t, t + 1}) {
      ear_boxes[t].Add(vertices[s % h].X, vertices[s % h].Y);
    }
  }
  const BoxTree ears(ear_boxes);

  // The positions in each ear but its own three corners: where ears overlap
  // a lot (a cluster inside a few far vertices), most of a cluster lies in
  // one, so in blocks of positions, given up once it costs too much.
  constexpr std::size_t kBlock = 4096;
  const std::size_t blocks = (m + kBlock - 1) / kBlock;
  std::vector<std::vector<std::pair<std::uint32_t, std::int32_t>>> found(blocks);
  std::atomic<std::int64_t> tests{0};
  const std::int64_t most_tests = kEarTestsPerPosition * static_cast<std::int64_t>(m) + 4096;
  ParallelLoop(
      blocks,
      [&](std::size_t b) {
        if (tests.load(std::memory_order_relaxed) > most_tests) return;
        std::int64_t tried = 0;
        for (std::size_t q = b * kBlock; q < std::min(m, (b + 1) * kBlock); ++q) {
          const TRealPoint& p = positions.xy[q];
          const auto self = static_cast<std::int32_t>(q);
          ears.Visit([&](const Box& box) { return NearBox(box, p, ear_room); },
                     [&](std::size_t t) {
                       ++tried;
                       if (self != id(t + h - 1) && self != id(t) && self != id(t + 1) &&
                           InEar(vertices, t, p, ear_room)) {
                         found[b].emplace_back(static_cast<std::uint32_t>(t), self);
                       }
                     });
        }
        tests.fetch_add(tried, std::memory_order_relaxed);
      },
      1);
  if (tests.load() > most_tests) return;
  std::vector<std::size_t> ear_start(h + 1, 0);
  for (const auto& block : found) {
    for (const auto& [t, q] : block) ++ear_start[t + 1];
  }
  for (std::size_t t = 0; t < h; ++t) ear_start[t + 1] += ear_start[t];
  std::vector<std::int32_t> in_ear(ear_start[h]);
  {
    std::vector<std::size_t> next(ear_start.begin(), ear_start.end() - 1);
    for (auto& block : found) {
      for (const auto& [t, q] : block) in_ear[next[t]++] = q;
      block = {};
    }
  }

  // Each ear's chain.
  std::vector<std::vector<Segment>> chains(h);
  const auto chain_of = [&](std::size_t t) {
    const std::int32_t before = id(t + h - 1), after = id(t + 1);
    std::vector<Placed> ear(ear_start[t + 1] - ear_start[t]);
    ParallelLoop(ear.size(), [&](std::size_t e) {
      const std::int32_t q = in_ear[ear_start[t] + e];
      ear[e] = {xy(q).X, xy(q).Y, q};
    });
    const std::array<Placed, 2> ends{Placed{xy(before).X, xy(before).Y, before},
                                     Placed{xy(after).X, xy(after).Y, after}};
    DropInsideOctagon(ear, ends);
    ear.insert(ear.end(), ends.begin(), ends.end());
    SortPlaced(ear);
    const std::vector<std::int32_t> chain = HullChain(ear);
    // From the vertex before v round to the one after it, as the hull runs.
    const auto from = std::find(chain.begin(), chain.end(), before);
    if (from == chain.end()) {
      // The hull of the rest holds that of the other vertices: the chord.
      chains[t].push_back({xy(before), xy(after)});
      return;
    }
    const std::size_t start = static_cast<std::size_t>(from - chain.begin());
    for (std::size_t e = 0; e < chain.size(); ++e) {
      const std::int32_t u = chain[(start + e) % chain.size()];
      const std::int32_t w = chain[(start + e + 1) % chain.size()];
      chains[t].push_back({xy(u), xy(w)});
      if (w == after) break;
    }
  };
  // Small ears side by side; an ear that holds much of a cluster sorts on
  // every worker, one at a time, so that only one such copy is held.
  constexpr std::size_t kLargeEar = 1 << 16;
  const auto size_of = [&](std::size_t t) { return ear_start[t + 1] - ear_start[t]; };
  ParallelLoop(
      h,
      [&](std::size_t t) {
        if (size_of(t) <= kLargeEar) chain_of(t);
      },
      1);
  for (std::size_t t = 0; t < h; ++t) {
    if (size_of(t) > kLargeEar) chain_of(t);
  }
  // In hull order, so that the tree's boxes stay small.
  for (std::size_t t = 0; t < h; ++t) {
    segments_.insert(segments_.end(), chains[t].begin(), chains[t].end());
    chains[t] = {};
    segments_.push_back({vertices[t], vertices[(t + 1) % h]});
  }
  std::vector<Box> boxes;
  boxes.reserve(segments_.size());
  for (const Segment& s : segments_) boxes.push_back(SegmentBox(s.u, s.w));
  segment_boxes_.emplace(boxes);
  found_ = true;
}

double HullDepth::AtLeast(const TRealPoint& p, double enough) const {
  if (!found_) return -std::numeric_limits<double>::infinity();
  double least = std::min(enough, BetweenChains(p));
  segment_boxes_->Visit([&](const Box& box) { return BoxDistance(box, p) < least; },
                        [&](std::size_t s) {
                          least =
                              std::min(least, SegmentDistance(segments_[s].u, segments_[s].w, p));
                        });
  return least - slack_;
}

}  // namespace bestcircle::fast
