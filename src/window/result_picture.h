#pragma once

#include <QImage>

#include "picture_geometry.h"

namespace bestcircle::window {

// Draws the plan onto the bitmap: the frame that clears it, the circle, the red
// rings of the defining points and the blue dots of the others. Every shape is
// outlined with the pen and filled with white.
void DrawResultPicture(QImage& canvas, const PicturePlan& plan);

}  // namespace bestcircle::window
