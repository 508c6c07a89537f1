#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bestcircle::cli {

// Why a line is not text: the first NUL byte or byte outside a valid UTF-8
// sequence decides. Empty when the line is text.
std::optional<std::string> NotTextReason(std::string_view line);

// The UTF-8 byte order mark, skipped at the start of the input and escaped
// within a line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The start of a line up to the end of its last whole UTF-8 sequence, for
// checking a line of which only the start has been read.
std::string_view WholeCharacters(std::string_view prefix);

// The line with each NUL byte, control character (below 0x20, and 0x7F) and
// byte outside a valid UTF-8 sequence written as \xHH, and a byte order mark
// as \uFEFF, so that a message can quote it to a terminal.
std::string Escaped(std::string_view line);

// How many characters of a line a message quotes.
inline constexpr std::size_t kQuotedCharacters = 60;

// The text in single quotes for a message: its first kQuotedCharacters
// characters (a byte outside a valid sequence counts as one), escaped, and
// "…" when there is more, or when the text `goes_on` beyond what was read.
std::string Quoted(std::string_view text, bool goes_on = false);

}  // namespace bestcircle::cli
