#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "point_families.h"

// One measurement of the family table: the fast search on one family at one
// size, in a child process with a deadline.
namespace bestcircle::bench {

struct SearchTime {
  enum class State {
    kNotAsked,     // not part of this table
    kMeasured,     // seconds is the median of `runs` runs
    kTimedOut,     // stopped at `limit` seconds, before a single run ended
    kSkippedSlow,  // not run: a smaller set of the family already took too long
    kNoTime,       // not run: the table's whole budget was spent
    kFailed,       // the child ended without reporting a run
  };
  State state = State::kNotAsked;
  double seconds = 0;
  std::size_t runs = 0;
  double limit = 0;
  std::string winner;  // "i j k count" of the first run
};

struct Yardstick {
  double seconds = 0;  // the hull and one counting pass, median of the runs
  double hull_seconds = 0;
  std::size_t hull_size = 0;
};

struct Measurement {
  SearchTime search;
  std::optional<Yardstick> yardstick;
};

// Generates the family's benchmark points of size n and, within `limit`
// seconds of wall time, times the yardstick when asked, then repeated fast
// searches: at least three, more while they fill less than half a second. A
// search cut short by the deadline keeps the runs that ended.
Measurement Measure(families::Family family, std::size_t n, bool search, bool yardstick,
                    double limit);

}  // namespace bestcircle::bench
