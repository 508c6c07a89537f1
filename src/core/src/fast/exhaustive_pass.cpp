#include <cstddef>
#include <cstdint>
#include <vector>

#include "fast/passes.h"
#include "fast/work_order.h"

namespace bestcircle::fast {
namespace {

// Where the rows and columns rule out most pairs, a pair costs a few lookups.
constexpr std::size_t kCheapPairBlock = 1024;

}  // namespace

// Every triple, for the sets the layers cannot help with, but those that two
// corners on a ruled row or column rule out.
void ExhaustivePass(const Search& search, const std::vector<std::int32_t>& all,
                    const AxisLines* lines) {
  if (!lines || !lines->Any()) {
    ForEachPair(search.positions, FirstOccurrences(search.positions, all), all, search.incumbent,
                [&](std::int32_t i, std::int32_t j) {
                  search.positions.ForEachFirstAfter(
                      all, j, [&](std::int32_t k) { search.Evaluate(i, j, k); });
                });
    return;
  }
  // The points whose positions may be corners of a winner, and those that
  // may be third corners of a pair of partners.
  std::vector<std::int32_t> corners, thirds;
  for (const std::int32_t t : all) {
    const std::int32_t q = search.PositionOf(t);
    if (!lines->NoTriple(q)) corners.push_back(t);
    if (lines->MayBeThird(q)) thirds.push_back(t);
  }
  const auto pair = [&](std::int32_t i, std::int32_t j) {
    const std::int32_t qi = search.PositionOf(i), qj = search.PositionOf(j);
    if (lines->Dead(qi, qj)) return;
    // Two corners on one ruled line are partners there, and the third is not
    // too far from the ends of its own lines. (No position a third corner
    // comes from is one with no triple: those have no partners and are on
    // neither list.)
    const auto third = [&](std::int32_t w) {
      return !lines->Dead(qi, w) && !lines->Dead(qj, w) && !lines->FarThird(qi, w, qj) &&
             !lines->FarThird(qj, w, qi) && !lines->FarThird(qi, qj, w);
    };
    const bool shared = lines->Share(qi, qj);
    if (!shared && lines->Cover(qi, qj)) {
      // Every third corner on a ruled line shares one with i or j: only
      // their partners there can be one, besides the loose positions. The
      // first index of a position after j is the one the tie order evaluates.
      for (const std::int32_t w : lines->Partners(qi)) {
        const std::int32_t k = search.positions.FirstIndexAfter(w, j);
        if (k >= 0 && third(w)) search.Evaluate(i, j, k);
      }
      for (const std::int32_t w : lines->Partners(qj)) {
        if (lines->IsPartner(qi, w)) continue;  // done above
        const std::int32_t k = search.positions.FirstIndexAfter(w, j);
        if (k >= 0 && third(w)) search.Evaluate(i, j, k);
      }
      for (const std::int32_t w : lines->Loose()) {
        const std::int32_t k = search.positions.FirstIndexAfter(w, j);
        if (k >= 0 && w != qi && w != qj) search.Evaluate(i, j, k);
      }
      return;
    }
    // Partners on one line take their third corners off it, from those that
    // may be one.
    search.positions.ForEachFirstAfter(shared ? thirds : corners, j, [&](std::int32_t k) {
      if (third(search.PositionOf(k))) search.Evaluate(i, j, k);
    });
  };
  // First corners that pair only with the ends of lines need no other
  // second corner, and some of them no triple at all. Which pairs run first
  // changes no result.
  std::vector<std::int32_t> with_ends, with_all;
  for (const std::int32_t i : FirstOccurrences(search.positions, all)) {
    const std::int32_t q = search.PositionOf(i);
    if (lines->NoTriple(q)) continue;
    (lines->PairsOnlyWithEnds(q) ? with_ends : with_all).push_back(i);
  }
  std::vector<std::int32_t> ends;  // the indices whose positions have partners
  for (const std::int32_t t : all) {
    if (!lines->Partners(search.PositionOf(t)).empty()) ends.push_back(t);
  }
  ForEachPair(search.positions, with_ends, ends, search.incumbent, pair, kCheapPairBlock);
  ForEachPair(search.positions, with_all, corners, search.incumbent, pair, kCheapPairBlock);
}

}  // namespace bestcircle::fast
