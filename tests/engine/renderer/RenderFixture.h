// A headless frame target for the renderer's tests: the director's renderer draws into an
// off-screen surface through the GPU interface, and the test reads the surface's pixels.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/metal/DriverMTL.h"

namespace ax::testing {

// Colours compare channel by channel through the defaulted operator, so pixel checks are exact,
// with no tolerance for rounding.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// The casts to int matter: a uint8_t would be streamed as a character, and a failed check would
// show unreadable bytes instead of 255.
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

class RenderFixture : public ::testing::Test {
protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    surface.resize(kWidth, kHeight);
    layer.setTarget(&surface);
    backend::DriverMTL::setCAMetalLayer(&layer);
    renderer = Director::getInstance()->getRenderer();
    renderer->init();
    renderer->setViewPort(0, 0, kWidth, kHeight);
    // As the director sets it up.
    renderer->setDepthTest(false);
    renderer->setDepthCompareFunction(backend::CompareFunction::LESS_EQUAL);
    // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so a
    // machine without a device fails here and not at a null device later.
    ASSERT_NE(static_cast<backend::DriverMTL*>(backend::DriverBase::getInstance())->getMTLDevice(), nullptr)
        << "no GPU device (EGL) on this machine";
  }

  // The states and commands go first, while the director and its renderer still exist. The layer
  // pointer is cleared last because the layer is a member of this fixture and dies right after.
  void TearDown() override {
    for (backend::ProgramState* state : states) {
      state->release();
    }
    commands.clear();
    Director::destroyInstance();
    backend::ProgramManager::destroyInstance();
    backend::DriverMTL::setCAMetalLayer(nullptr);
  }

  // One frame: clear to the colour, then the commands queued by `draw`.
  template <typename Draw>
  void frame(const Color4F& clear, Draw&& draw) {
    renderer->beginFrame();
    // Order -10000 puts the clear ahead of commands with ordinary orders. Depth is cleared to 1.0
    // and stencil to 0.
    renderer->clear(backend::TargetBufferFlags::ALL, clear, 1.0f, 0, -10000.0f);
    draw();
    renderer->render();
    renderer->endFrame();
  }

  // Red sits in the top byte: 0xFF000080 unpacks to {255, 0, 0, 128}. Row 0 is the top of the
  // image.
  Rgba pixel(int x, int y) const {
    const uint32_t value = surface.getPixel(x, y);
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  }

  // A custom command filling the clip-space rectangle with a colour (built-in program 3).
  CustomCommand& solidRect(float left, float bottom, float right, float top, const Color4F& color) {
    backend::ProgramState* state = newState(backend::POSITION_UCOLOR);
    const Mat4 identity;
    state->setUniform(state->getUniformLocation("u_MVPMatrix"), identity.m, sizeof(identity.m));
    state->setUniform(state->getUniformLocation("u_color"), &color, sizeof(color));
    const float vertices[] = {left, bottom, right, bottom, right, top, left, top};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    auto& command = commands.emplace_back();
    // One vertex is two floats, 8 bytes, and there are four corners. The six indices make two
    // triangles sharing the diagonal from corner 0 to corner 2.
    command.createVertexBuffer(8, 4, backend::BufferUsage::STATIC);
    command.updateVertexBuffer(vertices, sizeof(vertices));
    command.createIndexBuffer(backend::IndexFormat::U_SHORT, 6, backend::BufferUsage::STATIC);
    command.updateIndexBuffer(indices, sizeof(indices));
    command.getPipelineDescriptor().programState = state;
    return command;
  }

  // The reference from `new` belongs to `states` and is released in TearDown, so callers must not
  // release the result.
  backend::ProgramState* newState(uint32_t program) {
    auto* state = new backend::ProgramState(backend::Program::getBuiltinProgram(program));
    states.push_back(state);
    return state;
  }

  Drawable surface;
  mtl::MetalLayer layer;
  Renderer* renderer = nullptr;
  std::vector<backend::ProgramState*> states;
  // A deque keeps its elements in place when it grows at the end, so references returned by
  // solidRect stay valid while more are added.
  std::deque<CustomCommand> commands;
};

}  // namespace ax::testing
