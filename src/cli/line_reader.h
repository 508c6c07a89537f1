#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace bestcircle::cli {

// Reads a file descriptor line by line, each line without its "\n"; a last
// line without one counts too.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd), buffer_(kChunk) {}

  // The next line, valid until the next call; empty at the end of the input
  // and after a failed read, which error() then tells.
  std::optional<std::string_view> Next();

  // The errno of the read that failed, or 0.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;

  // Reads more after the unused bytes; false at the end or on failure.
  bool Fill();

  int fd_;
  int error_ = 0;
  bool at_end_ = false;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unused bytes are [begin_, end_)
  std::size_t end_ = 0;
};

}  // namespace bestcircle::cli
