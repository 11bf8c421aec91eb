// What the director asks of the engine libraries above the core: the render backend (renderer,
// texture cache, GPU driver), the platform (the application's display link, the file utilities)
// and the engine audio module.
//
// The core cannot call those libraries, which are built on it, so it declares its needs here and
// each library above implements them (StandardRenderServices, StandardPlatformServices,
// StandardAudioServices, each with an `install` that hands it to Director::setServices). The
// program installs them once before it shows a view; a service not installed is skipped, so the
// core alone runs its scheduler, actions and scenes headless and draws nothing. The renderer and
// texture cache pointers are the backend's own objects, opaque to the core.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Color4F.h"

namespace ax {

class Renderer;
class TextureCache;

namespace backend {
class ProgramState;
}

// The GPU's description that the engine configuration records.
struct GpuInfo {
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shaderVersion;
    int maxTextureSize = 0;
    int maxAttributes = 0;
    int maxTextureUnits = 0;
    int maxSamplesAllowed = 0;
    // Indexed by the driver's feature code: 0 ETC1, 1 ETC2, 2 S3TC, 3 ATITC, 4 PVRTC, 5 BGRA8888,
    // 6 discard framebuffer, 7 packed depth-stencil, 8 vertex array objects, 9 map buffer,
    // 10 depth 24, 11 ASTC.
    std::array<bool, 12> features{};
};

class RenderServices {
public:
    // A rectangle of the render target in pixels, as the renderer keeps its scissor.
    struct PixelRect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    virtual ~RenderServices() = default;

    // --- Lifetime: the director owns what these make ---------------------------------------------

    virtual Renderer* createRenderer() = 0;
    virtual void destroyRenderer(Renderer* renderer) = 0;
    virtual TextureCache* createTextureCache() = 0;
    // Stops the cache's loader thread, waits for it and releases the cache.
    virtual void releaseTextureCache(TextureCache* cache) = 0;
    // Deletes the process-wide GPU driver (the director's purge); nothing when there is none.
    virtual void destroyDriver() = 0;
    // Deletes the process-wide program manager and program-state registry (the director's reset);
    // both are made again on next use. Program states that nodes hold keep their programs alive.
    virtual void destroyPrograms() = 0;

    // --- Set-up ----------------------------------------------------------------------------------

    // The GPU driver's description (the driver is made on first use).
    virtual GpuInfo describeGpu() = 0;
    // Sets the renderer up for the view's default render target, with the depth test off and a
    // less-or-equal depth compare function.
    virtual void prepareRenderer(Renderer* renderer) = 0;
    // A new program state (one reference, the caller's) for the built-in program of that type;
    // null when the type names none.
    virtual backend::ProgramState* createBuiltinProgramState(uint32_t programType) = 0;
    // The process-wide format of 32-bit images that carry none of their own, by the engine
    // configuration's names "rgba8888", "rgba4444" and "rgba5551"; other names change nothing.
    virtual void setDefaultAlphaPixelFormat(std::string_view name) = 0;

    // --- The frame -------------------------------------------------------------------------------

    virtual void beginFrame(Renderer* renderer) = 0;
    // Queues a clear of the buffers in `targetBufferFlags` (the backend's flags: 63 = all).
    virtual void clear(Renderer* renderer, uint32_t targetBufferFlags, const Color4F& color, float depth,
                       uint32_t stencil, float globalOrder) = 0;
    // Zeroes the drawn-batch and drawn-vertex counters.
    virtual void clearDrawStats(Renderer* renderer) = 0;
    // Draws the queued commands and empties the queue.
    virtual void render(Renderer* renderer) = 0;
    virtual void endFrame(Renderer* renderer) = 0;

    // --- Viewport and scissor (cameras and the view) ----------------------------------------------

    virtual void setViewport(Renderer* renderer, int32_t x, int32_t y, uint32_t width, uint32_t height) = 0;
    virtual void setScissorRect(Renderer* renderer, float x, float y, float width, float height) = 0;
    virtual bool getScissorTest(Renderer* renderer) = 0;
    virtual PixelRect getScissorRect(Renderer* renderer) = 0;
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    // The application's display link fires every `interval` seconds (restarting it if it runs).
    virtual void setAnimationInterval(float interval) = 0;
    // Deletes the process-wide file utilities (the director's reset).
    virtual void destroyFileUtilities() = 0;
};

class AudioServices {
public:
    virtual ~AudioServices() = default;
    // Ends the engine audio module (the director's reset).
    virtual void endAudio() = 0;
};

// The services one program installs; null entries are skipped.
struct DirectorServices {
    RenderServices* render = nullptr;
    PlatformServices* platform = nullptr;
    AudioServices* audio = nullptr;
};

}  // namespace ax
