/*
 * Keeps a plan with its drawing at logical size, and paints from that or from a second drawing
 * made on demand for other pixel ratios.
 */
#include "image_view.h"

#include <QPainter>

#include "result_picture.h"

namespace bestcircle::window {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::Show(const PicturePlan& plan) {
  plan_ = plan;
  picture_ = DrawPicture(plan, size(), 1);
  // The scaled drawing belongs to the previous plan; PictureAt compares only the ratio and would
  // go on returning it.
  scaled_ = QImage();
  update();
}

void ImageView::Clear() {
  plan_.reset();
  picture_ = QImage();
  scaled_ = QImage();
  update();
}

QImage ImageView::PictureAt(qreal ratio) const {
  if (!plan_) return {};
  if (ratio == 1) return picture_;
  if (scaled_.isNull() || scaled_.devicePixelRatio() != ratio) {
    scaled_ = DrawPicture(*plan_, size(), ratio);
  }
  return scaled_;
}

void ImageView::paintEvent(QPaintEvent*) {
  if (!plan_) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), PictureAt(devicePixelRatioF()));
}

}  // namespace bestcircle::window
