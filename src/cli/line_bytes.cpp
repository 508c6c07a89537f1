#include "line_bytes.h"

#include <utf8.h>

#include <algorithm>
#include <cstddef>

namespace bestcircle::cli {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The offset, from `from` on, of the first byte outside a valid UTF-8
// sequence, or kNone; `from` must start a sequence.
std::size_t NextInvalid(std::string_view line, std::size_t from) {
  const std::size_t at = utf8::find_invalid(line.substr(from));
  return at == kNone ? kNone : from + at;
}

}  // namespace

std::optional<std::string> NotTextReason(std::string_view line) {
  const std::size_t nul = line.find('\0');
  const std::size_t invalid = NextInvalid(line, 0);
  if (nul == kNone && invalid == kNone) return std::nullopt;
  return nul < invalid ? "holds a NUL byte" : "is not valid UTF-8";
}

std::string Escaped(std::string_view line) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  std::size_t nul = line.find('\0');
  std::size_t invalid = NextInvalid(line, 0);
  std::size_t from = 0;
  while (true) {
    const std::size_t at = std::min(nul, invalid);
    if (at == kNone) break;
    text.append(line.substr(from, at - from));
    const auto byte = static_cast<unsigned char>(line[at]);
    text += "\\x";
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xf]);
    from = at + 1;
    // A NUL is a sequence of its own, so what follows it validates as before;
    // after an invalid byte the next one starts afresh.
    if (at == nul) nul = line.find('\0', from);
    if (at == invalid) invalid = NextInvalid(line, from);
  }
  text.append(line.substr(from));
  return text;
}

}  // namespace bestcircle::cli
