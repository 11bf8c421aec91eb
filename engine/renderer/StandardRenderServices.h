// ax::StandardRenderServices: the render backend's side of the director's render services — the
// renderer, the texture cache and the GPU driver of this build. The program installs them with
// `install` before it shows a view.
#pragma once

#include "base/DirectorServices.h"

namespace ax {

class StandardRenderServices final : public RenderServices {
public:
    // Makes these the director's render services, for the rest of the process.
    static void install();

    Renderer* createRenderer() override;
    void destroyRenderer(Renderer* renderer) override;
    TextureCache* createTextureCache() override;
    void releaseTextureCache(TextureCache* cache) override;
    void destroyDriver() override;
    void destroyPrograms() override;

    GpuInfo describeGpu() override;
    void prepareRenderer(Renderer* renderer) override;
    backend::ProgramState* createBuiltinProgramState(uint32_t programType) override;
    void setDefaultAlphaPixelFormat(std::string_view name) override;

    void beginFrame(Renderer* renderer) override;
    void clear(Renderer* renderer, uint32_t targetBufferFlags, const Color4F& color, float depth, uint32_t stencil,
               float globalOrder) override;
    void clearDrawStats(Renderer* renderer) override;
    void render(Renderer* renderer) override;
    void endFrame(Renderer* renderer) override;

    void setViewport(Renderer* renderer, int32_t x, int32_t y, uint32_t width, uint32_t height) override;
    void setScissorRect(Renderer* renderer, float x, float y, float width, float height) override;
    bool getScissorTest(Renderer* renderer) override;
    PixelRect getScissorRect(Renderer* renderer) override;
};

}  // namespace ax
