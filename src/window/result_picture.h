#pragma once

#include <QImage>
#include <QSize>

#include "picture_geometry.h"

namespace bestcircle::window {

// Draws the plan onto the bitmap: the frame that clears it, the circle, the red
// rings of the defining points and the blue dots of the others. Every shape is
// outlined with the pen and filled with white. Pixel for pixel, one pixel a
// unit.
void DrawResultPicture(QImage& canvas, const PicturePlan& plan);

// The plan drawn on a new bitmap of `size` units at `ratio` pixels a unit. At
// ratio 1 that is DrawResultPicture's bitmap; at other ratios the same shapes
// are drawn smoothly at the finer resolution, each centred where it is at
// ratio 1.
QImage DrawPicture(const PicturePlan& plan, QSize size, qreal ratio);

}  // namespace bestcircle::window
