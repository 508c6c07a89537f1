// The fast search on every family of points at 10^3, 10^4, 10^5 and 10^6
// points: the median wall time of repeated in-process runs, the growth
// exponent between the two largest sizes, the time at 10^4 against uniform
// points in [0, 1)^2, and at the largest size against the hull yardstick; then
// the targets for points in general position, met or not.
//
//   family_table [--quick] [--family NAME] [--budget S] [--total-budget S]
//
// --quick measures 10^3 and 10^4 only. --family measures one family (and
// uniform points at 10^4 to compare with). Every measurement runs in a child
// process that is stopped after --budget seconds (default 20, quick 5); the
// larger sizes of a family that ran out of time are skipped, and the table
// stops measuring once --total-budget seconds (default 600, quick 150) are
// spent. The exit status is 0 when every target is met.

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "family_measure.h"
#include "point_families.h"

namespace {

using bestcircle::bench::Measure;
using bestcircle::bench::SearchTime;
using bestcircle::bench::Yardstick;
using bestcircle::families::Family;
using State = SearchTime::State;
using Clock = std::chrono::steady_clock;

// The targets for points in general position, at any scale and offset.
constexpr double kMaxSecondsAtMillion = 0.5;
constexpr double kMaxGrowth = 1.15;
constexpr double kMaxTimesUniform = 3.0;
constexpr double kMaxTimesYardstick = 2.0;
constexpr std::size_t kUniformComparedAt = 10000;

struct TableFamily {
  Family family;
  bool general_position;  // whether the targets apply
};

// Exact lattices, ties and grids of repeats have targets of their own, not
// these; so has the arc in centimetres, whose points repeat from 10^5 on.
constexpr TableFamily kTableFamilies[] = {
    {Family::kUniform, true},         {Family::kUniform1000, true},
    {Family::kPixels, false},         {Family::kUtm, true},
    {Family::kLatLon, true},          {Family::kShifted, true},
    {Family::kScaled, true},          {Family::kProposal, true},
    {Family::kLattice, false},        {Family::kCocircular, false},
    {Family::kJitteredCircle, true},  {Family::kClusterOutliers, true},
    {Family::kParabola, true},        {Family::kEllipse, true},
    {Family::kConcentric, true},      {Family::kOneLine, false},
    {Family::kTwoLines, false},       {Family::kGrid, false},
    {Family::kCocircularHull, false}, {Family::kSlopedLines, false},
    {Family::kUtmCluster, true},      {Family::kCircleJitter1e8, true},
    {Family::kCircleJitter1e4, true}, {Family::kMetreArc, false},
    {Family::kSlopedMetres, false},   {Family::kKerbAndArc, false},
};

struct Options {
  bool quick = false;
  std::optional<Family> only;
  double budget = 0;
  double total_budget = 0;
};

struct Row {
  TableFamily entry;
  std::vector<SearchTime> times;  // one per size
  std::optional<Yardstick> yardstick;
};

SearchTime Unmeasured(State state) {
  SearchTime t;
  t.state = state;
  return t;
}

enum class Verdict { kMet, kNotMet, kUnknown, kNotApplicable };

const char* VerdictText(Verdict v) {
  switch (v) {
    case Verdict::kMet:
      return "met";
    case Verdict::kNotMet:
      return "NOT met";
    case Verdict::kUnknown:
      return "?";
    case Verdict::kNotApplicable:
      return "-";
  }
  return "";
}

std::string SizeName(std::size_t n) {
  int e = 0;
  for (std::size_t m = n; m >= 10 && m % 10 == 0; m /= 10) ++e;
  return "10^" + std::to_string(e);
}

std::string SecondsText(double s) {
  char text[32];
  std::snprintf(text, sizeof text, s < 0.001 ? "%.6f" : s < 1 ? "%.4f" : "%.2f", s);
  return text;
}

std::string TimeText(const SearchTime& t) {
  switch (t.state) {
    case State::kNotAsked:
      return "";
    case State::kMeasured:
      return SecondsText(t.seconds) + (t.runs < 3 ? "(" + std::to_string(t.runs) + ")" : "");
    case State::kTimedOut: {
      char text[32];
      std::snprintf(text, sizeof text, "> %.0f s", t.limit);
      return text;
    }
    case State::kSkippedSlow:
      return "skip";
    case State::kNoTime:
      return "no time";
    case State::kFailed:
      return "failed";
  }
  return "";
}

// A ratio of a time to a reference time, or a lower bound on it when the time
// ran out; empty when nothing is known.
struct Ratio {
  double value = 0;
  bool lower_bound = false;
  bool known = false;
};

Ratio RatioOf(const SearchTime& t, double reference) {
  if (reference <= 0) return {};
  if (t.state == State::kMeasured) return {t.seconds / reference, false, true};
  if (t.state == State::kTimedOut) return {t.limit / reference, true, true};
  return {};
}

std::string RatioText(const Ratio& r, int decimals) {
  if (!r.known) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", r.value < 10 ? decimals : 0, r.value);
  return (r.lower_bound ? "> " : "") + std::string(text);
}

// At most `limit`: a lower bound above it fails, as does a set skipped because
// a smaller one already took more than the budget.
Verdict AtMost(const Ratio& r, const SearchTime& t, double limit) {
  if (r.known) {
    if (!r.lower_bound) return r.value <= limit ? Verdict::kMet : Verdict::kNotMet;
    return r.value > limit ? Verdict::kNotMet : Verdict::kUnknown;
  }
  if (t.state == State::kSkippedSlow || t.state == State::kFailed) return Verdict::kNotMet;
  return Verdict::kUnknown;
}

Ratio Growth(const SearchTime& lower, const SearchTime& upper, std::size_t n_lower,
             std::size_t n_upper) {
  if (lower.state != State::kMeasured) return {};
  const Ratio r = RatioOf(upper, lower.seconds);
  if (!r.known) return {};
  return {std::log(r.value) / std::log(static_cast<double>(n_upper) / static_cast<double>(n_lower)),
          r.lower_bound, true};
}

Options Parse(int argc, char** argv) {
  Options options;
  double budget = -1, total = -1;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--family" && a + 1 < argc) {
      options.only = bestcircle::families::FamilyNamed(argv[++a]);
      if (!options.only) {
        std::fprintf(stderr, "unknown family '%s'; the families are:", argv[a]);
        for (const Family f : bestcircle::families::AllFamilies()) {
          std::fprintf(stderr, " %s", std::string(bestcircle::families::Name(f)).c_str());
        }
        std::fprintf(stderr, "\n");
        std::exit(2);
      }
    } else if (arg == "--budget" && a + 1 < argc) {
      budget = std::atof(argv[++a]);
    } else if (arg == "--total-budget" && a + 1 < argc) {
      total = std::atof(argv[++a]);
    } else {
      std::fprintf(stderr,
                   "usage: family_table [--quick] [--family NAME] [--budget S] "
                   "[--total-budget S]\n");
      std::exit(2);
    }
  }
  options.budget = budget > 0 ? budget : options.quick ? 5 : 20;
  options.total_budget = total > 0 ? total : options.quick ? 150 : 600;
  return options;
}

std::vector<Row> Rows(const Options& options) {
  std::vector<Row> rows;
  for (const TableFamily& entry : kTableFamilies) {
    if (!options.only || entry.family == *options.only || entry.family == Family::kUniform) {
      rows.push_back({entry, {}, {}});
    }
  }
  if (options.only && *options.only != Family::kUniform) {
    bool listed = false;
    for (const Row& row : rows) listed = listed || row.entry.family == *options.only;
    if (!listed) rows.push_back({{*options.only, false}, {}, {}});
  }
  return rows;
}

void PrintCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int usable = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
  std::printf("cores: %d usable by this process, %ld online\n", usable,
              sysconf(_SC_NPROCESSORS_ONLN));
}

// The sizes of one table and the columns the targets are judged at.
struct Sizes {
  std::vector<std::size_t> n;
  std::size_t uniform_column = 0;  // the size compared with uniform points

  std::size_t Largest() const { return n.back(); }
  std::size_t BelowLargest() const { return n.size() - 2; }
};

Sizes SizesFor(const Options& options) {
  Sizes sizes;
  sizes.n = options.quick ? std::vector<std::size_t>{1000, 10000}
                          : std::vector<std::size_t>{1000, 10000, 100000, 1000000};
  while (sizes.n[sizes.uniform_column] != kUniformComparedAt) ++sizes.uniform_column;
  return sizes;
}

bool ReferenceOnly(const Options& options, const Row& row) {
  return options.only && row.entry.family != *options.only;
}

std::string FamilyName(const Row& row) {
  return std::string(bestcircle::families::Name(row.entry.family));
}

// Measures every row, sizes in increasing order, within the budgets; reports
// each measurement on standard error as it ends.
void MeasureRows(const Options& options, const Sizes& sizes, std::vector<Row>& rows) {
  const auto start = Clock::now();
  const auto remaining = [&] {
    return options.total_budget - std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (Row& row : rows) {
    bool too_slow = false;
    for (const std::size_t n : sizes.n) {
      SearchTime time;
      const bool asked = !ReferenceOnly(options, row) || n == kUniformComparedAt;
      // The yardstick is cheap: it is measured even where the search is not.
      const bool with_yardstick = asked && n == sizes.Largest();
      const double limit = std::min(options.budget, remaining());
      if (!asked) {
        time.state = State::kNotAsked;
      } else if (limit < 1) {
        time.state = State::kNoTime;
      } else if (too_slow && !with_yardstick) {
        time.state = State::kSkippedSlow;
      } else {
        auto measured = Measure(row.entry.family, n, !too_slow, with_yardstick, limit);
        time = too_slow ? Unmeasured(State::kSkippedSlow) : measured.search;
        if (with_yardstick) row.yardstick = measured.yardstick;
      }
      too_slow = too_slow || time.state == State::kTimedOut || time.state == State::kFailed;
      std::fprintf(stderr, "%s %s: %s\n", FamilyName(row).c_str(), SizeName(n).c_str(),
                   TimeText(time).c_str());
      row.times.push_back(time);
    }
  }
}

double UniformReference(const Sizes& sizes, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const SearchTime& t = row.times[sizes.uniform_column];
    if (row.entry.family == Family::kUniform && t.state == State::kMeasured) return t.seconds;
  }
  return 0;
}

double YardstickSeconds(const Row& row) {
  return row.yardstick ? row.yardstick->seconds : 0;
}

void PrintTimes(const Sizes& sizes, const std::vector<Row>& rows, double uniform) {
  const std::size_t below = sizes.BelowLargest();
  const std::string growth_name =
      "growth " + SizeName(sizes.n[below]) + "-" + SizeName(sizes.Largest());
  std::printf("%-17s", "family");
  for (const std::size_t n : sizes.n) std::printf(" %10s", SizeName(n).c_str());
  std::printf(" %17s %9s %10s %9s\n", growth_name.c_str(), "x uniform", "yardstick", "x yard");
  for (const Row& row : rows) {
    std::printf("%-17s", FamilyName(row).c_str());
    for (const SearchTime& t : row.times) std::printf(" %10s", TimeText(t).c_str());
    const Ratio growth =
        Growth(row.times[below], row.times.back(), sizes.n[below], sizes.Largest());
    std::printf(" %17s %9s %10s %9s\n", RatioText(growth, 2).c_str(),
                RatioText(RatioOf(row.times[sizes.uniform_column], uniform), 1).c_str(),
                row.yardstick ? SecondsText(row.yardstick->seconds).c_str() : "-",
                RatioText(RatioOf(row.times.back(), YardstickSeconds(row)), 1).c_str());
  }
  std::printf(
      "\n(k) after a time: the median of the k runs that ended within the budget; > T s: no run\n"
      "ended within T s; skip: not run, a smaller set of the family ran out of time; growth:\n"
      "the exponent of n; x uniform: against uniform [0, 1)^2 at %s; yardstick: a convex hull\n"
      "(octagon pre-filter, monotone chain) and one counting pass, single-threaded, on the\n"
      "same %s points; x yard: the search against it.\n\n",
      SizeName(kUniformComparedAt).c_str(), SizeName(sizes.Largest()).c_str());
}

// Prints the targets of the families in general position; true when all are
// met.
bool PrintTargets(const Options& options, const Sizes& sizes, const std::vector<Row>& rows,
                  double uniform) {
  char headers[4][32];
  std::snprintf(headers[0], sizeof headers[0], "10^6 <= %.1f s", kMaxSecondsAtMillion);
  std::snprintf(headers[1], sizeof headers[1], "growth <= %.2f", kMaxGrowth);
  std::snprintf(headers[2], sizeof headers[2], "<= %.0fx uniform", kMaxTimesUniform);
  std::snprintf(headers[3], sizeof headers[3], "<= %.0fx yardstick", kMaxTimesYardstick);
  std::printf("%-17s %12s %14s %14s %16s\n", "targets", headers[0], headers[1], headers[2],
              headers[3]);
  bool all_met = true;
  for (const Row& row : rows) {
    Verdict verdicts[4] = {Verdict::kNotApplicable, Verdict::kNotApplicable,
                           Verdict::kNotApplicable, Verdict::kNotApplicable};
    if (row.entry.general_position && !ReferenceOnly(options, row)) {
      const SearchTime& top = row.times.back();
      if (sizes.Largest() == 1000000) {
        verdicts[0] = AtMost(RatioOf(top, 1.0), top, kMaxSecondsAtMillion);
      }
      // Without a time at the smaller size the growth is not known.
      const std::size_t below = sizes.BelowLargest();
      const SearchTime& lower = row.times[below];
      verdicts[1] =
          AtMost(Growth(lower, top, sizes.n[below], sizes.Largest()),
                 lower.state == State::kMeasured ? top : Unmeasured(State::kNoTime), kMaxGrowth);
      const SearchTime& compared = row.times[sizes.uniform_column];
      verdicts[2] = AtMost(RatioOf(compared, uniform), compared, kMaxTimesUniform);
      verdicts[3] = AtMost(RatioOf(top, YardstickSeconds(row)), top, kMaxTimesYardstick);
    }
    for (const Verdict v : verdicts) {
      all_met = all_met && v != Verdict::kNotMet && v != Verdict::kUnknown;
    }
    std::printf("%-17s %12s %14s %14s %16s\n", FamilyName(row).c_str(), VerdictText(verdicts[0]),
                VerdictText(verdicts[1]), VerdictText(verdicts[2]), VerdictText(verdicts[3]));
  }
  if (options.quick) {
    std::printf("(--quick: the %.1f s target is judged at 10^6 only)\n", kMaxSecondsAtMillion);
  }
  return all_met;
}

void PrintWinners(const Sizes& sizes, const std::vector<Row>& rows) {
  std::printf(
      "\nwinners at the largest size measured (i j k count; compare runs on different numbers "
      "of cores)\n");
  for (const Row& row : rows) {
    for (std::size_t c = row.times.size(); c-- > 0;) {
      if (row.times[c].state != State::kMeasured) continue;
      std::printf("%-17s %8zu  %s\n", FamilyName(row).c_str(), sizes.n[c],
                  row.times[c].winner.c_str());
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  const Sizes sizes = SizesFor(options);
  PrintCores();
  std::printf(
      "fast search: median wall seconds of repeated in-process runs; each measurement\n"
      "stopped after %.0f s, the whole table after %.0f s\n\n",
      options.budget, options.total_budget);
  std::fflush(stdout);

  std::vector<Row> rows = Rows(options);
  MeasureRows(options, sizes, rows);
  const double uniform = UniformReference(sizes, rows);
  PrintTimes(sizes, rows, uniform);
  const bool all_met = PrintTargets(options, sizes, rows, uniform);
  PrintWinners(sizes, rows);
  return all_met ? 0 : 1;
}
