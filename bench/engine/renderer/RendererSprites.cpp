// The renderer's own CPU time for 10,000 sprites sharing one texture and program state, drawn
// to a 2048 x 1536 target: queueing their quad commands, sorting, copying and transforming
// their vertices into the batch buffers and issuing the draws. The frame's end (commit and
// present, where the device rasterises) is left out of the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Director.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/metal/DriverMTL.h"

namespace {

// Sets up an off-screen surface as the driver's layer, then draws the same 10,000 quads frame
// after frame through the director's renderer. The quads, commands and transforms are built once;
// each timed frame initialises the commands again, queues them and renders, and endFrame runs with
// the clock stopped. The layer is given to the driver before the renderer is initialised. Commands
// are queued by address, so their vectors must not be resized while frames are running.
void BM_Render10000Sprites(benchmark::State& state) {
  constexpr int kSprites = 10000;
  ax::Drawable surface;
  surface.resize(2048, 1536);
  ax::mtl::MetalLayer layer;
  layer.setTarget(&surface);
  ax::backend::DriverMTL::setCAMetalLayer(&layer);
  ax::StandardRenderServices::install();
  ax::Renderer* renderer = ax::Director::getInstance()->getRenderer();
  renderer->init();
  renderer->setViewPort(0, 0, 2048, 1536);
  renderer->setDepthTest(false);

  const std::vector<uint8_t> pixels(32 * 32 * 4, 255);
  auto* texture = new ax::Texture2D();
  texture->initWithData(pixels.data(), pixels.size(), ax::backend::PixelFormat::RGBA8,
                        ax::backend::PixelFormat::RGBA8, 32, 32);
  auto* programState = new ax::backend::ProgramState(
      ax::backend::Program::getBuiltinProgram(ax::backend::POSITION_TEXTURE_COLOR));
  programState->setTexture(texture->getBackendTexture());

  std::vector<ax::V3F_C4B_T2F_Quad> quads(kSprites);
  std::vector<ax::QuadCommand> commands(kSprites);
  std::vector<ax::Mat4> transforms(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    ax::V3F_C4B_T2F_Quad& quad = quads[static_cast<size_t>(i)];
    quad.bl.vertices = ax::Vec3(0, 0, 0);
    quad.br.vertices = ax::Vec3(32, 0, 0);
    quad.tl.vertices = ax::Vec3(0, 32, 0);
    quad.tr.vertices = ax::Vec3(32, 32, 0);
    // v is 1 at the bottom corners and 0 at the top ones, so the first row of the texture's data
    // lands at the top of the sprite.
    quad.bl.texCoords = ax::Vec2(0, 1);
    quad.br.texCoords = ax::Vec2(1, 1);
    quad.tl.texCoords = ax::Vec2(0, 0);
    quad.tr.texCoords = ax::Vec2(1, 0);
    // The remainders keep each 32-pixel sprite inside the target, as 2016 is 2048 - 32 and 1504 is
    // 1536 - 32. Sprite 100 goes to x = 3700 % 2016 = 1684 and y = 5300 % 1504 = 788.
    ax::Mat4::createTranslation(static_cast<float>((i * 37) % 2016), static_cast<float>((i * 53) % 1504), 0.0f,
                                &transforms[static_cast<size_t>(i)]);
    commands[static_cast<size_t>(i)].getPipelineDescriptor().programState = programState;
  }
  const ax::BlendFunc blend{ax::backend::BlendFactor::ONE, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA};

  for (auto _ : state) {
    renderer->beginFrame();
    renderer->clear(ax::backend::TargetBufferFlags::ALL, ax::Color4F(0, 0, 0, 1), 1.0f, 0, -10000.0f);
    for (int i = 0; i < kSprites; ++i) {
      auto index = static_cast<size_t>(i);
      // Every command gets the same depth, texture and blend, and shares one program state, which
      // is what allows neighbouring quads to be drawn in one batch.
      commands[index].init(0.0f, texture, blend, &quads[index], 1, transforms[index], 0);
      renderer->addCommand(&commands[index]);
    }
    renderer->render();
    state.PauseTiming();
    renderer->endFrame();
    state.ResumeTiming();
  }
  state.counters["batches"] = static_cast<double>(renderer->getDrawnBatches()) / static_cast<double>(state.iterations());

  programState->release();
  texture->release();
  ax::Director::destroyInstance();
  ax::backend::ProgramManager::destroyInstance();
  // The layer and its surface are locals, so the driver has to let go of them before the function
  // returns.
  ax::backend::DriverMTL::setCAMetalLayer(nullptr);
}
BENCHMARK(BM_Render10000Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
