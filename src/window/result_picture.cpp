#include "result_picture.h"

#include <QPainter>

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

void Draw(QPainter& painter, Shape shape, const QRect& rect) {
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

}  // namespace

void DrawResultPicture(QImage& canvas, const PicturePlan& plan) {
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing, false);

  DrawOutlined(painter, Shape::kRectangle, plan.frame, Qt::black, kThinPen);
  if (plan.circle) DrawOutlined(painter, Shape::kEllipse, *plan.circle, Qt::black, kThinPen);
  for (const PixelBox& ring : plan.rings) {
    DrawOutlined(painter, Shape::kEllipse, ring, Qt::red, kThickPen);
  }
  for (const PixelBox& dot : plan.dots) {
    DrawOutlined(painter, Shape::kEllipse, dot, Qt::blue, kThickPen);
  }
}

}  // namespace bestcircle::window
