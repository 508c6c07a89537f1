#include "line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bestcircle::cli {

std::optional<std::string_view> LineReader::Next() {
  std::size_t searched = begin_;  // no "\n" in [begin_, searched)
  while (true) {
    const char* from = buffer_.data() + searched;
    if (const void* newline = std::memchr(from, '\n', end_ - searched)) {
      const std::size_t at =
          static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
      const std::string_view line(buffer_.data() + begin_, at - begin_);
      begin_ = at + 1;
      return line;
    }
    searched = end_ - begin_;  // where the search goes on once Fill has moved the bytes
    if (!Fill()) break;
  }
  if (error_ != 0 || begin_ == end_) return std::nullopt;
  const std::string_view last(buffer_.data() + begin_, end_ - begin_);
  begin_ = end_;
  return last;
}

bool LineReader::Fill() {
  if (at_end_ || error_ != 0) return false;
  // Keep the unused bytes, moved to the front; a line longer than the buffer
  // makes it grow.
  std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
  end_ -= begin_;
  begin_ = 0;
  if (buffer_.size() - end_ < kChunk) buffer_.resize(buffer_.size() * 2);
  while (true) {
    const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) {
      error_ = errno;
      return false;
    }
  }
}

}  // namespace bestcircle::cli
