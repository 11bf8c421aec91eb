// The engine's platform-neutral view: the drawable's size in pixels (the frame size), the size
// the game lays out in (the design resolution, in points) and the policy that maps one onto
// the other. The director sizes its window and projection from it and draws through it.
// It is also the one entry for touches: the platform view hands it raw touch ids and pixel
// positions, and it turns them into engine touches with small stable ids (0 to 14) and
// dispatches touch events. Platform views derive from it and supply presenting, tearing down,
// the keyboard and the content scale.
//
// Main thread only. The touch tables and the two process-wide stores are unsynchronised.
#pragma once

#include <array>
#include <cstddef>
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

// What the application asks of the drawable before any view exists.
struct ContextAttributes {
  int32_t redBits = 8;
  int32_t greenBits = 8;
  int32_t blueBits = 8;
  int32_t alphaBits = 8;
  int32_t depthBits = 24;
  int32_t stencilBits = 8;
  int32_t multisamplingCount = 0;
  // Three switches of other platforms' windows; nothing on this platform reads them.
  std::array<bool, 3> flags{true, true, false};
};

class GLView : public Object {
public:
  // The most touches tracked at once; the slot index is the engine touch id.
  static constexpr int MAX_TOUCHES = 15;

  ~GLView() override;

  // --- Platform operations -------------------------------------------------------------------

  // Tears the view down; the platform view also releases itself.
  virtual void end() = 0;
  // Whether the native view exists.
  virtual bool isViewReady() = 0;
  // Presents the drawn frame.
  virtual void swapBuffers() = 0;
  // Shows (true) or hides the on-screen keyboard.
  virtual void setImeKeyboardState(bool open) = 0;
  // Lets the platform deliver pending input; the director calls it once per frame.
  virtual void pollEvents() {}
  // Sets the drawable's pixels per point; false when the platform cannot.
  virtual bool setContentScaleFactor(float scaleFactor) { return false; }
  virtual float getContentScaleFactor() const { return 1.0f; }
  // The native view; null when the platform has none.
  virtual void* getEAGLView() const { return nullptr; }
  // Runs function(userData) later on the main thread; the base view does nothing.
  virtual void queueOperation(void (*function)(void*), void* userData) {}

  // --- Sizes ---------------------------------------------------------------------------------

  // The drawable's size in pixels. A view without design size takes this as its design size.
  virtual void setFrameSize(float width, float height);
  virtual Size getFrameSize() const { return _frameSize; }
  // Sets the design size and policy; a zero width or height is ignored.
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
  // The design size last asked for, before a fixed-height or fixed-width policy widened one side.
  const Size& getAskedDesignSize() const { return _askedDesignSize; }
  // The part of the design area the frame shows, in design units.
  virtual Size getVisibleSize() const;
  virtual Vec2 getVisibleOrigin() const;
  virtual Rect getVisibleRect() const;
  // The area free of system overlays, in design units; the base view answers the visible area.
  virtual Rect getSafeAreaRect() const { return getVisibleRect(); }
  // Where the design area lands in the frame, in pixels.
  const Rect& getViewPortRect() const { return _viewPortRect; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  // A pixel of the frame (y as given) in design units, and back: the one conversion touches,
  // mouse events and anything that finds a drawn point in the frame go through.
  Vec2 toDesignUnits(float px, float py) const;
  Vec2 toFramePixels(Vec2 design) const;
  ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

  // Makes the given design-unit rectangle, in pixels, the cameras' default viewport.
  virtual void setViewPortInPoints(float x, float y, float w, float h);
  // Makes the given design-unit rectangle, in pixels, the renderer's scissor rectangle.
  virtual void setScissorInPoints(float x, float y, float w, float h);
  // Whether the renderer's scissor test is on.
  virtual bool isScissorEnabled() const;
  // The renderer's scissor rectangle in design units.
  virtual Rect getScissorRect() const;

  void setViewName(std::string_view name) { _viewName = name; }
  const std::string& getViewName() const { return _viewName; }

  // --- Touches (called by the platform view, one call per phase) -----------------------------
  // ids are the platform's touch identities, xs and ys pixel positions in the frame with y
  // growing downwards, forces and maxForces may be null. Unknown ids, repeated begins and
  // touches beyond the fifteenth are dropped.

  virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
  virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
  virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[],
                                 const float forces[], const float maxForces[]);
  virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
  virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);

  // The engine touch ids in use as a bit mask (bit i: id i is down).
  static uint32_t getUsedTouchMask();

  // --- Drawing -------------------------------------------------------------------------------

  // Renders the scene with an identity eye transform; the director's frame calls it.
  void renderScene(Scene* scene, Renderer* renderer);

  // --- Context attributes (process-wide, chosen before the view is built) --------------------

  static void setContextAttributes(const ContextAttributes& attributes);
  static const ContextAttributes& getContextAttributes();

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
  Size _askedDesignSize;
  Rect _viewPortRect;
  std::string _viewName;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNSET;

private:
  enum class TouchEndCode { ENDED, CANCELLED };
  void handleTouchesOfEndOrCancel(TouchEndCode code, int num, const intptr_t ids[], const float xs[],
                                  const float ys[]);
};

}  // namespace ax
