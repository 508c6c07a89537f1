#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bestcircle {

// Cuts text into stretches of whole lines, each of about `bytes` or one line
// if that is longer, so that they can be read apart: every stretch but the
// last ends just after a "\n". Empty for an empty text.
std::vector<std::string_view> CutAtLines(std::string_view text, std::size_t bytes);

}  // namespace bestcircle
