#include "point_reader.h"

#include <sys/stat.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "bestcircle/best_circle.h"
#include "bestcircle/line_pieces.h"
#include "bestcircle/number_text.h"
#include "bestcircle/point_fields.h"
#include "bestcircle/usable_threads.h"
#include "line_bytes.h"

namespace bestcircle::cli {
namespace {

// Beyond the search's 32-bit indices; a bound that keeps the sums in range.
constexpr std::size_t kMaxExpectedPoints = std::size_t{1} << 32;

// Why the line, not blank, is no point; `failed` is the number of
// `failed_text` that does not read.
std::string BadLineMessage(std::string_view line, const point_fields::Split& split,
                           const number_text::ParseResult* failed, std::string_view failed_text,
                           const ReadOptions& options) {
  if (const auto reason = NotTextReason(line)) return Quoted(line) + " " + *reason;
  if (split.fault != point_fields::Fault::kNone) {
    return point_fields::FaultMessage(split, options.layout);
  }
  // The number text's own message quotes the text whole and unescaped.
  if (failed->status == number_text::ParseStatus::kInvalid) {
    return Quoted(failed_text) + " is not a valid floating point value";
  }
  return failed->message;
}

// A first line that is not numbers is most likely a header.
constexpr std::string_view kHeaderHint = " (a header? use --header)";

// A stretch of whole lines, read on its own.
struct Piece {
  std::string_view text;
  std::vector<TRealPoint> points;  // those before a bad line
  std::size_t lines = 0;           // lines read, a bad one included
  std::optional<BadLine> bad;      // its line counted within the piece
};

// Reads the piece's lines; `starts_input` when its first line is the input's.
void ReadPiece(Piece& piece, const ReadOptions& options, bool starts_input) {
  const std::string_view decimal_separator = point_fields::DecimalSeparator(options.layout);
  const std::string_view text = piece.text;
  std::size_t start = 0;
  while (start < text.size()) {
    const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
    const std::size_t end =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data())
                : text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++piece.lines;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
    const bool first_line = starts_input && piece.lines == 1;
    if (first_line && options.header) continue;

    const point_fields::Split split = point_fields::SplitLine(line, options.layout);
    if (split.fault == point_fields::Fault::kBlank) continue;
    if (split.fault == point_fields::Fault::kNone) {
      const auto x = number_text::parse(split.x, decimal_separator);
      const auto y = number_text::parse(split.y, decimal_separator);
      const auto* failed = number_text::FirstFailure(x, y);
      if (failed == nullptr) {
        // Two numbers are plain ASCII, so the line is text.
        piece.points.push_back({x.value, y.value});
        continue;
      }
      const std::string_view failed_text = failed == &x ? split.x : split.y;
      piece.bad = BadLine{piece.lines, BadLineMessage(line, split, failed, failed_text, options)};
    } else {
      piece.bad = BadLine{piece.lines, BadLineMessage(line, split, nullptr, {}, options)};
    }
    if (first_line && !NotTextReason(line) && point_fields::HoldsNonNumber(line, options.layout)) {
      piece.bad->message += kHeaderHint;
    }
    return;
  }
}

// Memory that reading a block may take besides the block itself, which worker
// threads must leave free.
constexpr std::size_t kReadingBytesPerBlockByte = 4;

// Reads the lines of text, which follow `lines_before` lines, onto points;
// returns the first bad one. Worker threads start only where `reserve` bytes
// stay free for the rest of the run.
std::optional<BadLine> ReadLines(std::string_view text, const ReadOptions& options,
                                 const ReadSizes& sizes, std::size_t reserve,
                                 std::size_t& lines_before, std::vector<TRealPoint>& points) {
  const bool starts_input = lines_before == 0;
  std::vector<Piece> pieces;
  for (const std::string_view piece : CutAtLines(text, sizes.piece_bytes)) {
    pieces.push_back({piece, {}, 0, std::nullopt});
  }
  if (pieces.size() == 1) {
    ReadPiece(pieces[0], options, starts_input);
  } else if (pieces.size() > 1) {
    // Each piece is read on its own, so the result is the same on any number
    // of threads, one included.
    RunOnUsableThreads(
        [&] {
          tbb::parallel_for(std::size_t{0}, pieces.size(), [&](std::size_t i) {
            ReadPiece(pieces[i], options, starts_input && i == 0);
          });
          return 0;
        },
        reserve);
  }
  for (Piece& piece : pieces) {
    if (piece.bad) return BadLine{lines_before + piece.bad->line, std::move(piece.bad->message)};
    points.insert(points.end(), piece.points.begin(), piece.points.end());
    lines_before += piece.lines;
  }
  return std::nullopt;
}

// Reads no file refuses: some, such as those under /proc/sys, fail a large
// read for want of a kernel buffer of its size.
constexpr std::size_t kOrdinaryReadBytes = 64 << 10;

// Fills buffer from `end` on, reading at most `read_bytes` at a time; returns
// where the bytes end, and sets at_end at the end of the input, or error on a
// failed read. A large read that is refused makes every later one ordinary.
std::size_t Fill(int fd, std::vector<char>& buffer, std::size_t end, std::size_t& read_bytes,
                 bool& at_end, int& error) {
  while (end < buffer.size()) {
    const std::size_t asked = std::min(buffer.size() - end, read_bytes);
    const ssize_t got = ::read(fd, buffer.data() + end, asked);
    if (got > 0) {
      end += static_cast<std::size_t>(got);
    } else if (got == 0) {
      at_end = true;
      break;
    } else if ((errno == ENOMEM || errno == EINVAL) && asked > kOrdinaryReadBytes) {
      read_bytes = kOrdinaryReadBytes;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  return end;
}

// A regular file's size bounds its points, since a point takes at least three
// bytes and a line break, and its start shows how many it holds. Reserving a
// little more than that up front spares the copies of a growing list, and with
// them twice its memory; a denser rest makes it grow as usual. The bound alone
// would take the room that the search needs at a limit on memory.
void ReserveForFile(std::size_t file_bytes, std::size_t expected_points,
                    std::vector<TRealPoint>& points) {
  if (file_bytes == 0) return;
  try {
    points.reserve(std::min(file_bytes / 4, expected_points + expected_points / 16) + 1);
  } catch (const std::exception&) {
  }
}

// What the list's growth left unused is given back where the search would not
// fit beside it on one thread.
void GiveBackUnused(std::vector<TRealPoint>& points) {
  if (points.capacity() - points.size() <= points.size() / 8) return;
  if (!CanHold(SearchReserveBytes(points.size()))) points.shrink_to_fit();
}

// The points the whole input may hold, judged from the lines read so far and
// those of a sample of the next block: a regular file as dense as its start,
// any other input as long again as what has come.
std::size_t ExpectedPoints(std::size_t lines_before, std::size_t bytes_before,
                           std::string_view block, std::size_t file_bytes,
                           std::size_t sample_bytes) {
  const std::string_view sample = block.substr(0, sample_bytes);
  const auto sample_lines = static_cast<double>(std::count(sample.begin(), sample.end(), '\n'));
  const double seen_bytes = static_cast<double>(bytes_before + block.size());
  const double seen_lines = static_cast<double>(lines_before) +
                            (sample.empty() ? 0
                                            : sample_lines * static_cast<double>(block.size()) /
                                                  static_cast<double>(sample.size()));
  const double expected =
      file_bytes != 0
          ? seen_lines * std::max(1.0, static_cast<double>(file_bytes) / std::max(seen_bytes, 1.0))
          : 2 * seen_lines;
  return static_cast<std::size_t>(std::min(expected, static_cast<double>(kMaxExpectedPoints)));
}

// Memory to keep free while a block is read on worker threads: the reading's
// own, and what the rest of the run needs on one thread, so that the workers
// never take the room that the points to come and the search need.
std::size_t ReadingReserve(std::size_t expected_points, const std::vector<TRealPoint>& points,
                           const ReadSizes& sizes) {
  const std::size_t more_points =
      expected_points > points.capacity() ? expected_points - points.capacity() : 0;
  return kReadingBytesPerBlockByte * sizes.block_bytes + more_points * sizeof(TRealPoint) +
         SearchReserveBytes(expected_points);
}

// "'…' holds a NUL byte", "'…' is not valid UTF-8" or "'…' is longer than
// 8 MiB", for a line of which `start` has been read.
std::string LongLineMessage(std::string_view start, std::size_t line_bytes) {
  start = WholeCharacters(start);
  if (const auto reason = NotTextReason(start)) return Quoted(start, true) + " " + *reason;
  constexpr std::size_t kMebibyte = 1 << 20;
  const std::string limit = line_bytes % kMebibyte == 0
                                ? std::to_string(line_bytes / kMebibyte) + " MiB"
                                : std::to_string(line_bytes) + " bytes";
  return Quoted(start, true) + " is longer than " + limit;
}

}  // namespace

std::size_t RegularFileBytes(int fd) {
  struct stat about {};
  if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) || about.st_size <= 0) return 0;
  return static_cast<std::size_t>(about.st_size);
}

ReadResult ReadPoints(int fd, const ReadSizes& sizes) {
  return ReadPoints(fd, ReadOptions{}, sizes);
}

ReadResult ReadPoints(int fd, const ReadOptions& options, const ReadSizes& sizes) {
  std::vector<TRealPoint> points;
  const std::size_t file_bytes = RegularFileBytes(fd);
  std::vector<char> buffer(std::max<std::size_t>(sizes.block_bytes, 1));
  std::size_t read_bytes = buffer.size();
  std::size_t kept = 0;  // bytes of an unfinished line, at the front of buffer
  std::size_t lines = 0;
  std::size_t bytes_before = 0;  // of the blocks read before
  bool first_block = true;
  bool reserved = false;
  while (true) {
    bool at_end = false;
    int error = 0;
    const std::size_t end = Fill(fd, buffer, kept, read_bytes, at_end, error);
    std::string_view text(buffer.data(), end);
    // The whole lines; at the end, an unfinished last line counts too.
    std::size_t whole = at_end ? end : text.rfind('\n') + 1;  // npos + 1 is 0
    if (first_block && (end >= kByteOrderMark.size() || at_end || error != 0)) {
      first_block = false;
      if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        whole -= std::min(whole, kByteOrderMark.size());
      }
    }
    const std::string_view lines_text = text.substr(0, whole);
    const std::size_t expected =
        ExpectedPoints(lines, bytes_before, lines_text, file_bytes, sizes.piece_bytes);
    if (!reserved && !lines_text.empty()) {
      reserved = true;
      ReserveForFile(file_bytes, expected, points);
    }
    const std::size_t reserve = ReadingReserve(expected, points, sizes);
    if (auto bad = ReadLines(lines_text, options, sizes, reserve, lines, points)) {
      return *std::move(bad);
    }
    if (error != 0) return ReadFailure{error};
    if (at_end) break;

    // Keep the unfinished line; one that fills the buffer makes it grow, up to
    // the longest line read: a longer one is bad, whatever follows.
    const std::size_t consumed = static_cast<std::size_t>(text.data() - buffer.data()) + whole;
    bytes_before += consumed;
    kept = end - consumed;
    std::memmove(buffer.data(), buffer.data() + consumed, kept);
    if (kept == buffer.size()) {
      if (kept >= sizes.line_bytes) {
        return BadLine{lines + 1, LongLineMessage({buffer.data(), kept}, sizes.line_bytes)};
      }
      buffer.resize(std::min(buffer.size() * 2, sizes.line_bytes));
    }
  }
  buffer = {};
  GiveBackUnused(points);
  return points;
}

}  // namespace bestcircle::cli
