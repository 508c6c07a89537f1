#pragma once

#include <string>

#include "bestcircle/point_fields.h"

namespace bestcircle::cli {

// Takes X and Y from the fields that --columns "X,Y" names, counted from 1;
// throws CLI::ValidationError for anything else.
void SetColumns(const std::string& text, point_fields::Layout& layout);

}  // namespace bestcircle::cli
