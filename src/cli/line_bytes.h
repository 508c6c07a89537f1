#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bestcircle::cli {

// Why a line is not text: the first NUL byte or byte outside a valid UTF-8
// sequence decides. Empty when the line is text.
std::optional<std::string> NotTextReason(std::string_view line);

// The line with each NUL byte and each byte outside a valid UTF-8 sequence
// written as \xHH, so that a message can quote it.
std::string Escaped(std::string_view line);

}  // namespace bestcircle::cli
