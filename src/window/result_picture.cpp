#include "result_picture.h"

#include <QPainter>
#include <cstddef>
#include <vector>

namespace bestcircle::window {
namespace {

constexpr int kThinPen = 1;
constexpr int kThickPen = 3;

enum class Shape { kRectangle, kEllipse };

// Without antialiasing and with a one-pixel pen, Qt outlines a QRect of width w
// over w + 1 pixels, and draws an ellipse with an exact integer algorithm.
// This rectangle's outline sets exactly the pixels [left, right - 1] x
// [top, bottom - 1] grown by `by` on each side.
QRect OutlineRect(const PixelBox& box, int by) {
  return QRect(box.left - by, box.top - by, box.right - box.left - 1 + 2 * by,
               box.bottom - box.top - 1 + 2 * by);
}

// QRect at ratio 1, QRectF for the smooth picture.
template <class Rect>
void Draw(QPainter& painter, Shape shape, const Rect& rect) {
  if (shape == Shape::kRectangle) {
    painter.drawRect(rect);
  } else {
    painter.drawEllipse(rect);
  }
}

// An outlined shape filled with the white brush. A wider pen spreads evenly to
// both sides of the box's edge pixels: the shape grown by the spread is filled
// with the pen colour, and the shape shrunk by it is outlined in the pen colour
// and filled white. A box too small to have an inside becomes a solid dot.
// (Qt's own wide pens are not used: on a tiny ellipse they leave a hole in the
// middle, and they do not spread symmetrically.)
void DrawOutlined(QPainter& painter, Shape shape, const PixelBox& box, Qt::GlobalColor pen,
                  int pen_width) {
  const int spread = (pen_width - 1) / 2;
  painter.setPen(QPen(pen, kThinPen));
  if (spread > 0) {
    painter.setBrush(pen);
    Draw(painter, shape, OutlineRect(box, spread));
  }
  const QRect inner = OutlineRect(box, -spread);
  if (inner.width() < 0 || inner.height() < 0) return;
  painter.setBrush(Qt::white);
  Draw(painter, shape, inner);
}

// A box's shape in continuous coordinates: through the centres of its edge
// pixels, so that a pen of width w covers what w pixels cover at ratio 1.
QRectF SmoothRect(const PixelBox& box) {
  return QRectF(box.left + 0.5, box.top + 0.5, box.right - box.left - 1, box.bottom - box.top - 1);
}

// The outline as a band of the pen's width centred on the shape's edge: the
// shape grown by half the pen in the pen colour, then the shape shrunk by half
// the pen in white. (A stroked tiny ellipse would leave a hole in the middle.)
void DrawSmooth(QPainter& painter, Shape shape, const PixelBox& box, Qt::GlobalColor pen,
                int pen_width) {
  const qreal half = pen_width / 2.0;
  const QRectF rect = SmoothRect(box);
  const auto fill = [&](const QRectF& area, const QColor& colour) {
    painter.setBrush(colour);
    Draw(painter, shape, area);
  };
  painter.setPen(Qt::NoPen);
  fill(rect.adjusted(-half, -half, half, half), pen);
  const QRectF inner = rect.adjusted(half, half, -half, -half);
  if (inner.width() > 0 && inner.height() > 0) fill(inner, Qt::white);
}

// The dots, each place once. A dot is too small to have a white inside, so it
// is a solid blot of blue; drawn again at the same place it changes no pixel
// (smooth edges would only grow darker). With many points this saves most of
// the drawing.
std::vector<PixelBox> DistinctDots(const PicturePlan& plan) {
  static_assert(kDotHalf * 2 - 1 - (kThickPen - 1) < 0, "a dot must be solid");
  // Dots lie at most this far outside the picture.
  constexpr int kMargin = kDotHalf + kPenReach + 1;
  const int columns = plan.frame.right + 2 * kMargin;
  const int rows = plan.frame.bottom + 2 * kMargin;
  std::vector<bool> seen(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  std::vector<PixelBox> distinct;
  for (const PixelBox& dot : plan.dots) {
    const int column = dot.left + kMargin;
    const int row = dot.top + kMargin;
    if (column >= 0 && column < columns && row >= 0 && row < rows) {
      const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                      static_cast<std::size_t>(column);
      if (seen[at]) continue;
      seen[at] = true;
    }
    distinct.push_back(dot);
  }
  return distinct;
}

using ShapeDrawer = void(QPainter&, Shape, const PixelBox&, Qt::GlobalColor, int);

// Every shape of the plan in drawing order, with its pen colour and width.
void DrawPlan(QPainter& painter, const PicturePlan& plan, ShapeDrawer* draw) {
  draw(painter, Shape::kRectangle, plan.frame, Qt::black, kThinPen);
  if (plan.circle) draw(painter, Shape::kEllipse, *plan.circle, Qt::black, kThinPen);
  for (const PixelBox& dot : DistinctDots(plan)) {
    draw(painter, Shape::kEllipse, dot, Qt::blue, kThickPen);
  }
  // Last, so that the winning points show however many dots there are.
  for (const PixelBox& ring : plan.rings) {
    draw(painter, Shape::kEllipse, ring, Qt::red, kThickPen);
  }
}

}  // namespace

QImage DrawPicture(const PicturePlan& plan, QSize size, qreal ratio) {
  QImage canvas(size * ratio, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  if (ratio == 1) {
    DrawResultPicture(canvas, plan);
    return canvas;
  }
  canvas.setDevicePixelRatio(ratio);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing, true);
  DrawPlan(painter, plan, DrawSmooth);
  return canvas;
}

void DrawResultPicture(QImage& canvas, const PicturePlan& plan) {
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing, false);
  DrawPlan(painter, plan, DrawOutlined);
}

}  // namespace bestcircle::window
