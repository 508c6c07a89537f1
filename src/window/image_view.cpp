#include "image_view.h"

#include <QPainter>

namespace bestcircle::window {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

QImage& ImageView::Canvas() {
  if (picture_.isNull()) {
    picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    update();
  }
  return picture_;
}

void ImageView::Clear() {
  picture_ = QImage();
  update();
}

void ImageView::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

}  // namespace bestcircle::window
