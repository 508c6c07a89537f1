#include "bestcircle/points_text.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <utility>

#include "bestcircle/line_pieces.h"
#include "bestcircle/number_text.h"
#include "bestcircle/round_trip_number.h"

namespace bestcircle::points_text {
namespace {

// How many lines are read between two calls of KeepGoing.
constexpr std::size_t kLinesPerReport = 8192;

// The line's fields: its two numbers, or why it has none.
struct Fields {
  std::string_view first;
  std::string_view second;
  bool blank = false;
  std::optional<ErrorKind> error;
  std::string message;  // for a kNumber error
};

Fields SplitRun(std::string_view line, std::string_view separators) {
  Fields fields;
  std::size_t count = 0;
  std::size_t pos = line.find_first_not_of(separators);
  while (pos != std::string_view::npos) {
    const std::size_t end = line.find_first_of(separators, pos);
    const std::string_view field =
        line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (count == 0) fields.first = field;
    if (count == 1) fields.second = field;
    ++count;
    pos = end == std::string_view::npos ? end : line.find_first_not_of(separators, end);
  }
  fields.blank = count == 0;
  if (count != 0 && count != 2) fields.error = ErrorKind::kFieldCount;
  return fields;
}

Fields Split(std::string_view line, const Format& format) {
  if (!format.file_layout) return SplitRun(line, format.field_separators);
  const point_fields::Split split = point_fields::SplitLine(line, *format.file_layout);
  Fields fields{split.x, split.y, split.fault == point_fields::Fault::kBlank, {}, {}};
  if (split.fault == point_fields::Fault::kFieldCount) {
    fields.error = ErrorKind::kFieldCount;
  } else if (split.fault != point_fields::Fault::kNone && !fields.blank) {
    fields.error = ErrorKind::kNumber;
    fields.message = point_fields::FaultMessage(split, *format.file_layout);
  }
  return fields;
}

// The number read with the first decimal separator that reads it, or the
// result with the first separator.
number_text::ParseResult ParseNumber(std::string_view text, const Format& format) {
  number_text::ParseResult first;
  for (std::size_t index = 0; index < format.decimal_separators.size(); ++index) {
    auto result = number_text::parse(text, format.decimal_separators[index]);
    if (result.ok()) return result;
    if (index == 0) first = std::move(result);
  }
  return first;
}

}  // namespace

Format FileFormat() {
  return {{}, {"."}, point_fields::Layout{}};
}

Format PastedFormat(std::string_view decimal_separator) {
  Format format{" \t;", {std::string(decimal_separator)}, std::nullopt};
  if (decimal_separator != ".") format.decimal_separators.emplace_back(".");
  return format;
}

namespace {

// A stretch of whole lines, read on its own.
struct Chunk {
  std::string_view text;
  std::vector<PointText> points;   // those before the first bad line
  std::size_t lines = 0;           // lines read, up to and including a bad one
  std::optional<ReadError> error;  // its line counted within the chunk
};

// Texts shorter than this are read in one go on the calling thread.
constexpr std::size_t kChunkBytes = 1 << 20;
// How often a parallel reading reports its progress.
constexpr auto kReportInterval = std::chrono::milliseconds(50);

std::vector<Chunk> SplitIntoChunks(std::string_view text) {
  std::vector<Chunk> chunks;
  for (const std::string_view piece : CutAtLines(text, kChunkBytes)) {
    chunks.push_back({piece, {}, 0, std::nullopt});
  }
  return chunks;
}

// Reads the chunk's lines until the first bad one. `progress` is called every
// kLinesPerReport lines with the bytes read since the last call; it returns
// false to stop.
template <typename Progress>
bool ReadChunk(Chunk& chunk, const Format& format, Progress&& progress) {
  const std::string_view text = chunk.text;
  std::size_t start = 0;
  std::size_t reported = 0;
  while (start < text.size()) {
    if (++chunk.lines % kLinesPerReport == 0) {
      if (!progress(start - reported)) return false;
      reported = start;
    }
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line_text = text.substr(start, end - start);
    start = end + 1;
    if (!line_text.empty() && line_text.back() == '\r') line_text.remove_suffix(1);

    const auto fail = [&](ErrorKind kind, std::string message) {
      chunk.error = ReadError{chunk.lines, std::string(line_text), kind, std::move(message)};
    };
    Fields fields = Split(line_text, format);
    if (fields.blank) continue;
    if (fields.error) {
      fail(*fields.error, std::move(fields.message));
      break;
    }
    const auto x = ParseNumber(fields.first, format);
    const auto y = ParseNumber(fields.second, format);
    if (const auto* failed = number_text::FirstFailure(x, y)) {
      fail(ErrorKind::kNumber, failed->message);
      break;
    }
    chunk.points.push_back(
        {std::string(fields.first), std::string(fields.second), {x.value, y.value}});
  }
  return progress(std::min(start, text.size()) - reported);
}

// The line of the chunk's point at `index` (0-based), and its text.
std::pair<std::size_t, std::string_view> LineOfPoint(std::string_view text, const Format& format,
                                                     std::size_t index) {
  std::size_t line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++line;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line_text = text.substr(start, end - start);
    start = end + 1;
    if (!line_text.empty() && line_text.back() == '\r') line_text.remove_suffix(1);
    if (Split(line_text, format).blank) continue;
    if (index-- == 0) return {line, line_text};
  }
  return {line, {}};
}

// The chunks' points in order, or the first error in line order: a bad line,
// or the point that would not fit the room.
ReadResult Merge(std::vector<Chunk>& chunks, const Format& format, std::size_t room) {
  ReadResult result;
  std::size_t lines_before = 0;
  std::size_t points = 0;
  for (Chunk& chunk : chunks) {
    if (points + chunk.points.size() > room) {
      const auto [line, text] = LineOfPoint(chunk.text, format, room - points);
      result.error = ReadError{lines_before + line, std::string(text), ErrorKind::kTooMany, {}};
      return result;
    }
    if (chunk.error) {
      result.error = std::move(chunk.error);
      result.error->line += lines_before;
      return result;
    }
    points += chunk.points.size();
    lines_before += chunk.lines;
  }
  result.points.reserve(points);
  for (Chunk& chunk : chunks) {
    result.points.insert(result.points.end(), std::make_move_iterator(chunk.points.begin()),
                         std::make_move_iterator(chunk.points.end()));
    chunk.points = {};
  }
  return result;
}

ReadResult Cancelled() {
  ReadResult result;
  result.cancelled = true;
  return result;
}

}  // namespace

ReadResult Read(std::string_view text, const Format& format, std::size_t room,
                const KeepGoing& keep_going) {
  std::vector<Chunk> chunks = SplitIntoChunks(text);
  std::size_t done = 0;

  if (chunks.size() <= 1) {
    // Small: on this thread, reporting as it goes.
    const bool finished = chunks.empty() || ReadChunk(chunks[0], format, [&](std::size_t bytes) {
                            done += bytes;
                            return !keep_going || keep_going(done);
                          });
    if (!finished) return Cancelled();
    if (chunks.empty() && keep_going && !keep_going(0)) return Cancelled();
    return Merge(chunks, format, room);
  }

  // Large: the chunks in parallel, while this thread reports the progress, so
  // that `keep_going` is only ever called here.
  std::atomic<std::size_t> bytes_read = 0;
  std::atomic<bool> stop = false;
  auto reading = std::async(std::launch::async, [&] {
    tbb::parallel_for(std::size_t{0}, chunks.size(), [&](std::size_t index) {
      ReadChunk(chunks[index], format, [&](std::size_t bytes) {
        bytes_read.fetch_add(bytes, std::memory_order_relaxed);
        return !stop.load(std::memory_order_relaxed);
      });
    });
  });
  bool cancelled = false;
  while (reading.wait_for(kReportInterval) != std::future_status::ready) {
    if (keep_going && !cancelled && !keep_going(bytes_read.load(std::memory_order_relaxed))) {
      cancelled = true;
      stop = true;
    }
  }
  reading.get();
  if (cancelled || (keep_going && !keep_going(text.size()))) return Cancelled();
  return Merge(chunks, format, room);
}

std::string Write(std::span<const TRealPoint> points) {
  std::string text;
  for (const TRealPoint& point : points) {
    text += RoundTripText(point.X);
    text += ' ';
    text += RoundTripText(point.Y);
    text += '\n';
  }
  return text;
}

}  // namespace bestcircle::points_text
