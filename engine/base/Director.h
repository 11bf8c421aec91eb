// ax::Director: the engine's one coordinator. It owns the scheduler, the action manager, the
// event dispatcher, the renderer and the texture cache, holds the view and the running scene,
// keeps the matrix stacks nodes draw with, and runs the frame.
//
// The display-link driver calls `mainLoop(dt)` once per refresh. One frame, in order:
//   renderer beginFrame → delta → view pollEvents → "director_before_update" → scheduler
//   update → "director_after_update" → queue the clear → "director_before_draw" → switch to a
//   pending scene → render the running scene through the view ("director_after_visit") →
//   renderer render → "director_after_draw" → present → renderer endFrame → drain the
//   autorelease pool.
// `end` makes the next `mainLoop` tear the engine down and terminate the process.
// The renderer, texture cache, display link, file utilities and audio belong to libraries above
// the core: the director reaches them through the services the program installs (setServices).
// Main thread only; other threads reach it through Scheduler::runOnMainThread.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/Color4F.h"
#include "base/DirectorServices.h"
#include "base/Mat4.h"
#include "base/Size.h"
#include "base/Vec2.h"

namespace ax {

class ActionManager;
class EventCustom;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// The director's three matrix stacks.
enum class MATRIX_STACK_TYPE : int32_t {
  MATRIX_STACK_MODELVIEW = 0,
  MATRIX_STACK_PROJECTION = 1,
  MATRIX_STACK_TEXTURE = 2,
};

class Director {
public:
  // How the director projects the design area.
  enum class Projection : int32_t {
    _2D = 0,     // orthographic
    _3D = 1,     // perspective, 60 degree field of view (the default)
    CUSTOM = 2,  // the director loads no matrices
  };

  // Names of the director's events (EventCustom), dispatched with the director as user data.
  static constexpr const char* EVENT_BEFORE_SET_NEXT_SCENE = "director_before_set_next_scene";
  static constexpr const char* EVENT_AFTER_SET_NEXT_SCENE = "director_after_set_next_scene";
  static constexpr const char* EVENT_PROJECTION_CHANGED = "director_projection_changed";
  static constexpr const char* EVENT_AFTER_DRAW = "director_after_draw";
  static constexpr const char* EVENT_AFTER_VISIT = "director_after_visit";
  static constexpr const char* EVENT_BEFORE_UPDATE = "director_before_update";
  static constexpr const char* EVENT_AFTER_UPDATE = "director_after_update";
  static constexpr const char* EVENT_RESET = "director_reset";  // no user data
  static constexpr const char* EVENT_BEFORE_DRAW = "director_before_draw";

  // --- Creation ------------------------------------------------------------------------------

  // The director, made and initialised on first use.
  static Director* getInstance();
  // Deletes the director; the application object's destructor calls it.
  static void destroyInstance();

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // Installs the services of the libraries above the core for the whole process. A director that
  // exists already and has no renderer or texture cache makes them at once with the new render
  // services; later directors make theirs at init.
  static void setServices(const DirectorServices& services);
  static const DirectorServices& getServices();

  // The caches of the 2D scene graph, text and particle effects that `reset` empties or deletes,
  // in this order.
  enum class SceneGraphCache : int {
    BitmapFontConfigurations = 0,
    FontAtlases = 1,
    FreeTypeLibrary = 2,
    Animations = 3,
    SpriteFrames = 4,
    ParticleEffects = 5,  // compiled particle scripts, materials and their translators
  };
  static constexpr int kSceneGraphCacheCount = 6;
  // The library that owns a cache installs its purge, process-wide (usually when the cache is
  // first made); each purge does nothing when its cache is absent. `reset` calls the installed
  // purges in the order above, before the file utilities go. Null uninstalls.
  static void setCachePurge(SceneGraphCache cache, void (*purge)());

  // --- Configuration -------------------------------------------------------------------------

  // Adopts the view (retained): window size, renderer set-up, projection, events enabled.
  void setOpenGLView(GLView* view);
  GLView* getOpenGLView() const { return _glView; }
  // Loads the projection's matrices (ignored while the window size is zero) and dispatches
  // "director_projection_changed".
  void setProjection(Projection projection);
  Projection getProjection() const { return _projection; }
  void setContentScaleFactor(float scaleFactor);
  float getContentScaleFactor() const { return _contentScaleFactor; }
  void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
  bool isDisplayStats() const { return _displayStats; }
  // Seconds per frame; restarts the display link when the animation runs.
  virtual void setAnimationInterval(float interval);
  float getAnimationInterval() const { return _animationInterval; }

  // --- Frame control -------------------------------------------------------------------------

  // Starts (or restarts) the display link; the next frame has delta 0.
  virtual void startAnimation();
  // Makes frames return at once until the next `startAnimation`.
  void stopAnimation();
  bool isValid() const { return !_invalid; }
  // Skips the update step of the frames until `resume`.
  void pause() { _paused = true; }
  // Ends a pause; the next frame has delta 0.
  void resume();
  bool isPaused() const { return _paused; }
  // One frame with the caller's delta (seconds), then the autorelease pool is drained.
  void mainLoop(float dt);
  // Draws one frame (without draining the pool).
  void drawScene();
  // Makes the next `mainLoop` tear the engine down and terminate the process.
  void end() { _purgeDirectorInNextLoop = true; }

  // --- Scenes --------------------------------------------------------------------------------

  // Runs the first scene, from the next frame on.
  void runWithScene(Scene* scene);
  // Replaces the running scene in the next frame; the outgoing scene is cleaned up.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return _runningScene; }

  // --- Matrix stacks -------------------------------------------------------------------------

  // Pushes a copy of the top.
  void pushMatrix(MATRIX_STACK_TYPE type);
  // Pops the top; the bottom entry stays.
  void popMatrix(MATRIX_STACK_TYPE type);
  // Replaces the top of the stack.
  void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
  // The top of the stack (the model-view top for an unknown type).
  const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
  // Empties the three stacks and pushes the identity on each.
  void initMatrixStack();

  // --- Geometry ------------------------------------------------------------------------------

  // The design size, in points.
  const Size& getWinSize() const { return _winSizeInPoints; }
  Size getWinSizeInPixels() const;
  // The view's visible size and origin; zero without a view.
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Eye distance at which a 60 degree field of view shows exactly the window height.
  float getZEye() const;
  // A view point (y downwards) in GL coordinates through the current projection.
  Vec2 convertToGL(const Vec2& point) const;
  // The inverse: a point of the drawing (y up) as a point of the view (y down).
  Vec2 convertToUI(const Vec2& point) const;

  // --- Owned services and frame values -------------------------------------------------------

  Scheduler* getScheduler() const { return _scheduler; }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
  // Null while no render services are installed.
  Renderer* getRenderer() const { return _renderer; }
  TextureCache* getTextureCache() const { return _textureCache; }
  // The services that made the renderer, through which the core drives it; null without one.
  RenderServices* getRenderServices() const { return _renderServices; }
  // Seconds of the current frame.
  float getDeltaTime() const { return _deltaTime; }
  uint32_t getTotalFrames() const { return _totalFrames; }
  float getFrameRate() const { return _frameRate; }
  float getSecondsPerFrame() const { return _secondsPerFrame; }

  // --- Hooks of the view ---------------------------------------------------------------------

  // The view's design size changed: new window size, projection re-applied.
  void onDesignResolutionChanged(const Size& designSize);

  // Tears everything down as for `end`, without ending the process: scenes, timers,
  // listeners, caches. Used by `end` and by tests.
  void reset();

protected:
  Director();
  virtual ~Director();

  bool init();
  // Makes the renderer and the texture cache that are missing, with the installed render services.
  void adoptRenderServices();
  void setDefaultValues();
  void setNextScene();
  void showStats();
  void purgeDirector();

  bool _purgeDirectorInNextLoop = false;
  std::vector<Mat4> _modelViewMatrixStack;
  std::vector<Mat4> _textureMatrixStack;
  std::vector<Mat4> _projectionMatrixStack;

  Scheduler* _scheduler = nullptr;
  ActionManager* _actionManager = nullptr;
  EventDispatcher* _eventDispatcher = nullptr;
  EventCustom* _eventProjectionChanged = nullptr;
  EventCustom* _eventBeforeDraw = nullptr;
  EventCustom* _eventAfterDraw = nullptr;
  EventCustom* _eventAfterVisit = nullptr;
  EventCustom* _eventBeforeUpdate = nullptr;
  EventCustom* _eventAfterUpdate = nullptr;
  EventCustom* _eventResetDirector = nullptr;
  EventCustom* _eventBeforeSetNextScene = nullptr;
  EventCustom* _eventAfterSetNextScene = nullptr;

  float _deltaTime = 0.0f;
  bool _deltaTimePassedByCaller = false;
  GLView* _glView = nullptr;
  TextureCache* _textureCache = nullptr;
  float _animationInterval = 1.0f / 60.0f;
  bool _displayStats = false;
  float _accumDt = 0.0f;
  float _frameRate = 0.0f;
  bool _paused = false;
  uint32_t _totalFrames = 0;
  uint32_t _frames = 0;
  float _secondsPerFrame = 1.0f;

  Scene* _runningScene = nullptr;
  Scene* _nextScene = nullptr;
  bool _sendCleanupToScene = false;
  std::vector<Scene*> _scenesStack;

  std::chrono::steady_clock::time_point _lastUpdate;
  bool _nextDeltaTimeZero = false;
  Projection _projection = Projection::_3D;
  Size _winSizeInPoints;
  float _contentScaleFactor = 1.0f;
  Renderer* _renderer = nullptr;
  // The services that made the renderer and texture cache, which also delete them.
  RenderServices* _renderServices = nullptr;
  Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool _statusLabelDirty = true;
  bool _invalid = false;
  std::thread::id _mainThreadId;
};

}  // namespace ax
