#include "result_picture.h"

#include <QPainter>

namespace bestcircle::window {
namespace {

constexpr int kThinPen = 1;
constexpr int kThickPen = 3;

// The painter rectangle whose outline covers the pixels [left, right - 1] x
// [top, bottom - 1]: Qt's aliased outline of a QRect reaches one pixel past
// its width and height.
QRect OutlineRect(const PixelBox& box) {
  return QRect(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1);
}

void SetPen(QPainter& painter, Qt::GlobalColor color, int width) {
  QPen pen(color);
  pen.setWidth(width);
  painter.setPen(pen);
}

}  // namespace

void DrawResultPicture(QImage& canvas, const PicturePlan& plan) {
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::white);

  SetPen(painter, Qt::black, kThinPen);
  painter.drawRect(OutlineRect(plan.frame));
  if (plan.circle) painter.drawEllipse(OutlineRect(*plan.circle));

  SetPen(painter, Qt::red, kThickPen);
  for (const PixelBox& ring : plan.rings) painter.drawEllipse(OutlineRect(ring));

  SetPen(painter, Qt::blue, kThickPen);
  for (const PixelBox& dot : plan.dots) painter.drawEllipse(OutlineRect(dot));
}

}  // namespace bestcircle::window
