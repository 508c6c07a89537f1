#pragma once

#include <QImage>
#include <QWidget>

namespace bestcircle::window {

// A picture of fixed size with a bitmap to draw on. It shows nothing, and lets
// the window's background show through, until the bitmap is first asked for.
class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent);

  bool HasPicture() const { return !picture_.isNull(); }
  const QImage& Picture() const { return picture_; }

  // The bitmap, created white at the widget's size on first use. Call update()
  // after drawing on it.
  QImage& Canvas();
  // Back to no picture at all.
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace bestcircle::window
