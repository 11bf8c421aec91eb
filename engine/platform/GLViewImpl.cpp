/*
 * Ties the platform-neutral view to a native EAGLView, which it either creates and owns or borrows
 * from the caller. The factories go through adopt, which takes the native size and attaches
 * desktop input, and end in finishCreation, which settles the object's lifetime. The format
 * settings are shared by all views and are filled in only when a native view is made from a
 * rectangle. end() undoes the set-up and gives up a reference, so a caller holding none of its own
 * must not touch the view afterwards.
 */
#include "platform/GLViewImpl.h"

#include <algorithm>
#include <array>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/DesktopInput.h"
#include "platform/DirectorCaller.h"
#include "platform/EAGLView.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/Window.h"

namespace ax {

namespace {
GLViewImpl::PixelFormat pixelFormat = GLViewImpl::PixelFormat::RGB565;
uint32_t depthFormat = 0x81A5;  // 16-bit depth
int32_t multisamplingCount = 0;
}  // namespace

// --- Creation --------------------------------------------------------------------------------

GLViewImpl::GLViewImpl() = default;

// Detaches only if this view is still the attached one, so destroying an old view does not cut off
// input to a newer one.
GLViewImpl::~GLViewImpl() {
  if (DesktopInput::getInstance().getView() == this) {
    DesktopInput::getInstance().attachView(nullptr);
  }
}

// A failed view is deleted and null returned; a good one is autoreleased, so a caller that wants
// to keep it must retain it.
GLViewImpl* GLViewImpl::finishCreation(GLViewImpl* view, bool initialised) {
  if (!initialised) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

// The native view is borrowed: _ownedView stays null, which is how end() later tells the two cases
// apart.
GLViewImpl* GLViewImpl::createWithEAGLView(EAGLView* nativeView) {
  auto* view = new GLViewImpl();
  if (nativeView != nullptr) {
    view->adopt(nativeView);
  }
  return finishCreation(view, nativeView != nullptr);
}

GLViewImpl* GLViewImpl::create(std::string_view viewName, const Rect& rect, float frameZoomFactor, bool resizable) {
  auto* view = new GLViewImpl();
  return finishCreation(view, view->initWithRect(rect));
}

GLViewImpl* GLViewImpl::createWithRect(std::string_view viewName, const Rect& rect) {
  auto* view = new GLViewImpl();
  const bool initialised = view->initWithRect(rect);
  if (initialised) {
    view->_eaglView->setContentScaleFactor(1.0);
    // Adopted a second time because the drawable size depends on the scale factor just set, and
    // the frame and design sizes must be read again.
    view->adopt(view->_eaglView);
    view->setViewName(viewName);
  }
  return finishCreation(view, initialised);
}

bool GLViewImpl::initWithRect(const Rect& rect) {
  if (!(rect.size.width > 0.0f && rect.size.height > 0.0f)) {
    return false;
  }
  convertAttributes();
  _ownedView = std::make_unique<EAGLView>(ViewRect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
  _ownedView->setMultipleTouchEnabled(true);
  adopt(_ownedView.get());
  return true;
}

// Needs a non-null view. Both sizes are overwritten, including any design size set earlier, while
// the policy, scales and viewport rectangle are left alone.
void GLViewImpl::adopt(EAGLView* nativeView) {
  _eaglView = nativeView;
  const auto width = static_cast<float>(nativeView->getWidth());
  const auto height = static_cast<float>(nativeView->getHeight());
  _frameSize = Size(width, height);
  _designResolutionSize = Size(width, height);
  // With a desktop window open, its input reaches this view.
  DesktopInput::getInstance().attachView(this);
}

// Combinations not listed keep the current setting: depth 16 with stencil 0, for instance, matches
// neither depth case and leaves depthFormat as it was.
void GLViewImpl::convertAttributes() {
  const ContextAttributes& attributes = getContextAttributes();
  const auto colour = std::array{attributes.redBits, attributes.greenBits, attributes.blueBits, attributes.alphaBits};
  if (colour == std::array{8, 8, 8, 8}) {
    pixelFormat = PixelFormat::RGBA8;
  } else if (colour == std::array{5, 6, 5, 0}) {
    pixelFormat = PixelFormat::RGB565;
  }
  if (attributes.depthBits == 24 && attributes.stencilBits == 8) {
    depthFormat = 0x88F0;  // 24-bit depth with 8-bit stencil
  } else if (attributes.depthBits == 0 && attributes.stencilBits == 0) {
    depthFormat = 0;
  }
  multisamplingCount = attributes.multisamplingCount;
}

GLViewImpl::PixelFormat GLViewImpl::getPixelFormat() { return pixelFormat; }

uint32_t GLViewImpl::getDepthFormat() { return depthFormat; }

int32_t GLViewImpl::getMultisamplingCount() { return multisamplingCount; }

// --- Platform operations ---------------------------------------------------------------------

void GLViewImpl::end() {
  if (DesktopInput::getInstance().getView() == this) {
    DesktopInput::getInstance().attachView(nullptr);
  }
  DirectorCaller::destroy();
  // A borrowed view is taken out of the main window and not deleted here; an owned one is
  // destroyed by the reset below. release() comes last because it may delete this object.
  if (_eaglView != nullptr && _ownedView == nullptr) {
    Window::getMain().removeView(_eaglView);
  }
  _ownedView.reset();
  _eaglView = nullptr;
  release();
}

void GLViewImpl::setImeKeyboardState(bool open) {
  if (_eaglView == nullptr) {
    return;
  }
  if (open) {
    _eaglView->showKeyboard();
  } else {
    _eaglView->hideKeyboard();
  }
}

void GLViewImpl::pollEvents() { InputQueue::getMain().deliver(); }

// These scales last until updateDesignResolutionSize next computes its own; the viewport rectangle
// is not adjusted to them here.
bool GLViewImpl::setContentScaleFactor(float scaleFactor) {
  // The view's scales only: the native view keeps its own factor, and so its drawable size.
  _scaleX = scaleFactor;
  _scaleY = scaleFactor;
  if (_eaglView != nullptr) {
    _eaglView->setNeedsLayout();
  }
  return true;
}

float GLViewImpl::getContentScaleFactor() const {
  return _eaglView != nullptr ? static_cast<float>(_eaglView->getContentScaleFactor()) : 1.0f;
}

void* GLViewImpl::getEAGLView() const { return _eaglView; }

Rect GLViewImpl::getSafeAreaRect() const {
  if (_eaglView == nullptr) {
    return GLView::getSafeAreaRect();
  }
  const EdgeInsets insets = _eaglView->getSafeAreaInsets();
  const auto scale = static_cast<float>(_eaglView->getContentScaleFactor());
  const float vx = _viewPortRect.origin.x;
  const float vy = _viewPortRect.origin.y;
  // Insets are scaled to pixels, moved to the viewport's origin and divided into design units,
  // then clamped to the design area. A left inset of 44 at factor 2 is 88 pixels; with a 150-pixel
  // side bar the result is negative and becomes 0, since the bar already covers the inset.
  const float left = std::max((static_cast<float>(insets.left) * scale - vx) / _scaleX, 0.0f);
  const float bottom = std::min((_frameSize.height - static_cast<float>(insets.bottom) * scale - vy) / _scaleY,
                                _designResolutionSize.height);
  const float right = std::min((_frameSize.width - static_cast<float>(insets.right) * scale - vx) / _scaleX,
                               _designResolutionSize.width);
  const float top = std::max((static_cast<float>(insets.top) * scale - vy) / _scaleY, 0.0f);
  Director* director = Director::getInstance();
  // Up to here y is measured from the top, so bottom is normally larger than top; the height below
  // comes out positive because convertToGL flips the axis.
  const Vec2 leftBottom = director->convertToGL(Vec2(left, bottom));
  const Vec2 rightTop = director->convertToGL(Vec2(right, top));
  return Rect(leftBottom.x, leftBottom.y, rightTop.x - leftBottom.x, rightTop.y - leftBottom.y);
}

void GLViewImpl::queueOperation(void (*function)(void*), void* userData) {
  if (function == nullptr) {
    return;
  }
  // Only the pointers are captured, so whatever userData points to must stay alive until the
  // scheduler has run the function.
  Director::getInstance()->getScheduler()->runOnMainThread([function, userData] { function(userData); });
}

}  // namespace ax
