/*
 * Provides the base brush, whose empty draw leaves the render target's content as it was.
 */
#include "base/CameraBackgroundBrush.h"

namespace ax {

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush() {
    auto* brush = new CameraBackgroundBrush();
    brush->autorelease();
    return brush;
}

void CameraBackgroundBrush::drawBackground(Camera* /*camera*/) {}

}  // namespace ax
