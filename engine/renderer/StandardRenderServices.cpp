/*
 * Connects the director to the renderer, texture cache and GPU driver, so that the director
 * reaches them only through an abstract interface. One shared object is installed into the
 * director's service table, and it keeps no state of its own: each call either forwards to the
 * renderer passed in or goes to a process-wide singleton or static setting. The renderer and
 * texture cache made here are handed out as raw pointers and must come back through the matching
 * destroy or release call. A new renderer has to be prepared before its first frame, because that
 * step makes its GPU objects.
 */
#include "renderer/StandardRenderServices.h"

#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

namespace ax {

void StandardRenderServices::install() {
    // Never deleted: a director torn down at exit still releases its renderer through them.
    static auto* services = new StandardRenderServices();
    // The table is read, changed and written back so that the director's other services survive;
    // only the render entry is replaced. Repeated calls install the same object, since the static
    // is initialised once.
    DirectorServices installed = Director::getServices();
    installed.render = services;
    Director::setServices(installed);
}

// --- Lifetime --------------------------------------------------------------------------------

Renderer* StandardRenderServices::createRenderer() { return new Renderer(); }

// Deleting null does nothing, so a director that never made a renderer may still call this.
void StandardRenderServices::destroyRenderer(Renderer* renderer) { delete renderer; }

TextureCache* StandardRenderServices::createTextureCache() { return new TextureCache(); }

// The cache is reference counted, so it is released and not deleted. The wait comes first because
// the release may free the cache, after which it could no longer be called. The pointer must not
// be null.
void StandardRenderServices::releaseTextureCache(TextureCache* cache) {
    cache->waitForQuit();
    cache->release();
}

void StandardRenderServices::destroyDriver() { backend::DriverBase::destroyInstance(); }

// Program states are built on programs, so their registry is torn down before the manager of the
// programs.
void StandardRenderServices::destroyPrograms() {
    backend::ProgramStateRegistry::destroyInstance();
    backend::ProgramManager::destroyInstance();
}

// --- Set-up ----------------------------------------------------------------------------------

GpuInfo StandardRenderServices::describeGpu() {
    const backend::DriverBase* driver = backend::DriverBase::getInstance();
    GpuInfo info;
    info.vendor = driver->getVendor();
    info.renderer = driver->getRenderer();
    info.version = driver->getVersion();
    info.shaderVersion = driver->getShaderVersion();
    info.maxTextureSize = driver->maxTextureSize;
    info.maxAttributes = driver->maxAttributes;
    info.maxTextureUnits = driver->maxTextureUnits;
    info.maxSamplesAllowed = driver->maxSamplesAllowed;
    // The position in the features array is itself the feature code passed to the driver, so the
    // array's size decides how many codes are asked about. Reordering the entries would change
    // what each one means to its readers.
    for (uint32_t code = 0; code < info.features.size(); ++code) {
        info.features[code] = driver->checkForFeatureSupported(code);
    }
    return info;
}

// Depth testing starts switched off, yet the comparison is set already: code that later enables
// the test gets LESS_EQUAL, where a fragment at the same depth as an earlier one still passes.
void StandardRenderServices::prepareRenderer(Renderer* renderer) {
    renderer->init();
    renderer->setDepthTest(false);
    renderer->setDepthCompareFunction(backend::CompareFunction::LESS_EQUAL);
}

// Gives null when there is no built-in program for the type, so callers must check. Otherwise each
// call makes a new state that the caller owns, even for the same type.
backend::ProgramState* StandardRenderServices::createBuiltinProgramState(uint32_t programType) {
    backend::Program* program = backend::Program::getBuiltinProgram(programType);
    return program != nullptr ? new backend::ProgramState(program) : nullptr;
}

// The match is exact and case-sensitive. Any other name, the empty one included, leaves the
// current default format as it was.
void StandardRenderServices::setDefaultAlphaPixelFormat(std::string_view name) {
    if (name == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat::RGBA8);
    } else if (name == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat::RGBA4);
    } else if (name == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat::RGB5A1);
    }
}

// --- The frame -------------------------------------------------------------------------------

void StandardRenderServices::beginFrame(Renderer* renderer) { renderer->beginFrame(); }

void StandardRenderServices::clear(Renderer* renderer, uint32_t targetBufferFlags, const Color4F& color, float depth,
                                   uint32_t stencil, float globalOrder) {
    // The flags cross the interface as a plain integer, so their bits must already be those of
    // TargetBufferFlags; the cast checks nothing. The clear is queued at globalOrder and takes
    // effect during render.
    renderer->clear(static_cast<backend::TargetBufferFlags>(targetBufferFlags), color, depth, stencil, globalOrder);
}

void StandardRenderServices::clearDrawStats(Renderer* renderer) { renderer->clearDrawStats(); }

void StandardRenderServices::render(Renderer* renderer) { renderer->render(); }

void StandardRenderServices::endFrame(Renderer* renderer) { renderer->endFrame(); }

// --- Viewport and scissor --------------------------------------------------------------------

void StandardRenderServices::setViewport(Renderer* renderer, int32_t x, int32_t y, uint32_t width, uint32_t height) {
    renderer->setViewport(x, y, width, height);
}

void StandardRenderServices::setScissorRect(Renderer* renderer, float x, float y, float width, float height) {
    renderer->setScissorRect(x, y, width, height);
}

bool StandardRenderServices::getScissorTest(Renderer* renderer) { return renderer->getScissorTest(); }

RenderServices::PixelRect StandardRenderServices::getScissorRect(Renderer* renderer) {
    // The renderer keeps whole pixels, so a rectangle set with x = 10.7 reads back as 10. The
    // result is a copy and does not follow later changes.
    const Renderer::ScissorRect& scissor = renderer->getScissorRect();
    return PixelRect{scissor.x, scissor.y, scissor.width, scissor.height};
}

}  // namespace ax
