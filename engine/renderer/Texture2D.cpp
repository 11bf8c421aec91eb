#include "renderer/Texture2D.h"

namespace ax {

namespace {
backend::PixelFormat defaultAlphaPixelFormat = backend::PixelFormat::RGBA8;
}

Texture2D::~Texture2D() = default;

void Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat format) { defaultAlphaPixelFormat = format; }

backend::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return defaultAlphaPixelFormat; }

}  // namespace ax
