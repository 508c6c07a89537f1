#include "json_result.h"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "bestcircle/result_text.h"

namespace bestcircle::cli {
namespace {

// The shortest text that a correctly rounding reader takes back to the same
// double; always a valid JSON number for a finite value. JSON readers take
// "-0" for the integer 0, so a negative zero keeps a fraction to keep its sign.
std::string Number(double value) {
  if (value == 0 && std::signbit(value)) return "-0.0";
  std::array<char, 32> buffer;
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), end);
}

// The reasons and labels hold no quote, backslash or control character, so
// that they need no escapes.
std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Pair(const TRealPoint& point) {
  return "[" + Number(point.X) + ", " + Number(point.Y) + "]";
}

std::string LabelList(std::initializer_list<std::string_view> texts) {
  std::string list = "[";
  for (const std::string_view text : texts) {
    if (list.size() > 1) list += ", ";
    list += Quoted(text);
  }
  return list + "]";
}

}  // namespace

std::string JsonResult(const std::vector<TRealPoint>& points, const std::optional<BestCircle>& best,
                       bool labels) {
  if (!best) {
    const bool few = points.size() < 3;
    const std::string_view reason = few ? "fewer than three points" : "no triple has a circle";
    std::string text = "{\"result\": null, \"reason\": " + Quoted(reason);
    if (labels) text += ", \"labels\": " + LabelList({few ? kNotEnoughPoints : kNoCircle});
    return text + "}\n";
  }
  const Circle& c = best->circle;
  const auto corner = [&](std::int32_t index) {
    return Pair(points[static_cast<std::size_t>(index)]);
  };
  std::string text = fmt::format(
      "{{\"i\": {}, \"j\": {}, \"k\": {}, \"inside\": {}, \"center\": [{}, {}], \"radius\": {}, "
      "\"corners\": [{}, {}, {}]",
      best->i, best->j, best->k, best->count, Number(c.Xc), Number(c.Yc), Number(c.R),
      corner(best->i), corner(best->j), corner(best->k));
  if (labels) {
    const ResultLabels texts = LabelsFor(c, ".");
    text += ", \"labels\": " + LabelList({texts.xc, texts.yc, texts.r});
  }
  return text + "}\n";
}

}  // namespace bestcircle::cli
