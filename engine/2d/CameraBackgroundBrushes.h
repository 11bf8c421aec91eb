// The camera backgrounds that draw: a depth clear, a colour clear and a sky box. Each is a
// CameraBackgroundBrush (base/CameraBackgroundBrush.h) that a camera retains and calls before
// its pass draws.
#pragma once

#include <string>

#include "2d/Forward.h"
#include "base/CameraBackgroundBrush.h"
#include "base/Color4F.h"
#include "renderer/CustomCommand.h"

namespace ax {

// Clears the depth buffer to a depth (1: everything drawn later is in front).
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    static CameraBackgroundDepthBrush* create(float depth);
    BrushType getBrushType() const override { return BrushType::DEPTH; }
    void drawBackground(Camera* camera) override;
    float getDepth() const { return _depth; }

protected:
    CameraBackgroundDepthBrush() = default;
    float _depth = 1.0f;
};

// Clears colour and depth.
class CameraBackgroundColorBrush : public CameraBackgroundDepthBrush {
public:
    static CameraBackgroundColorBrush* create(const Color4F& color, float depth);
    BrushType getBrushType() const override { return BrushType::COLOR; }
    void drawBackground(Camera* camera) override;
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }

protected:
    CameraBackgroundColorBrush() = default;
    Color4F _color;
};

// A cube of six square images of one size around the camera, turned with the camera and drawn
// behind everything.
class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    // The faces in the order +x, −x, +y, −y, +z, −z. Null, with a log line, when a face is
    // missing, cannot be decoded or does not match the others (the cube texture cannot be made).
    static CameraBackgroundSkyBoxBrush* create(const std::string& positiveX, const std::string& negativeX,
                                               const std::string& positiveY, const std::string& negativeY,
                                               const std::string& positiveZ, const std::string& negativeZ);
    ~CameraBackgroundSkyBoxBrush() override;

    BrushType getBrushType() const override { return BrushType::SKYBOX; }
    void drawBackground(Camera* camera) override;
    bool isValid() const override { return _texture != nullptr; }
    TextureCube* getTexture() const { return _texture; }

protected:
    CameraBackgroundSkyBoxBrush() = default;
    bool init(TextureCube* texture);

    TextureCube* _texture = nullptr;
    backend::ProgramState* _programState = nullptr;
    CustomCommand _command;
};

}  // namespace ax
