// ax::CameraBackgroundBrush: what a camera clears its view with before it draws. This brush
// clears nothing; the depth, colour and sky-box brushes, which draw through the renderer, are
// built on it in the 2D scene graph (2d/CameraBackgroundBrushes.h).
#pragma once

#include "base/Object.h"

namespace ax {

class Camera;

class CameraBackgroundBrush : public Object {
public:
    enum class BrushType { NONE = 0, DEPTH = 1, COLOR = 2, SKYBOX = 3 };

    // A brush that clears nothing, autoreleased.
    static CameraBackgroundBrush* createNoneBrush();

    virtual BrushType getBrushType() const { return BrushType::NONE; }
    // Clears the camera's view; called by Camera::clearBackground.
    virtual void drawBackground(Camera* camera);
    virtual bool isValid() const { return true; }

protected:
    CameraBackgroundBrush() = default;
};

}  // namespace ax
