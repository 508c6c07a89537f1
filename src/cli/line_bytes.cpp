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

// The length of the UTF-8 sequence that `lead` starts, if it starts one.
std::size_t LeadLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when its first byte is
// outside one.
std::size_t SequenceLength(std::string_view line, std::size_t at) {
  const std::size_t length = LeadLength(static_cast<unsigned char>(line[at]));
  if (at + length > line.size()) return 0;
  return utf8::find_invalid(line.substr(at, length)) == kNone ? length : 0;
}

}  // namespace

std::optional<std::string> NotTextReason(std::string_view line) {
  const std::size_t nul = line.find('\0');
  const std::size_t invalid = NextInvalid(line, 0);
  if (nul == kNone && invalid == kNone) return std::nullopt;
  return nul < invalid ? "holds a NUL byte" : "is not valid UTF-8";
}

std::string_view WholeCharacters(std::string_view prefix) {
  // A sequence is at most four bytes: its lead is among the last three.
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, prefix.size()); ++back) {
    const auto byte = static_cast<unsigned char>(prefix[prefix.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    return LeadLength(byte) > back ? prefix.substr(0, prefix.size() - back) : prefix;
  }
  return prefix;
}

std::string Escaped(std::string_view line) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line.substr(at).starts_with(kByteOrderMark)) {
      text += "\\uFEFF";
      at += kByteOrderMark.size();
      continue;
    }
    const auto byte = static_cast<unsigned char>(line[at]);
    const std::size_t length = SequenceLength(line, at);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      // After a byte outside a sequence the next one starts afresh.
      text += "\\x";
      text.push_back(kHex[byte >> 4]);
      text.push_back(kHex[byte & 0xf]);
      ++at;
      continue;
    }
    text.append(line.substr(at, length));
    at += length;
  }
  return text;
}

std::string Quoted(std::string_view text, bool goes_on) {
  std::size_t end = 0;
  for (std::size_t characters = 0; characters < kQuotedCharacters && end < text.size();
       ++characters) {
    end += std::max<std::size_t>(SequenceLength(text, end), 1);
  }
  std::string quoted = "'" + Escaped(text.substr(0, end));
  if (end < text.size() || goes_on) quoted += "\u2026";
  quoted += "'";
  return quoted;
}

}  // namespace bestcircle::cli
