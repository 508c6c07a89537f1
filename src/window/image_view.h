#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "picture_geometry.h"

namespace bestcircle::window {

// The result picture, of fixed logical size. It shows nothing, and lets the
// window's background show through, until a plan is first shown. The plan is
// drawn pixel for pixel at the logical size, and drawn again, smoothly, at the
// screen's device pixel ratio when that is not 1.
class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent);

  bool HasPicture() const { return plan_.has_value(); }
  // The picture at the logical size, one pixel a unit; null without a plan.
  const QImage& Picture() const { return picture_; }
  // The picture as painted on a screen of the given device pixel ratio.
  QImage PictureAt(qreal ratio) const;

  void Show(const PicturePlan& plan);
  // Back to no picture at all.
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<PicturePlan> plan_;
  QImage picture_;
  mutable QImage scaled_;  // drawn at the last ratio other than 1
};

}  // namespace bestcircle::window
