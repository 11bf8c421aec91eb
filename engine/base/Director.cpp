// The director's frame and its scene switching, projection and teardown.
//
// Delta rules: the first frame after startAnimation (or resume) has delta 0; afterwards the
// caller's delta is used, negative values becoming 0 and large ones passed on unchanged.
// Scene switching is deferred: runWithScene/replaceScene only set the pending scene, and the
// next drawScene switches before drawing. The stack holds exactly the one current scene.
#include "base/Director.h"

#include <algorithm>

#include "base/ActionManager.h"
#include "base/AsyncTaskPool.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/DirectorInstance.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/GLView.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/Utils.h"
#include "base/Value.h"

namespace ax {

namespace {

// Set by getInstance and cleared at the very end of the destructor.
Director* sharedDirector = nullptr;
// Held by value outside the director, so services can be installed before a director exists.
DirectorServices installedServices;
// Indexed by Director::SceneGraphCache.
void (*cachePurges[Director::kSceneGraphCacheCount])() = {};

// Smoothed frame time, kept across frames like the statistics' other values.
float smoothedSecondsPerFrame = 0.0f;

// Picks the member stack for a type. A value outside the enum gives null, which push, pop and load
// treat as nothing to do.
std::vector<Mat4>* stackFor(MATRIX_STACK_TYPE type, std::vector<Mat4>& modelView, std::vector<Mat4>& projection,
                            std::vector<Mat4>& texture) {
  switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
      return &modelView;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
      return &projection;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
      return &texture;
  }
  return nullptr;
}

// The render backend's target-buffer flags for colour, depth and stencil together.
constexpr uint32_t kAllTargetBuffers = 63;

// The user data is a raw pointer: init passes the director, or null for the reset event. The
// director's destructor releases each event made here.
EventCustom* makeEvent(const char* name, void* userData) {
  auto* event = new EventCustom(name);
  event->setUserData(userData);
  return event;
}

}  // namespace

// --- Creation --------------------------------------------------------------------------------

Director* Director::getInstance() {
  if (sharedDirector == nullptr) {
    // Stored before init runs: objects made by init may ask for the director.
    sharedDirector = new Director();
    sharedDirector->init();
  }
  return sharedDirector;
}

// The destructor clears sharedDirector itself, and deleting null does nothing, so a repeated call
// is harmless.
void Director::destroyInstance() { delete sharedDirector; }

// Unlike getInstance, this never creates a director; it returns null when there is none.
Director* detail::existingDirector() { return sharedDirector; }

// Works in either order: a director made later adopts the services in init, an existing one adopts
// them here.
void Director::setServices(const DirectorServices& services) {
  installedServices = services;
  if (sharedDirector != nullptr) {
    sharedDirector->adoptRenderServices();
  }
}

const DirectorServices& Director::getServices() { return installedServices; }

// An index outside the table is ignored. Passing null unregisters the cache, since reset skips
// null entries.
void Director::setCachePurge(SceneGraphCache cache, void (*purge)()) {
  const int index = static_cast<int>(cache);
  if (index >= 0 && index < kSceneGraphCacheCount) {
    cachePurges[index] = purge;
  }
}

Director::Director() = default;

bool Director::init() {
  setDefaultValues();
  _scenesStack.reserve(15);
  _lastUpdate = std::chrono::steady_clock::now();

  _scheduler = new Scheduler();
  _actionManager = new ActionManager();
  ActionManager* actionManager = _actionManager;
  // Actions advance through the scheduler, so they also stand still while the director is paused
  // and drawScene skips the scheduler's update. The lambda captures the manager's pointer and not
  // the director.
  _scheduler->schedulePerFrame([actionManager](float dt) { actionManager->update(dt); }, _actionManager,
                               Scheduler::PRIORITY_SYSTEM, false);

  _eventDispatcher = new EventDispatcher();
  _eventAfterDraw = makeEvent(EVENT_AFTER_DRAW, this);
  _eventBeforeDraw = makeEvent(EVENT_BEFORE_DRAW, this);
  _eventAfterVisit = makeEvent(EVENT_AFTER_VISIT, this);
  _eventBeforeUpdate = makeEvent(EVENT_BEFORE_UPDATE, this);
  _eventAfterUpdate = makeEvent(EVENT_AFTER_UPDATE, this);
  _eventProjectionChanged = makeEvent(EVENT_PROJECTION_CHANGED, this);
  _eventResetDirector = makeEvent(EVENT_RESET, nullptr);
  _eventBeforeSetNextScene = makeEvent(EVENT_BEFORE_SET_NEXT_SCENE, this);
  _eventAfterSetNextScene = makeEvent(EVENT_AFTER_SET_NEXT_SCENE, this);

  initMatrixStack();
  adoptRenderServices();
  return true;
}

void Director::adoptRenderServices() {
  RenderServices* render = installedServices.render;
  // A director keeps the services that made its renderer: they also delete it.
  if (render == nullptr || _renderServices != nullptr) {
    return;
  }
  // From here on, a non-null texture cache or renderer implies non-null _renderServices, which the
  // teardown code relies on when it calls through that pointer without a check.
  _renderServices = render;
  const Configuration* config = Configuration::getInstance();
  render->setDefaultAlphaPixelFormat(
      config->getValue(Configuration::KEY_PNG_PIXEL_FORMAT, Value("rgba8888")).asString());
  _textureCache = render->createTextureCache();
  _renderer = render->createRenderer();
}

void Director::setDefaultValues() {
  const Configuration* config = Configuration::getInstance();

  const int fps = config->getValue(Configuration::KEY_FPS, Value(60)).asInt();
  // The default of 60 frames per second gives an interval of about 0.0167 seconds.
  _animationInterval = 1.0f / static_cast<float>(fps);
  _displayStats = config->getValue(Configuration::KEY_DISPLAY_STATS, Value(false)).asBool();

  const std::string projection = config->getValue(Configuration::KEY_PROJECTION, Value("3d")).asString();
  // Any other text matches no branch, and _projection keeps the value it already had.
  if (projection == "3d") {
    _projection = Projection::_3D;
  } else if (projection == "2d") {
    _projection = Projection::_2D;
  } else if (projection == "custom") {
    _projection = Projection::CUSTOM;
  }

  // Without stored settings, ASTC data counts as alpha premultiplied, while PVR v2 and ETC2 data
  // do not.
  GLView::setCompressedPmaFlags(8, config->getValue(Configuration::KEY_PVR_V2_PREMULTIPLIED, Value(false)).asBool());
  GLView::setCompressedPmaFlags(1, config->getValue(Configuration::KEY_ASTC_PREMULTIPLIED, Value(true)).asBool());
  GLView::setCompressedPmaFlags(4, config->getValue(Configuration::KEY_ETC2_PREMULTIPLIED, Value(false)).asBool());
}

// Drops the director's references and then the shared singletons. sharedDirector is cleared last,
// so objects that ask for the director while they are being released get this one and do not cause
// a second one to be made.
Director::~Director() {
  if (_scheduler != nullptr) {
    _scheduler->release();
  }
  if (_actionManager != nullptr) {
    _actionManager->release();
  }
  for (EventCustom* event : {_eventBeforeUpdate, _eventAfterUpdate, _eventAfterDraw, _eventAfterVisit,
                             _eventBeforeDraw, _eventProjectionChanged, _eventResetDirector,
                             _eventBeforeSetNextScene, _eventAfterSetNextScene}) {
    if (event != nullptr) {
      event->release();
    }
  }
  if (_eventDispatcher != nullptr) {
    // Scenes released below ask for it: it must not point at a dispatcher already gone (the nodes
    // that still use it hold their own reference).
    _eventDispatcher->release();
    _eventDispatcher = nullptr;
  }
  // The running scene carries a reference from setNextScene besides the one held by the stack, so
  // both are released here.
  if (_runningScene != nullptr) {
    _runningScene->release();
  }
  for (Scene* scene : _scenesStack) {
    scene->release();
  }
  if (_glView != nullptr) {
    _glView->release();
  }
  if (_textureCache != nullptr) {
    _renderServices->releaseTextureCache(_textureCache);
  }
  if (_renderer != nullptr) {
    _renderServices->destroyRenderer(_renderer);
  }

  Configuration::destroyInstance();
  ObjectFactory::destroyInstance();
  PoolManager::destroyInstance();
  sharedDirector = nullptr;
}

// --- Configuration ---------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
  if (view == nullptr || view == _glView) {
    return;
  }
  view->retain();
  if (_glView != nullptr) {
    _glView->release();
  }
  _glView = view;
  Configuration* config = Configuration::getInstance();
  config->gatherGPUInfo();
  ax::log(LogLevel::Info, "{}{}\n\n", config->getInfo());
  // The size must be in place before setProjection below, which returns early while the width or
  // height is 0.
  _winSizeInPoints = _glView->getDesignResolutionSize();
  _statusLabelDirty = true;
  if (_renderer != nullptr) {
    _renderServices->prepareRenderer(_renderer);
  }
  // Applies the mode chosen earlier, now that a size is known; this also announces the projection
  // to listeners.
  setProjection(_projection);
  if (_eventDispatcher != nullptr) {
    _eventDispatcher->setEnabled(true);
  }
}

// Sets the viewport, loads the projection and model-view matrices for the mode and tells
// listeners. While the window size has a zero side it returns at once, leaving the mode, the
// matrices and the viewport as they were.
void Director::setProjection(Projection projection) {
  const Size size = _winSizeInPoints;
  if (size.width == 0.0f || size.height == 0.0f) {
    return;
  }
  if (_glView != nullptr) {
    _glView->setViewPortInPoints(0.0f, 0.0f, size.width, size.height);
  }
  switch (projection) {
    case Projection::_2D: {
      Mat4 orthographic;
      // One unit is one point with the origin at the lower left: for 960 x 640, the point (480,
      // 320) lands in the middle of the view. Depths from -1024 to 1024 are kept.
      Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f, &orthographic);
      loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
      loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, Mat4::IDENTITY);
      break;
    }
    case Projection::_3D: {
      const float zEye = getZEye();
      Mat4 perspective;
      // For a height of 640 the eye is at about 554.3 and the far plane at 554.3 + 320 = 874.3, so
      // content up to 320 units behind the z = 0 plane stays visible.
      Mat4::createPerspective(60.0f, size.width / size.height, 10.0f, zEye + size.height / 2.0f, &perspective);
      Mat4 view;
      // The eye sits in front of the centre of the window and looks straight at the z = 0 plane,
      // with y pointing up.
      Mat4::createLookAt(Vec3(size.width / 2.0f, size.height / 2.0f, zEye),
                         Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), &view);
      // The camera is folded into the projection matrix, so the model-view stack can start from
      // identity and carry only node transforms.
      loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * view);
      loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, Mat4::IDENTITY);
      break;
    }
    // Neither matrix is touched; a listener of the event below can load its own.
    case Projection::CUSTOM:
      break;
  }
  // Stored before the event goes out, so listeners already see the new mode.
  _projection = projection;
  _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

void Director::setContentScaleFactor(float scaleFactor) {
  if (scaleFactor != _contentScaleFactor) {
    _contentScaleFactor = scaleFactor;
    _statusLabelDirty = true;
  }
}

// While running, the change goes through startAnimation, which hands the interval to the platform
// and makes the next frame's delta 0. While stopped, the value is just kept for the next
// startAnimation.
void Director::setAnimationInterval(float interval) {
  _animationInterval = interval;
  if (!_invalid) {
    _invalid = true;
    startAnimation();
  }
}

// The new size is stored first because setProjection builds its matrices and viewport from it.
void Director::onDesignResolutionChanged(const Size& designSize) {
  _winSizeInPoints = designSize;
  _statusLabelDirty = true;
  setProjection(_projection);
}

// --- Frame control ---------------------------------------------------------------------------

void Director::startAnimation() {
  _lastUpdate = std::chrono::steady_clock::now();
  _invalid = false;
  // The thread that starts the animation is recorded as the main thread, so this must be called
  // from it.
  _mainThreadId = std::this_thread::get_id();
  if (PlatformServices* platform = installedServices.platform) {
    platform->setAnimationInterval(_animationInterval);
  }
  // Keeps the time spent stopped out of the next frame's delta.
  _nextDeltaTimeZero = true;
}

// Only sets a flag: a frame in progress runs to its end, and later mainLoop calls return before
// drawing until startAnimation clears it.
void Director::stopAnimation() { _invalid = true; }

// Does nothing unless paused, so a stray call does not cost a running game one frame of time.
void Director::resume() {
  if (!_paused) {
    return;
  }
  _paused = false;
  _deltaTime = 0.0f;
  _nextDeltaTimeZero = true;
}

// Runs one frame with the caller's delta in seconds, or the teardown if one was requested.
void Director::mainLoop(float dt) {
  _deltaTime = dt;
  _deltaTimePassedByCaller = true;
  // Tested before _invalid, so a stopped director can still be torn down.
  if (_purgeDirectorInNextLoop) {
    _purgeDirectorInNextLoop = false;
    purgeDirector();
    return;
  }
  if (_invalid) {
    return;
  }
  drawScene();
  // Drained after the frame, so objects autoreleased during updates or drawing stay alive until
  // the frame is finished.
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Runs one frame in a fixed order: settle the delta, poll input, update, clear, switch scenes,
// visit the scene, render, swap buffers. The events sent between these steps let listeners hook in
// at known points.
void Director::drawScene() {
  // Without render services the frame runs its updates and scene switches and draws nothing.
  RenderServices* render = _renderer != nullptr ? _renderServices : nullptr;
  if (render != nullptr) {
    render->beginFrame(_renderer);
  }

  // This case comes first and so overrides a delta passed by the caller; the flag is spent on one
  // frame.
  if (_nextDeltaTimeZero) {
    _deltaTime = 0.0f;
    _nextDeltaTimeZero = false;
    _lastUpdate = std::chrono::steady_clock::now();
  } else if (_deltaTimePassedByCaller) {
    _deltaTime = std::max(_deltaTime, 0.0f);
  } else {
    // Measures the time itself when no caller has supplied a delta: 16,667 microseconds become
    // 0.016667 seconds.
    const auto now = std::chrono::steady_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - _lastUpdate).count();
    _deltaTime = std::max(static_cast<float>(micros) / 1000000.0f, 0.0f);
    _lastUpdate = now;
  }

  // Input is polled before the update, so handlers it triggers take effect in this same frame.
  if (_glView != nullptr) {
    _glView->pollEvents();
  }

  // Pausing stops only the updates and their two events; scene switches and drawing carry on.
  if (!_paused) {
    _eventDispatcher->dispatchEvent(_eventBeforeUpdate);
    _scheduler->update(_deltaTime);
    _eventDispatcher->dispatchEvent(_eventAfterUpdate);
  }

  if (render != nullptr) {
    render->clear(_renderer, kAllTargetBuffers, _clearColor, 1.0f, 0, -10000.0f);
  }
  _eventDispatcher->dispatchEvent(_eventBeforeDraw);

  // Switching after the update means that a scene requested by an update callback is drawn in this
  // same frame, and that the old scene is not released in the middle of the scheduler's run.
  if (_nextScene != nullptr) {
    setNextScene();
  }

  // Works on a copy of the top matrix, so whatever the visit loads is undone by the pop after
  // rendering.
  pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  if (_runningScene != nullptr) {
    // Drawing nodes queue their commands on the renderer: without one the scene is not visited.
    if (render != nullptr) {
      render->clearDrawStats(_renderer);
      if (_glView != nullptr) {
        _glView->renderScene(_runningScene, _renderer);
      }
    }
    // Sent whenever a scene is running, even if nothing was visited for want of render services.
    _eventDispatcher->dispatchEvent(_eventAfterVisit);
  }

  _frameRate = 1.0f / _deltaTime;
  if (_displayStats) {
    showStats();
  }
  if (render != nullptr) {
    render->render(_renderer);
  }
  _eventDispatcher->dispatchEvent(_eventAfterDraw);
  popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

  _totalFrames += 1;
  if (_glView != nullptr) {
    _glView->swapBuffers();
  }
  if (render != nullptr) {
    render->endFrame(_renderer);
  }

  if (_displayStats) {
    // A running average that gives the newest frame a tenth of the weight: a previous 0.020 and a
    // delta of 0.010 give 0.001 + 0.018 = 0.019.
    smoothedSecondsPerFrame = _deltaTime * 0.1f + smoothedSecondsPerFrame * 0.9f;
    _secondsPerFrame = smoothedSecondsPerFrame;
  }
}

void Director::showStats() {
  // The on-screen labels need the glyph strip and atlas labels, which this build does not
  // draw; the counters behind them are kept.
  _statusLabelDirty = false;
  _frames += 1;
  _accumDt += _deltaTime;
  // Both counters restart once more than half a second has built up: with deltas of 0.2, the third
  // frame reaches 0.6 and resets them.
  if (_accumDt > 0.5f) {
    _accumDt = 0.0f;
    _frames = 0;
  }
}

// --- Scenes ----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  // Asks setNextScene not to clean up a scene that is running, unlike replaceScene.
  _sendCleanupToScene = false;
  // This reference belongs to the stack. _nextScene only borrows the scene and is not released on
  // its own.
  scene->retain();
  _scenesStack.push_back(scene);
  _nextScene = scene;
  startAnimation();
}

// Makes the scene pending in place of the stack's top. With no running scene there is nothing to
// replace, so it starts the scene through runWithScene.
void Director::replaceScene(Scene* scene) {
  if (_runningScene == nullptr) {
    runWithScene(scene);
    return;
  }
  // Already pending: going on would clean up the very scene that is about to be shown.
  if (scene == _nextScene) {
    return;
  }
  // An earlier pending scene is dropped before its turn. It gets its cleanup here, and its
  // reference is given up below, where the stack's top is released.
  if (_nextScene != nullptr) {
    if (_nextScene->isRunning()) {
      _nextScene->onExit();
    }
    _nextScene->cleanup();
    _nextScene = nullptr;
  }
  _sendCleanupToScene = true;
  scene->retain();
  if (_scenesStack.empty()) {
    _scenesStack.push_back(scene);
  } else {
    // If the top is the running scene, it survives this release through the running scene's own
    // reference, until setNextScene lets it go.
    _scenesStack.back()->release();
    _scenesStack.back() = scene;
  }
  _nextScene = scene;
}

// Exits the running scene and enters the pending one, with an event before and after. Called from
// drawScene while a scene is pending.
void Director::setNextScene() {
  _eventDispatcher->dispatchEvent(_eventBeforeSetNextScene);
  if (_runningScene != nullptr) {
    _runningScene->onExitTransitionDidStart();
    _runningScene->onExit();
    // Cleanup follows the exit callbacks and precedes the release, which may delete the scene.
    if (_sendCleanupToScene) {
      _runningScene->cleanup();
    }
    _runningScene->release();
  }
  _runningScene = _nextScene;
  if (_runningScene != nullptr) {
    // A second reference besides the stack's, so replaceScene can change the stack while this
    // scene is still running.
    _runningScene->retain();
  }
  // Cleared before onEnter, so a replaceScene call made there leaves its new pending scene in
  // place for the next frame.
  _nextScene = nullptr;
  if (_runningScene != nullptr) {
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
  }
  _eventDispatcher->dispatchEvent(_eventAfterSetNextScene);
}

// --- Matrix stacks ---------------------------------------------------------------------------

void Director::initMatrixStack() {
  // Each stack starts with one identity matrix, so reading the top is valid from the start;
  // popMatrix keeps that last entry.
  for (auto* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
    stack->clear();
    stack->push_back(Mat4::IDENTITY);
  }
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
  if (auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack)) {
    const Mat4 top = stack->back();  // push_back may reallocate under a reference
    stack->push_back(top);
  }
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
  auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
  // An unbalanced pop must not leave the stack without a top.
  if (stack != nullptr && stack->size() > 1) {
    stack->pop_back();
  }
}

// Overwrites only the top; the matrices below it come back unchanged after a pop.
void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
  if (auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack)) {
    stack->back() = mat;
  }
}

// Returns a reference into the stack, which a later push may invalidate by reallocating: copy the
// matrix if it must outlast one. An unknown type gives the model-view top.
const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
  switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
      return _projectionMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
      return _textureMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
      break;
  }
  return _modelViewMatrixStack.back();
}

// --- Geometry --------------------------------------------------------------------------------

Size Director::getWinSizeInPixels() const { return _winSizeInPoints * _contentScaleFactor; }

// Without a view there is no visible area, so the size is zero.
Size Director::getVisibleSize() const { return _glView != nullptr ? _glView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _glView != nullptr ? _glView->getVisibleOrigin() : Vec2(0.0f, 0.0f); }

// The divisor is 2 * tan(30 degrees). At this distance a 60-degree vertical field of view spans
// exactly the window's height, so one unit at z = 0 measures one point: a height of 640 gives
// about 554.3.
float Director::getZEye() const { return _winSizeInPoints.height / 1.1547005f; }

// Turns a point measured from the top left, y down, into world coordinates by undoing the current
// projection and model-view matrices. Needs a view. With the 2D projection at 960 x 640, (0, 0)
// becomes clip (-1, 1) and then (0, 640).
Vec2 Director::convertToGL(const Vec2& point) const {
  const Mat4 clip = getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  // The depth at which the origin lands after projection, so the point is taken back to the z = 0
  // plane and not to some other depth along the line of sight.
  const float zClip = clip.m[14] / clip.m[15];
  const Size size = _glView->getDesignResolutionSize();
  const Vec4 clipCoord(2.0f * point.x / size.width - 1.0f, 1.0f - 2.0f * point.y / size.height, zClip, 1.0f);
  Vec4 glCoord;
  clip.getInversed().transformVector(clipCoord, &glCoord);
  // Under a perspective projection w is not 1, so the division is needed to get real coordinates.
  return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

// The reverse of convertToGL for points at z = 0, and it also needs a view. With the 2D projection
// at 960 x 640, (0, 640) becomes clip (-1, 1) and then (0, 0).
Vec2 Director::convertToUI(const Vec2& point) const {
  const Mat4 clip = getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  Vec4 clipCoord;
  clip.transformVector(Vec4(point.x, point.y, 0.0f, 1.0f), &clipCoord);
  const Size size = _glView->getDesignResolutionSize();
  const float x = clipCoord.x / clipCoord.w;
  const float y = clipCoord.y / clipCoord.w;
  return Vec2((x + 1.0f) * 0.5f * size.width, (1.0f - y) * 0.5f * size.height);
}

// --- Teardown --------------------------------------------------------------------------------

void Director::reset() {
  // The scene leaves first, while the dispatcher, the scheduler and the caches it may use in its
  // exit callbacks are still there.
  if (_runningScene != nullptr) {
    _runningScene->onExit();
    _runningScene->cleanup();
    _runningScene->release();
  }
  _runningScene = nullptr;
  _nextScene = nullptr;

  // Must go out before the listeners are removed below, or nobody would receive it.
  if (_eventDispatcher != nullptr) {
    _eventDispatcher->dispatchEvent(_eventResetDirector);
  }
  if (AudioServices* audio = installedServices.audio) {
    audio->endAudio();
  }
  _scheduler->unscheduleAll();
  if (_eventDispatcher != nullptr) {
    _eventDispatcher->removeAllEventListeners();
  }

  // Gives up the stack's own references; the running scene's extra one was released above.
  while (!_scenesStack.empty()) {
    _scenesStack.back()->release();
    _scenesStack.pop_back();
  }
  _invalid = true;

  // Frames and atlases hold textures and were read through the file utilities: they go first.
  for (void (*purge)() : cachePurges) {
    if (purge != nullptr) {
      purge();
    }
  }
  // The pool first: a file task still running must not find the file utilities gone.
  AsyncTaskPool::destroyInstance();
  if (PlatformServices* platform = installedServices.platform) {
    platform->destroyFileUtilities();
  }
  AsyncTaskPool::destroyInstance();
  // The program manager added its shader folder to the file utilities just destroyed: made again
  // on next use, it adds it to the new ones.
  if (_renderServices != nullptr) {
    _renderServices->destroyPrograms();
  }

  // Drops what was pushed or loaded, leaving one identity matrix on each stack.
  initMatrixStack();
  if (_textureCache != nullptr) {
    _renderServices->releaseTextureCache(_textureCache);
    // Cleared so that the destructor does not release the cache a second time.
    _textureCache = nullptr;
  }
}

// Goes further than reset: it also gives up the renderer, the driver and the view, and then ends
// the process.
void Director::purgeDirector() {
  reset();
  if (_renderServices != nullptr) {
    if (_renderer != nullptr) {
      // The renderer goes before the driver, and its pointer is cleared so that it cannot be
      // destroyed twice.
      _renderServices->destroyRenderer(_renderer);
      _renderer = nullptr;
    }
    _renderServices->destroyDriver();
  }
  if (_glView != nullptr) {
    // The member is cleared before end() runs, so code called from there no longer finds the view
    // through the director.
    GLView* view = _glView;
    _glView = nullptr;
    view->end();
  }
  // Ends the process at once (no destructors, no exit handlers), after flushing the streams.
  // Game code that keeps files open flushes them on "director_reset", dispatched above.
  utils::killCurrentProcess();
}

}  // namespace ax
