#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bestcircle/best_circle.h"

// The texts the result labels show, shared by the window and the command line.
namespace bestcircle {

inline constexpr std::string_view kNotEnoughPoints = "Недостаточно точек";
inline constexpr std::string_view kNoCircle = "Нет окружности через три точки";

// Labels show three decimals with up to 15 significant digits.
inline constexpr int kLabelPrecision = 15;
inline constexpr int kLabelDigits = 3;
// Random proposals: two significant digits, five decimals.
inline constexpr int kProposalPrecision = 0;
inline constexpr int kProposalDigits = 5;

// "Xc = 2.000", "Yc = 1.500", "R = 2.500".
struct ResultLabels {
  std::string xc;
  std::string yc;
  std::string r;
};

ResultLabels LabelsFor(const Circle& circle, std::string_view separator);

}  // namespace bestcircle
