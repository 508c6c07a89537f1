/*
 * Turns a circle into its three captions through one helper, so that they share the same
 * precision, digit count and decimal separator.
 */
#include "bestcircle/result_text.h"

#include "bestcircle/number_text.h"

namespace bestcircle {
namespace {

std::string Label(std::string_view prefix, double value, std::string_view separator) {
  std::string text(prefix);
  text += number_text::format(value, kLabelPrecision, kLabelDigits, separator);
  return text;
}

}  // namespace

ResultLabels LabelsFor(const Circle& circle, std::string_view separator) {
  return {Label("Xc = ", circle.Xc, separator), Label("Yc = ", circle.Yc, separator),
          Label("R = ", circle.R, separator)};
}

}  // namespace bestcircle
