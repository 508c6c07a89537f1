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

#include "bestcircle/line_pieces.h"
#include "bestcircle/number_text.h"
#include "bestcircle/point_fields.h"
#include "bestcircle/usable_threads.h"
#include "line_bytes.h"

namespace bestcircle::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Why the line, not blank, is no point.
std::string BadLineMessage(std::string_view line, const point_fields::Split& split,
                           const number_text::ParseResult* failed, const ReadOptions& options) {
  if (const auto reason = NotTextReason(line)) return "'" + Escaped(line) + "' " + *reason;
  if (split.fault != point_fields::Fault::kNone) {
    return point_fields::FaultMessage(split, options.layout);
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
      piece.bad = BadLine{piece.lines, BadLineMessage(line, split, failed, options)};
    } else {
      piece.bad = BadLine{piece.lines, BadLineMessage(line, split, nullptr, options)};
    }
    if (first_line && !NotTextReason(line) && point_fields::HoldsNonNumber(line, options.layout)) {
      piece.bad->message += kHeaderHint;
    }
    return;
  }
}

// Address space that reading a block may take besides the block itself, which
// worker threads must leave free.
constexpr std::size_t kReadingBytesPerBlockByte = 4;

// Reads the lines of text, which follow `lines_before` lines, onto points;
// returns the first bad one.
std::optional<BadLine> ReadLines(std::string_view text, const ReadOptions& options,
                                 const ReadSizes& sizes, std::size_t& lines_before,
                                 std::vector<TRealPoint>& points) {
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
        kReadingBytesPerBlockByte * sizes.block_bytes);
  }
  for (Piece& piece : pieces) {
    if (piece.bad) return BadLine{lines_before + piece.bad->line, std::move(piece.bad->message)};
    points.insert(points.end(), piece.points.begin(), piece.points.end());
    lines_before += piece.lines;
  }
  return std::nullopt;
}

// Fills buffer from `end` on; returns where the bytes end, and sets at_end at
// the end of the input, or error on a failed read.
std::size_t Fill(int fd, std::vector<char>& buffer, std::size_t end, bool& at_end, int& error) {
  while (end < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + end, buffer.size() - end);
    if (got > 0) {
      end += static_cast<std::size_t>(got);
    } else if (got == 0) {
      at_end = true;
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  return end;
}

// A regular file's size bounds its points, since a point takes at least three
// bytes and a line break. Reserving that much address space up front spares
// the copies of a growing list, and with them twice its memory: only the pages
// the points fill are ever touched. Without the room, the list grows as usual.
void ReserveForFile(int fd, std::vector<TRealPoint>& points) {
  struct stat about {};
  if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) || about.st_size <= 0) return;
  try {
    points.reserve(static_cast<std::size_t>(about.st_size) / 4 + 1);
  } catch (const std::exception&) {
  }
}

}  // namespace

ReadResult ReadPoints(int fd, const ReadSizes& sizes) {
  return ReadPoints(fd, ReadOptions{}, sizes);
}

ReadResult ReadPoints(int fd, const ReadOptions& options, const ReadSizes& sizes) {
  std::vector<TRealPoint> points;
  ReserveForFile(fd, points);
  std::vector<char> buffer(std::max<std::size_t>(sizes.block_bytes, 1));
  std::size_t kept = 0;  // bytes of an unfinished line, at the front of buffer
  std::size_t lines = 0;
  bool first_block = true;
  while (true) {
    bool at_end = false;
    int error = 0;
    const std::size_t end = Fill(fd, buffer, kept, at_end, error);
    std::string_view text(buffer.data(), end);
    // The whole lines; at the end, an unfinished last line counts too.
    std::size_t whole = at_end ? end : text.rfind('\n') + 1;  // npos + 1 is 0
    if (first_block && (whole > 0 || at_end || error != 0)) {
      first_block = false;
      if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        whole -= std::min(whole, kByteOrderMark.size());
      }
    }
    if (auto bad = ReadLines(text.substr(0, whole), options, sizes, lines, points))
      return *std::move(bad);
    if (error != 0) return ReadFailure{error};
    if (at_end) break;

    // Keep the unfinished line; one that fills the buffer makes it grow.
    const std::size_t consumed = static_cast<std::size_t>(text.data() - buffer.data()) + whole;
    kept = end - consumed;
    std::memmove(buffer.data(), buffer.data() + consumed, kept);
    if (kept == buffer.size()) buffer.resize(buffer.size() * 2);
  }
  return points;
}

}  // namespace bestcircle::cli
