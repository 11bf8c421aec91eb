// The engine's platform-neutral view: the drawable's size in pixels (the frame size), the size
// the game lays out in (the design resolution, in points) and the policy that maps one onto
// the other. The director sizes its window and projection from it and draws through it.
// Platform views derive from it and supply presenting and tearing down.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Object.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "base/Vec2.h"

namespace ax {

class Renderer;
class Scene;

// How the design area maps onto the frame.
enum class ResolutionPolicy : int32_t {
  STRETCH = 0,       // each axis scaled on its own
  COVER = 1,         // one scale, the larger: the design area overhangs the frame on one axis
  CONTAIN = 2,       // one scale, the smaller: all of the design area shows, with bars
  FIXED_HEIGHT = 3,  // scale from the height; the design width is recomputed
  FIXED_WIDTH = 4,   // scale from the width; the design height is recomputed
  UNSET = 5,         // none applied yet; computed like STRETCH
};

class GLView : public Object {
public:
  ~GLView() override;

  // --- Platform operations -------------------------------------------------------------------

  // Tears the view down; the platform view also releases itself.
  virtual void end() {}
  // Whether the native view exists.
  virtual bool isViewReady() { return false; }
  // Presents the drawn frame.
  virtual void swapBuffers() {}
  // Lets the platform deliver pending input; the director calls it once per frame.
  virtual void pollEvents() {}

  // --- Sizes ---------------------------------------------------------------------------------

  // The drawable's size in pixels. A view without design size takes this as its design size.
  virtual void setFrameSize(float width, float height);
  virtual Size getFrameSize() const { return _frameSize; }
  // Sets the design size and policy; a zero width or height is ignored.
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
  // The part of the design area the frame shows, in design units.
  virtual Size getVisibleSize() const;
  virtual Vec2 getVisibleOrigin() const;
  virtual Rect getVisibleRect() const;
  // The area free of system overlays; the whole visible area on this platform.
  virtual Rect getSafeAreaRect() const { return getVisibleRect(); }
  // Where the design area lands in the frame, in pixels.
  const Rect& getViewPortRect() const { return _viewPortRect; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

  // Makes the given design-unit rectangle, in pixels, the cameras' default viewport.
  virtual void setViewPortInPoints(float x, float y, float w, float h);

  void setViewName(std::string_view name) { _viewName = name; }
  const std::string& getViewName() const { return _viewName; }

  // --- Drawing -------------------------------------------------------------------------------

  // Renders the scene with an identity eye transform; the director's frame calls it.
  void renderScene(Scene* scene, Renderer* renderer);

  // --- Compressed-image premultiplied-alpha flags (process-wide) -----------------------------

  // Bits: 1 ASTC, 2 set from the start, 4 ETC2, 8 PVR version 2.
  static void setCompressedPmaFlags(uint32_t bits, bool enabled);
  static bool hasCompressedPmaFlag(uint32_t bits);

protected:
  GLView() = default;

  // Recomputes the scales and viewport from the sizes and policy and tells the director.
  void updateDesignResolutionSize();

  Size _frameSize;
  Size _designResolutionSize;
  Rect _viewPortRect;
  std::string _viewName;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNSET;
};

}  // namespace ax
