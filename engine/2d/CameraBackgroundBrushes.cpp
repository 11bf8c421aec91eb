/*
 * Queues what a camera shows behind its scene: a depth clear, a colour and depth clear, or a sky
 * box cube. The brushes do not draw at once; each drawBackground call adds commands to the
 * director's renderer, all at one very low global order. The two clearing brushes need only their
 * stored values, while the sky box builds its buffers and program state once in init and
 * afterwards updates just the camera matrix.
 */
#include "2d/CameraBackgroundBrushes.h"

#include "base/Autoreleased.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCube.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace camera_brushes_cpp {

// The order of the director's own clear: queued after it, a camera's clear comes after it and
// before anything the camera's pass draws.
constexpr float kBackgroundOrder = -10000.0f;

}  // namespace camera_brushes_cpp

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth) {
    auto* brush = new CameraBackgroundDepthBrush();
    brush->_depth = depth;
    return detail::autoreleaseIf(brush, true);
}

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/) {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        // Only the DEPTH flag is set, so the default colour and the stencil value 0 are
        // placeholders that leave those buffers alone.
        renderer->clear(backend::TargetBufferFlags::DEPTH, Color4F(), _depth, 0, camera_brushes_cpp::kBackgroundOrder);
    }
}

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth) {
    auto* brush = new CameraBackgroundColorBrush();
    brush->_color = color;
    brush->_depth = depth;
    return detail::autoreleaseIf(brush, true);
}

void CameraBackgroundColorBrush::drawBackground(Camera* /*camera*/) {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        // Colour and depth go in a single clear. The depth value is the field inherited from the
        // depth brush.
        renderer->clear(backend::TargetBufferFlags::COLOR | backend::TargetBufferFlags::DEPTH, _color, _depth, 0,
                        camera_brushes_cpp::kBackgroundOrder);
    }
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create(const std::string& positiveX,
                                                                 const std::string& negativeX,
                                                                 const std::string& positiveY,
                                                                 const std::string& negativeY,
                                                                 const std::string& positiveZ,
                                                                 const std::string& negativeZ) {
    TextureCube* texture = TextureCube::create(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
    if (texture == nullptr) {
        log(LogLevel::Error,
            "{}CameraBackgroundSkyBoxBrush::create: no cube texture from the faces '{}', '{}', '{}', '{}', '{}', '{}' "
            "(a face is missing, unreadable or unlike the others)\n",
            positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
        return nullptr;
    }
    auto* brush = new CameraBackgroundSkyBoxBrush();
    const bool initialised = brush->init(texture);
    if (!initialised) {
        log(LogLevel::Error, "{}CameraBackgroundSkyBoxBrush::create: the sky box program is missing\n");
    }
    return detail::autoreleaseIf(brush, initialised);
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush() {
    // Both pointers are still null when init stopped at the missing program, so each is checked
    // before its reference is given up.
    if (_programState != nullptr) {
        _programState->release();
    }
    if (_texture != nullptr) {
        _texture->release();
    }
}

bool CameraBackgroundSkyBoxBrush::init(TextureCube* texture) {
    // The program is looked up before anything is retained or stored, so a failed init leaves the
    // brush empty. It also means that a non-null _texture implies a program state, which
    // drawBackground relies on when it checks only the texture.
    backend::Program* program = backend::Program::getBuiltinProgram(backend::SKYBOX_3D);
    if (program == nullptr) {
        return false;
    }
    texture->retain();
    _texture = texture;
    _programState = new backend::ProgramState(program);
    _command.getPipelineDescriptor().programState = _programState;
    // A unit cube around the eye; its faces are seen from inside.
    const float vertices[] = {-1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, -1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1};
    // Six faces of two triangles each make 36 indices over 8 shared corners. The first six, 0 1 2
    // and 0 2 3, cover the face at z = 1.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3, 5, 4, 7, 5, 7, 6, 4, 0, 3, 4, 3, 7,
                                1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 4, 5, 1, 4, 1, 0};
    // Each buffer is created at its full size before it is filled: 8 corners of three floats here,
    // 36 16-bit indices below.
    _command.createVertexBuffer(sizeof(float) * 3, 8, backend::BufferUsage::STATIC);
    _command.updateVertexBuffer(vertices, sizeof(vertices));
    _command.createIndexBuffer(backend::IndexFormat::U_SHORT, 36, backend::BufferUsage::STATIC);
    _command.updateIndexBuffer(indices, sizeof(indices));
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The colour and the cube texture stay the same from frame to frame, so they are set once here
    // and not in drawBackground.
    _programState->setUniform(_programState->getUniformLocation("u_color"), white, sizeof(white));
    _programState->setTexture(_programState->getUniformLocation("u_Env"), 0, _texture->getBackendTexture());
    return true;
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer == nullptr || camera == nullptr || _texture == nullptr) {
        return;
    }
    // The camera's turn alone: the box stays centred on the eye.
    Mat4 rotation = camera->getNodeToWorldTransform();
    // Elements 12 to 14 hold the translation of the column-major matrix. Were they kept, the box
    // would slide as the camera moves, and the camera could leave it.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    // The inverse turns the camera's world rotation into a view rotation, which the projection is
    // then applied to. A camera turned left therefore sees the box turn right.
    const Mat4 cameraRotation = camera->getProjectionMatrix() * rotation.getInversed();
    _programState->setUniform(_programState->getUniformLocation("u_cameraRot"), cameraRotation.m,
                              sizeof(cameraRotation.m));
    // The depth clear is queued ahead of the box and has the same order, so the box starts from a
    // depth buffer filled with the far value 1.
    renderer->clear(backend::TargetBufferFlags::DEPTH, Color4F(), 1.0f, 0, camera_brushes_cpp::kBackgroundOrder);
    _command.init(camera_brushes_cpp::kBackgroundOrder);
    renderer->addCommand(&_command);
}

}  // namespace ax
