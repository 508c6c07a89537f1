/*
 * Cuts a text into consecutive pieces that cover it whole, newlines included.
 */
#include "bestcircle/line_pieces.h"

#include <algorithm>

namespace bestcircle {

std::vector<std::string_view> CutAtLines(std::string_view text, std::size_t bytes) {
  std::vector<std::string_view> pieces;
  bytes = std::max<std::size_t>(bytes, 1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (text.size() - start > bytes) {
      // Starting at the piece's `bytes`-th character lets a newline there end it: with 4, "abc\nd"
      // gives "abc\n" and "d".
      const std::size_t newline = text.find('\n', start + bytes - 1);
      if (newline != std::string_view::npos) end = newline + 1;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

}  // namespace bestcircle
