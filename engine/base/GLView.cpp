// Design resolution, viewport and touch bookkeeping of the engine view.
//
// Touches: each platform touch id that begins takes the lowest free of fifteen slots; the slot
// index is the engine touch id, so ids stay small and are reused as soon as a finger lifts.
// A slot's touch object is created on begin (the slot table owns its one reference) and
// released after the end or cancel event has been dispatched, so a listener that wants to keep
// it retains it. One set of tables serves the process, as there is one screen.
#include "base/GLView.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/DirectorServices.h"
#include "base/EventDispatcher.h"
#include "base/EventTouch.h"
#include "base/Mat4.h"
#include "base/Scene.h"
#include "base/Touch.h"

namespace ax {

namespace {
// Starts with the bit of value 2 set, so hasCompressedPmaFlag(2) is true until that bit is
// cleared.
uint32_t compressedPmaFlags = 2;
ContextAttributes contextAttributes;

// Bits 0 to 14: the slots in use.
uint32_t usedTouchMask = 0;
// A free slot holds null. This table, the mask and the id map change together: a slot in use has
// its bit set, a touch here and one platform id mapped to it.
std::array<Touch*, GLView::MAX_TOUCHES> touchSlots{};
std::map<intptr_t, int> touchIdToSlot;

// The lowest free slot, or -1 when all fifteen are taken.
int takeFreeTouchSlot() {
  // Limits the inverted mask to the low fifteen bits, so higher bits never look free. With slots 0
  // and 2 used (binary 101), the lowest free bit is 1, so slot 1 is returned and the mask becomes
  // 111.
  const uint32_t freeSlots = ~usedTouchMask & ((1u << GLView::MAX_TOUCHES) - 1u);
  if (freeSlots == 0) {
    return -1;
  }
  const int slot = std::countr_zero(freeSlots);
  usedTouchMask |= 1u << slot;
  return slot;
}

// The event is borrowed from the caller and gets its own copy of the pointer list, not of the
// touches; the caller keeps them alive until this returns.
void dispatchTouches(EventTouch& event, EventTouch::EventCode code, const std::vector<Touch*>& touches) {
  event.setEventCode(code);
  event.setTouches(touches);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}
}  // namespace

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
  _frameSize = Size(width, height);
  // Only a design size that is still zero follows the frame. Scales and the viewport rectangle are
  // brought up to date by updateDesignResolutionSize, not here.
  if (std::fabs(_designResolutionSize.width) <= FLT_EPSILON && std::fabs(_designResolutionSize.height) <= FLT_EPSILON) {
    _designResolutionSize = _frameSize;
  }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width == 0.0f || height == 0.0f) {
    return;
  }
  _designResolutionSize = Size(width, height);
  // Keeps the size as requested, because the FIXED policies overwrite _designResolutionSize with a
  // derived width or height.
  _askedDesignSize = _designResolutionSize;
  _resolutionPolicy = policy;
  updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
  // Every size must be positive before it is used as a divisor. The negated form also turns away
  // NaN, for which each comparison is false.
  if (!(_frameSize.width > 0.0f && _frameSize.height > 0.0f && _designResolutionSize.width > 0.0f &&
        _designResolutionSize.height > 0.0f)) {
    return;
  }
  _scaleX = _frameSize.width / _designResolutionSize.width;
  _scaleY = _frameSize.height / _designResolutionSize.height;
  switch (_resolutionPolicy) {
    case ResolutionPolicy::COVER:
      // The larger scale fills the frame and lets the design overflow. A 1920×1080 frame with a
      // 960×640 design has scales 2 and 1.6875; taking 2 gives a 1920×1280 viewport whose y origin
      // is -100.
      _scaleX = _scaleY = std::max(_scaleX, _scaleY);
      break;
    case ResolutionPolicy::CONTAIN:
      // The smaller scale keeps the whole design in the frame. With the same sizes, 1.6875 gives a
      // 1620×1080 viewport, leaving 150 pixels at each side.
      _scaleX = _scaleY = std::min(_scaleX, _scaleY);
      break;
    case ResolutionPolicy::FIXED_HEIGHT:
      _scaleX = _scaleY;
      // Keeps the design height and derives the width: 1920 / 1.6875 is 1137.8, rounded up to 1138
      // so the design never falls short of the frame. The viewport may then be a fraction of a
      // pixel wider than the frame.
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
  // Centres the viewport in the frame; the origin is negative on an axis where the design
  // overflows.
  _viewPortRect.setRect((_frameSize.width - viewW) * 0.5f, (_frameSize.height - viewH) * 0.5f, viewW, viewH);

  // Comes last, so the director is told the final size, after a FIXED policy has adjusted it and
  // the scales and viewport are set.
  Director::getInstance()->onDesignResolutionChanged(_designResolutionSize);
}

Size GLView::getVisibleSize() const {
  if (_resolutionPolicy == ResolutionPolicy::COVER) {
    // Under COVER part of the design lies outside the frame, so the visible part is the frame in
    // design units: 1920×1080 at scale 2 shows 960×540 of a 960×640 design.
    return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
  }
  return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
  if (_resolutionPolicy == ResolutionPolicy::COVER) {
    // Half of the hidden part lies on each side: (640 - 540) / 2 puts the visible origin at y =
    // 50.
    return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) * 0.5f,
                (_designResolutionSize.height - _frameSize.height / _scaleY) * 0.5f);
  }
  return Vec2(0.0f, 0.0f);
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
  Viewport viewport;
  // Scales to frame pixels, then shifts by the viewport origin; the casts drop fractions toward
  // zero. Width and height must not be negative, as they become unsigned.
  viewport.x = static_cast<int32_t>(x * _scaleX + _viewPortRect.origin.x);
  viewport.y = static_cast<int32_t>(y * _scaleY + _viewPortRect.origin.y);
  viewport.width = static_cast<uint32_t>(w * _scaleX);
  viewport.height = static_cast<uint32_t>(h * _scaleY);
  Camera::setDefaultViewport(viewport);
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
  // The trip through an integer drops the fraction, so the scissor lands on whole pixels by the
  // same rule as setViewPortInPoints. Nothing is stored here: without a renderer the request has
  // no effect.
  const auto px = static_cast<float>(static_cast<int32_t>(x * _scaleX + _viewPortRect.origin.x));
  const auto py = static_cast<float>(static_cast<int32_t>(y * _scaleY + _viewPortRect.origin.y));
  const auto pw = static_cast<float>(static_cast<uint32_t>(w * _scaleX));
  const auto ph = static_cast<float>(static_cast<uint32_t>(h * _scaleY));
  Director* director = Director::getInstance();
  if (Renderer* renderer = director->getRenderer()) {
    director->getRenderServices()->setScissorRect(renderer, px, py, pw, ph);
  }
}

bool GLView::isScissorEnabled() const {
  Director* director = Director::getInstance();
  Renderer* renderer = director->getRenderer();
  return renderer != nullptr && director->getRenderServices()->getScissorTest(renderer);
}

Rect GLView::getScissorRect() const {
  // Without a renderer there is no scissor: the zero rectangle of the target.
  Director* director = Director::getInstance();
  Renderer* renderer = director->getRenderer();
  const RenderServices::PixelRect scissor =
      renderer != nullptr ? director->getRenderServices()->getScissorRect(renderer) : RenderServices::PixelRect{};
  // Undoes the offset and scale of setScissorInPoints, but not its truncation: with scale 1.5 and
  // no offset, x = 5 is stored as pixel 7 and reads back as about 4.67.
  return Rect((static_cast<float>(scissor.x) - _viewPortRect.origin.x) / _scaleX,
              (static_cast<float>(scissor.y) - _viewPortRect.origin.y) / _scaleY,
              static_cast<float>(scissor.width) / _scaleX, static_cast<float>(scissor.height) / _scaleY);
}

// --- Touches ---------------------------------------------------------------------------------

Vec2 GLView::toDesignUnits(float px, float py) const {
  // Inverse of toFramePixels. With a y origin of -100 and scale 2, pixel row 300 becomes (300 +
  // 100) / 2 = 200.
  return Vec2((px - _viewPortRect.origin.x) / _scaleX, (py - _viewPortRect.origin.y) / _scaleY);
}

Vec2 GLView::toFramePixels(Vec2 design) const {
  return Vec2(design.x * _scaleX + _viewPortRect.origin.x, design.y * _scaleY + _viewPortRect.origin.y);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  if (num < 1) {
    return;
  }
  EventTouch event;
  std::vector<Touch*> touches;
  for (int i = 0; i < num; ++i) {
    // An id that is already down keeps its slot and touch; this also covers an id listed twice in
    // one call.
    if (touchIdToSlot.contains(ids[i])) {
      continue;
    }
    const int slot = takeFreeTouchSlot();
    // With all slots taken the touch is dropped and its id is not recorded, so its later moves and
    // its end are ignored too.
    if (slot < 0) {
      continue;
    }
    auto* touch = new Touch();
    touchSlots[slot] = touch;
    const Vec2 point = toDesignUnits(xs[i], ys[i]);
    touch->setTouchInfo(slot, point.x, point.y);
    touchIdToSlot.emplace(ids[i], slot);
    touches.push_back(touch);
  }
  // All new touches go out in one event, and none is sent when every id was skipped.
  if (!touches.empty()) {
    dispatchTouches(event, EventTouch::EventCode::BEGAN, touches);
  }
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  // Without force arrays each touch reports a force and maximum of zero.
  handleTouchesMove(num, ids, xs, ys, nullptr, nullptr);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[],
                               const float forces[], const float maxForces[]) {
  EventTouch event;
  std::vector<Touch*> touches;
  for (int i = 0; i < num; ++i) {
    const auto found = touchIdToSlot.find(ids[i]);
    // Skips ids that never began here or found no free slot.
    if (found == touchIdToSlot.end()) {
      continue;
    }
    Touch* touch = touchSlots[found->second];
    if (touch == nullptr) {
      return;
    }
    const Vec2 point = toDesignUnits(xs[i], ys[i]);
    touch->setTouchInfo(found->second, point.x, point.y, forces != nullptr ? forces[i] : 0.0f,
                        maxForces != nullptr ? maxForces[i] : 0.0f);
    touches.push_back(touch);
  }
  if (!touches.empty()) {
    dispatchTouches(event, EventTouch::EventCode::MOVED, touches);
  }
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouchesOfEndOrCancel(TouchEndCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouchesOfEndOrCancel(TouchEndCode::CANCELLED, num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(TouchEndCode code, int num, const intptr_t ids[], const float xs[],
                                        const float ys[]) {
  if (num < 1 || touchIdToSlot.empty()) {
    return;
  }
  EventTouch event;
  std::vector<Touch*> touches;
  for (int i = 0; i < num; ++i) {
    // Looked up afresh for each entry: an id repeated in the batch was erased the first time and
    // is skipped.
    const auto found = touchIdToSlot.find(ids[i]);
    if (found == touchIdToSlot.end()) {
      continue;
    }
    const int slot = found->second;
    Touch* touch = touchSlots[slot];
    if (touch == nullptr) {
      // Begin and end never leave a known id without its touch; give back what was taken.
      for (Touch* taken : touches) {
        taken->release();
      }
      return;
    }
    const Vec2 point = toDesignUnits(xs[i], ys[i]);
    touch->setTouchInfo(slot, point.x, point.y, 0.0f, 0.0f);
    touches.push_back(touch);
    // The slot is given back before the dispatch, so listeners already see it as free in
    // getUsedTouchMask. From here until the release below, the local list alone carries the
    // table's reference.
    touchSlots[slot] = nullptr;
    usedTouchMask &= ~(1u << slot);
    touchIdToSlot.erase(found);
  }
  if (touches.empty()) {
    return;
  }
  dispatchTouches(event,
                  code == TouchEndCode::ENDED ? EventTouch::EventCode::ENDED : EventTouch::EventCode::CANCELLED,
                  touches);
  // Drops the reference held since the touch was created. Doing so before the dispatch could hand
  // listeners destroyed touches.
  for (Touch* touch : touches) {
    touch->release();
  }
}

uint32_t GLView::getUsedTouchMask() { return usedTouchMask; }

// --- Drawing and process-wide stores ---------------------------------------------------------

void GLView::renderScene(Scene* scene, Renderer* renderer) { scene->render(renderer, Mat4::IDENTITY, nullptr); }

void GLView::setContextAttributes(const ContextAttributes& attributes) { contextAttributes = attributes; }

const ContextAttributes& GLView::getContextAttributes() { return contextAttributes; }

void GLView::setCompressedPmaFlags(uint32_t bits, bool enabled) {
  if (enabled) {
    compressedPmaFlags |= bits;
  } else {
    compressedPmaFlags &= ~bits;
  }
}

// One matching bit is enough: with flags 2, asking for 3 returns true.
bool GLView::hasCompressedPmaFlag(uint32_t bits) { return (compressedPmaFlags & bits) != 0; }

}  // namespace ax
