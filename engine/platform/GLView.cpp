/*
 * Maps the design area onto the frame. setDesignResolutionSize stores the size and policy, then
 * updateDesignResolutionSize derives the two scales and the viewport rectangle, from which the
 * visible area and the cameras' viewport are worked out. setFrameSize does not recompute them, so
 * they keep their old values until a design size is set again.
 */
#include "platform/GLView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "2d/Camera.h"
#include "base/Director.h"
#include "base/Mat4.h"
#include "base/Scene.h"
#include "renderer/Renderer.h"

namespace ax {

namespace {
uint32_t compressedPmaFlags = 2;
}

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
  _frameSize = Size(width, height);
  if (std::fabs(_designResolutionSize.width) <= FLT_EPSILON && std::fabs(_designResolutionSize.height) <= FLT_EPSILON) {
    _designResolutionSize = _frameSize;
  }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width == 0.0f || height == 0.0f) {
    return;
  }
  _designResolutionSize = Size(width, height);
  _resolutionPolicy = policy;
  updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
  // Written as a negated test so that NaN sizes are turned away too; positive sizes keep the
  // divisions below valid.
  if (!(_frameSize.width > 0.0f && _frameSize.height > 0.0f && _designResolutionSize.width > 0.0f &&
        _designResolutionSize.height > 0.0f)) {
    return;
  }
  _scaleX = _frameSize.width / _designResolutionSize.width;
  _scaleY = _frameSize.height / _designResolutionSize.height;
  switch (_resolutionPolicy) {
    case ResolutionPolicy::COVER:
      // With a 1920x1080 frame and a 960x640 design, the scales are 2 and 1.6875. COVER takes 2,
      // so the view is 1920x1280 and starts at y = -100; CONTAIN takes 1.6875, giving 1620x1080
      // from x = 150.
      _scaleX = _scaleY = std::max(_scaleX, _scaleY);
      break;
    case ResolutionPolicy::CONTAIN:
      _scaleX = _scaleY = std::min(_scaleX, _scaleY);
      break;
    case ResolutionPolicy::FIXED_HEIGHT:
      _scaleX = _scaleY;
      // The design width passed in is replaced: 1920 / 1.6875 rounds up to 1138, so the area fills
      // the frame.
      _designResolutionSize.width = std::ceil(_frameSize.width / _scaleX);
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      _scaleY = _scaleX;
      _designResolutionSize.height = std::ceil(_frameSize.height / _scaleY);
      break;
    case ResolutionPolicy::STRETCH:
    case ResolutionPolicy::UNSET:
      break;
  }
  const float viewW = _designResolutionSize.width * _scaleX;
  const float viewH = _designResolutionSize.height * _scaleY;
  _viewPortRect.setRect((_frameSize.width - viewW) * 0.5f, (_frameSize.height - viewH) * 0.5f, viewW, viewH);

  Director::getInstance()->onDesignResolutionChanged(_designResolutionSize);
}

Size GLView::getVisibleSize() const {
  if (_resolutionPolicy == ResolutionPolicy::COVER) {
    return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
  }
  return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
  if (_resolutionPolicy == ResolutionPolicy::COVER) {
    // Half of the overhang: a 640-high design at scale 2 in a 1080-pixel frame shows 540 units,
    // starting at 50.
    return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) * 0.5f,
                (_designResolutionSize.height - _frameSize.height / _scaleY) * 0.5f);
  }
  return Vec2(0.0f, 0.0f);
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
  Viewport viewport;
  // The casts drop fractions, and w and h must not be negative because they become unsigned.
  viewport.x = static_cast<int32_t>(x * _scaleX + _viewPortRect.origin.x);
  viewport.y = static_cast<int32_t>(y * _scaleY + _viewPortRect.origin.y);
  viewport.width = static_cast<uint32_t>(w * _scaleX);
  viewport.height = static_cast<uint32_t>(h * _scaleY);
  Camera::setDefaultViewport(viewport);
}

void GLView::renderScene(Scene* scene, Renderer* renderer) { scene->render(renderer, Mat4::IDENTITY, nullptr); }

void GLView::setCompressedPmaFlags(uint32_t bits, bool enabled) {
  if (enabled) {
    compressedPmaFlags |= bits;
  } else {
    compressedPmaFlags &= ~bits;
  }
}

// True when at least one of the given bits is set, not only when all are.
bool GLView::hasCompressedPmaFlag(uint32_t bits) { return (compressedPmaFlags & bits) != 0; }

}  // namespace ax
