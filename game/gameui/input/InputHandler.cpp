// Zoom levels: 1 and up by factors of 1.25 while about 24 hexes still fit the viewport (at most
// 12 levels at or above 1), 0.8 and down by factors of 0.8 while at most N hexes fit (at most 12
// below 1). A zoom is clamped to the levels' range, snapped to a level within 1 %, kept at or
// above the in-game UI's minimum and quantised to floor(z h) / h with h half a hex width in
// pixels, so that hex art lands on whole pixels; camera positions are whole zoomed pixels.
#include "gameui/input/InputHandler.h"

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventMouse.h"
#include "base/GLView.h"
#include "base/Node.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "core/Config.h"
#include "gameui/input/MapCamera.h"
#include "gameui/input/PerformanceMonitor.h"
#include "menuui/WheelAmount.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/Mod.h"
#include "ui/UIClock.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace input_handler {
// Measured in view points, not map points, so the allowed wobble of a tap is the same at every
// zoom.
constexpr float kMoveRadius = 16.0f;
constexpr float kLongPressSeconds = 0.5f;
constexpr int32_t kMapCameraMask = 2;
constexpr int32_t kMouseButtonTap = 1;
} // namespace input_handler

ax::Vec2 usableHexSpacing(const staticmodel::Mod& mod)
{
    const ax::Vec2 spacing = mod.getPointsPerMapUnit();
    // Infinity would pass the comparisons with 0, so finiteness is tested separately.
    if (std::isfinite(spacing.x) && std::isfinite(spacing.y) && spacing.x > 0.0f && spacing.y > 0.0f)
        return spacing;
    // Static, so the warning appears once per process, however many mods or handlers ask.
    static bool warned = false;
    if (!warned) {
        warned = true;
        logger_log(LOGGER_WARNING, "InputHandler: hex spacing (%g, %g) is not usable; using (86.6025, 75)",
            static_cast<double>(spacing.x), static_cast<double>(spacing.y));
    }
    return {86.6025f, 75.0f};
}

// The camera's position is the middle of the view: its orthographic projection spans the view
// from the position up and to the right, so the view moves down and left by half.
namespace {
void centreProjection(ax::Camera& camera)
{
    // An orthographic view spans -1 to 1 in clip space, so a shift of 1 on each axis is half the
    // view.
    ax::Mat4 centred;
    ax::Mat4::createTranslation(1.0f, 1.0f, 0.0f, &centred);
    camera.setAdditionalProjection(centred);
}
} // namespace

std::vector<float> buildZoomLevels(ax::Vec2 viewport, ax::Vec2 hexSpacing)
{
    // The farthest zoom shows at most this many hexes, on every display.
    constexpr float kMaxHexes = 6144.0f;
    // The area of one hex at zoom 1. At zoom z the viewport shows area / (z * z * hexArea) hexes,
    // which both loop conditions below compare with their limits after rearranging.
    const float hexArea =
        std::rint(hexSpacing.x * staticmodel::kHexWidth) * std::rint(hexSpacing.y);
    const float area = viewport.x * viewport.y;
    std::vector<float> levels;
    float a = 1.0f;
    int i = 0;
    // The body runs before the test, so level 1 exists even in a tiny viewport. For a viewport of
    // 48 hex areas the limit is 48 / 24 = 2: 1.25 squared is 1.56 and is kept, 1.5625 squared is
    // 2.44 and ends the loop.
    do {
        levels.push_back(a);
        a *= 1.25f;
        ++i;
    } while (a * a <= area / 24.0f / hexArea && i != 12);
    float b = 0.8f;
    int n = 11;
    do {
        // Inserting at the front keeps the list ascending, which zoomAt relies on when it takes
        // front() and back() as the range. For the same 48 hex areas the limit is 48 / 6144 =
        // 0.0078, so the levels go down to 0.107, ten steps below 1.
        levels.insert(levels.begin(), b);
        b *= 0.8f;
    } while (b * b >= area / kMaxHexes / hexArea && n-- != 0);
    return levels;
}

InputHandler::InputHandler(ax::Node& inputRoot, MapInputPort& screen, MapCamera& camera, ax::Camera& mapCamera,
    ax::Node& mapRoot, core::Config& config, const staticmodel::Mod& mod, bool lowMemoryDefinitionOverride,
    vdl::utils::PerformanceMonitor& monitor)
    : m_inputRoot(inputRoot)
    , m_screen(screen)
    , m_camera(camera)
    , m_config(config)
    , m_mapCamera(mapCamera)
    , m_mapRoot(mapRoot)
    , m_lowMemoryDefinitionOverride(lowMemoryDefinitionOverride)
    , m_monitor(monitor)
    , m_hexSpacing(usableHexSpacing(mod))
    , m_enterLink([this](std::function<void()> entered) { m_inputRoot.setOnEnterCallback(std::move(entered)); },
          [this] { activate(); })
    , m_exitLink([this](std::function<void()> exited) { m_inputRoot.setOnExitCallback(std::move(exited)); },
          [this] { deactivate(); })
{
    using namespace input_handler;
    ax::Director* director = ax::Director::getInstance();
    // The view in points, the units the map camera projects: the same map shows at every scale.
    m_viewportSize = visibleSize();
    centreProjection(m_mapCamera);

    // Needs m_viewportSize, which is read just above. The list is never empty, so zoomAt can take
    // its ends without a check.
    m_zoomLevels = buildZoomLevels(m_viewportSize, m_hexSpacing);

    m_mouseListener = ax::EventListenerMouse::create();
    // Our own reference keeps the pointer valid until the destructor has removed the listener from
    // the dispatcher and released it.
    m_mouseListener->retain();
    m_mouseListener->onMouseDown = [this](ax::EventMouse* event) { onMouseDown(event); };
    m_mouseListener->onMouseUp = [this](ax::EventMouse* event) { onMouseUp(event); };
    m_mouseListener->onMouseMove = [this](ax::EventMouse* event) { onMouseMove(event); };
    m_mouseListener->onMouseScroll = [this](ax::EventMouse* event) { onMouseScroll(event); };
    // A fixed-priority listener belongs to no node, so it stays through deactivate and must be
    // removed by hand in the destructor.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(m_mouseListener, 1);
    director->getScheduler()->scheduleUpdate(this, 0, false);
    resetZoom();
}

InputHandler::~InputHandler()
{
    // The scheduler and both listeners call back into this object, so they are detached before its
    // members go. The touch listener is present only while active, since deactivate already
    // removes it.
    if (ax::Director* director = ax::Director::getInstance()) {
        director->getScheduler()->unscheduleUpdate(this);
        director->getEventDispatcher()->removeEventListener(m_mouseListener);
        if (m_active)
            director->getEventDispatcher()->removeEventListenersForTarget(&m_inputRoot);
    }
    m_mouseListener->release();
}

ax::Vec2 InputHandler::visibleSize() const
{
    const ax::Size size = ax::Director::getInstance()->getVisibleSize();
    return {size.width, size.height};
}

ax::Vec2 InputHandler::designSize() const
{
    if (const ax::GLView* view = ax::Director::getInstance()->getOpenGLView()) {
        const ax::Size& design = view->getDesignResolutionSize();
        return {design.width, design.height};
    }
    return m_viewportSize;
}

ax::Vec2 InputHandler::cameraScale() const
{
    return {m_mapCamera.getScaleX(), m_mapCamera.getScaleY()};
}

ax::Vec2 InputHandler::cameraPosition() const
{
    return m_mapCamera.getPosition();
}

// Starts with about ten hexes across the view, capped at 1, or at 2 with the override. For a view
// 950 wide and a hex width of 100 that is 0.95; h is 50, and floor(47.5) / 50 gives 0.94. Only the
// camera's scale changes: its position stays and the screen is not told.
void InputHandler::resetZoom()
{
    const float hexWidth = std::rint(m_hexSpacing.x * staticmodel::kHexWidth);
    const float cap = m_lowMemoryDefinitionOverride ? 2.0f : 1.0f;
    float z = std::min(m_viewportSize.x / 10.0f / hexWidth, cap);
    const float h = std::max(std::rint(hexWidth * 0.5f), 1.0f);
    z = std::floor(z * h) / h;
    // Written as a negated test so that NaN is caught as well as 0.
    if (!(z > 0.0f)) // no viewport: keep a usable camera
        z = 1.0f;
    m_mapCamera.setScaleX(1.0f / z);
    m_mapCamera.setScaleY(1.0f / z);
}

void InputHandler::fitToView()
{
    const ax::Vec2 size = visibleSize();
    // An unchanged size needs no work, and an empty one would give a useless projection and zoom
    // levels.
    if (size == m_viewportSize || !(size.x > 0.0f && size.y > 0.0f))
        return;
    m_viewportSize = size;
    m_mapCamera.initOrthographic(size.x, size.y, -1024.0f, 1024.0f);
    // The new projection lacks the half-view shift, so it is applied again.
    centreProjection(m_mapCamera);
    m_zoomLevels = buildZoomLevels(m_viewportSize, m_hexSpacing);
    const ax::Vec2 s = cameraScale();
    const ax::Vec2 at = cameraPosition();
    moveCameraTo({at.x / s.x, at.y / s.y});
}

float InputHandler::getZoom() const
{
    return 1.0f / m_mapCamera.getScaleX();
}

// Each call adds a new touch listener, so calls must alternate with deactivate, as the input
// root's enter and exit do.
void InputHandler::activate()
{
    auto* listener = ax::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ax::Touch* touch, ax::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](ax::Touch* touch, ax::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](ax::Touch* touch, ax::Event* event) { onTouchEnded(touch, event); };
    ax::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, &m_inputRoot);
    m_active = true;
    // Touches find the listener through the map camera only once the root carries its mask; the
    // frame's update sets it too late for a touch of this frame.
    m_mapRoot.setCameraMask(input_handler::kMapCameraMask, true);
}

// Only touch input stops here. The mouse listener and the scheduled update keep running, and
// update passes m_active on to the simulation.
void InputHandler::deactivate()
{
    m_active = false;
    m_inputRoot.unscheduleAllCallbacks();
    // The false limits the removal to the root itself, leaving listeners on its children in place.
    ax::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(&m_inputRoot, false);
}

// Call only while a touch is pending: kNoTouch is INT64_MAX and would give a huge negative time. A
// touch begun 650 ms ago gives 0.65.
float InputHandler::heldSeconds() const
{
    return static_cast<float>(ax::ui::uiclock::nowMilliseconds() - m_touchDownTime) * 0.001f;
}

void InputHandler::update(float dt)
{
    m_monitor.frameStart();
    if (m_screen.loadState() == 0) {
        // A still touch is reported as soon as it passes half a second, without waiting for its
        // release.
        if (m_touchDownTime != kNoTouch && !m_moved && heldSeconds() > input_handler::kLongPressSeconds) {
            const float held = heldSeconds();
            const ax::Vec2 p = screenToMap(m_touchStart);
            // Clearing the time makes onTouchEnded return early on the later release, so one press
            // is reported once.
            m_touchDownTime = kNoTouch;
            m_screen.mapTouched(p, TouchMotion::Stayed, touchSource(), held);
            m_mouseDrag = false;
        }
        m_screen.stepSimulation(dt, m_active);
        if (m_active) {
            m_screen.update(dt);
            // Repeated each frame so that nodes added under the map root since the last one get
            // the mask too.
            m_mapRoot.setCameraMask(input_handler::kMapCameraMask, true);
        }
    }
    m_monitor.frameEnd();
}

TouchSource InputHandler::touchSource() const
{
    return m_mouseDrag ? TouchSource::MouseClick : TouchSource::Finger;
}

// The mouse handlers call the touch methods directly, where no camera may be visiting, so began
// and ended accept null during a mouse drag. onTouchMoved passes false: a move without a visiting
// camera neither pans nor counts as a drag.
bool InputHandler::acceptsTouchOnCamera(bool allowNullWithMouse) const
{
    const ax::Camera* visiting = ax::Camera::getVisitingCamera();
    return visiting == &m_mapCamera || (allowNullWithMouse && visiting == nullptr && m_mouseDrag);
}

bool InputHandler::onTouchBegan(ax::Touch* touch, ax::Event*)
{
    if (m_screen.loadState() == 0 && acceptsTouchOnCamera(true)) {
        m_touchStart = m_lastTouch = touch->getLocation();
        m_moved = false;
        m_touchDownTime = ax::ui::uiclock::nowMilliseconds();
    }
    // Returning true claims the touch, so the dispatcher goes on to deliver its moves and its end.
    return true;
}

void InputHandler::onTouchMoved(ax::Touch* touch, ax::Event*)
{
    if (m_screen.loadState() != 0 || !acceptsTouchOnCamera(false))
        return;
    const ax::Vec2 loc = touch->getLocation();
    // Once set, this lasts until the next touch begins, so a finger that returns to its start
    // still ends as a drag. Smaller moves pan the map too.
    if (loc.distance(m_touchStart) > input_handler::kMoveRadius)
        m_moved = true;
    const ax::Vec2 delta = loc - m_lastTouch;
    // The map point under the finger stays under it.
    const ax::Vec2 moved = screenToMap(loc) - screenToMap(m_lastTouch);
    const ax::Vec2 s = cameraScale();
    const ax::Vec2 pos = cameraPosition();
    // The camera moves against the finger, and dividing by the scale turns map points into zoomed
    // points. At zoom 2 a finger moving 40 to the right covers 20 map points, and 20 / 0.5 shifts
    // the position by 40.
    const ax::Vec2 target{(pos.x - moved.x) / s.x, (pos.y - moved.y) / s.y};
    if (m_screen.mouseScrolled(loc, delta))
        return;
    moveCameraTo(target);
    m_lastTouch = loc;
}

// Reads the camera's scale, so a new zoom must be set before this is called. At zoom 0.8 the scale
// is 1.25: a position of 400.3 rounds to 400 and puts the camera at map point 500.
void InputHandler::moveCameraTo(ax::Vec2 pos)
{
    m_camera.clampPosition(pos, m_viewportSize);
    pos = {std::rint(pos.x), std::rint(pos.y)};
    m_camera.storePosition(pos);
    const ax::Vec2 s = cameraScale();
    m_mapCamera.setPosition(s.x * pos.x, s.y * pos.y);
}

void InputHandler::onTouchEnded(ax::Touch* touch, ax::Event*)
{
    // No pending time means the touch was never accepted or was already reported as a long press.
    if (m_screen.loadState() != 0 || !acceptsTouchOnCamera(true) || m_touchDownTime == kNoTouch) {
        m_mouseDrag = false;
        return;
    }
    const ax::Vec2 p = screenToMap(touch->getLocation());
    const float held = heldSeconds();
    m_touchDownTime = kNoTouch;
    // touchSource reads m_mouseDrag, so the flag is cleared only after this call.
    m_screen.mapTouched(p, m_moved ? TouchMotion::Moved : TouchMotion::Stayed, touchSource(), held);
    m_mouseDrag = false;
}

ax::Vec2 InputHandler::screenToMap(ax::Vec2 p) const
{
    // The camera's own inverse: the view point's ray, then the map root's coordinates (the layers
    // are the root's children, apart only in depth).
    const ax::Vec3 world = m_mapCamera.unprojectGL(ax::Vec3(p.x, p.y, 0.0f));
    ax::Vec3 local;
    m_mapRoot.getWorldToNodeTransform().transformPoint(world, &local);
    return {local.x, local.y};
}

ax::Vec2 InputHandler::mapToScreen(ax::Vec2 p) const
{
    ax::Vec3 world;
    m_mapRoot.getNodeToWorldTransform().transformPoint(ax::Vec3(p.x, p.y, 0.0f), &world);
    return m_mapCamera.projectGL(world);
}

ax::Vec2 InputHandler::mapSizeToScreen(ax::Vec2 size) const
{
    // Subtracting the image of the origin cancels the camera's position and leaves only the
    // scaling.
    return mapToScreen(size) - mapToScreen(ax::Vec2());
}

ax::Vec2 InputHandler::screenSizeToMap(ax::Vec2 size) const
{
    return screenToMap(size) - screenToMap(ax::Vec2());
}

// Sets the scale first, then works out the position for it, and tells the screen last, once the
// camera is in place. With keepCentre the anchor has no effect.
void InputHandler::zoomAt(ax::Vec2 anchor, bool keepCentre, float factor)
{
    // A factor of 0 or below only clamps to the smallest level; a non-finite one would poison the camera.
    if (!std::isfinite(factor)) {
        logger_log(LOGGER_WARNING, "InputHandler: zoom factor %g refused; the zoom stays", static_cast<double>(factor));
        return;
    }
    ax::Vec2 q = anchor;
    if (!keepCentre)
        q.y = visibleSize().y - q.y;
    float z = std::clamp(getZoom() * factor, m_zoomLevels.front(), m_zoomLevels.back());
    for (const float level : m_zoomLevels) {
        // Brings a quantised zoom back onto the levels. With h at 44, level 0.8 is stored as 35 /
        // 44 = 0.795; a factor of 1.25 gives 0.994, which is within 1 % of 1 and becomes 1.
        if (std::fabs(1.0f - level / z) < 0.01f) {
            z = level;
            break;
        }
    }
    const float minimum = m_camera.minimumZoom(m_viewportSize);
    // Applied after the snap because the minimum may lie between two levels or above them all. The
    // 0 returned without a map changes nothing.
    if (std::isfinite(minimum))
        z = std::max(z, minimum);
    const float h = std::max(std::rint(std::rint(m_hexSpacing.x * staticmodel::kHexWidth) * 0.5f), 1.0f);
    const float quantised = std::floor(z * h) / h;
    if (quantised > 0.0f) // a zoom below one step of quantisation keeps its own value
        z = quantised;
    m_mapCamera.setScaleX(1.0f / z);
    m_mapCamera.setScaleY(1.0f / z);
    const ax::Vec2 s = cameraScale();
    ax::Vec2 pos;
    if (keepCentre) {
        const ax::Vec2 at = cameraPosition();
        // The camera's position is in map points and does not change with the scale, so dividing
        // by the new scale keeps the same centre. A centre at 300 is 150 zoomed points at zoom
        // 0.5.
        pos = {at.x / s.x, at.y / s.y};
    } else {
        m_camera.anchoredZoomPosition(pos, m_viewportSize, q);
    }
    moveCameraTo(pos);
    m_screen.zoomChanged();
}

void InputHandler::changeZoom(float factor)
{
    const ax::Vec2 visible = visibleSize();
    // At mid-height the vertical flip in zoomAt gives the same point.
    zoomAt({visible.x / 2.0f, visible.y / 2.0f}, false, factor);
}

void InputHandler::setZoom(float zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0.0f) {
        logger_log(LOGGER_WARNING, "InputHandler: zoom %g refused; the zoom stays", static_cast<double>(zoom));
        return;
    }
    // The request becomes a factor on the current zoom, so from 0.8 to 2 it is 2.5. The result
    // still passes through the clamp, snap and quantisation and may differ from the request.
    changeZoom(zoom / getZoom());
}

void InputHandler::panBy(ax::Vec2 delta)
{
    const ax::Vec2 s = cameraScale();
    const ax::Vec2 at = cameraPosition();
    // The map follows delta, so the camera moves the other way: from 150, a delta of 10 leads to
    // 140.
    ax::Vec2 pos{at.x / s.x - delta.x, at.y / s.y - delta.y};
    m_camera.clampPosition(pos, m_viewportSize);
    pos = {std::rint(pos.x), std::rint(pos.y)};
    m_mapCamera.setPosition(s.x * pos.x, s.y * pos.y);
    m_camera.storePosition(pos);
}

// Unlike moveCameraTo, this neither clamps nor calls storePosition, so the caller must see to
// both.
void InputHandler::setCameraPosition(ax::Vec2 p)
{
    const ax::Vec2 s = cameraScale();
    m_mapCamera.setPosition(std::rint(p.x) * s.x, std::rint(p.y) * s.y);
}

void InputHandler::pinch(ax::Vec2 location, float scale)
{
    if (m_screen.loadState() != 0)
        return;
    const ax::GLView* view = ax::Director::getInstance()->getOpenGLView();
    const ax::Vec2 point = view != nullptr ? view->toDesignUnits(location.x, location.y) : location;
    // An active map zooms about the view's centre, so the pinch point matters only to the windows.
    if (m_active)
        zoomAt(point, true, scale);
    else
        m_screen.gesture(point, scale);
}

void InputHandler::onMouseDown(ax::EventMouse* event)
{
    if (event == nullptr || event->getMouseButton() != input_handler::kMouseButtonTap)
        return;
    // Set before onTouchBegan, which otherwise would refuse a touch without a visiting camera.
    m_mouseDrag = true;
    ax::Touch touch;
    touch.setTouchInfo(0, event->getLocationInView().x, event->getLocationInView().y);
    onTouchBegan(&touch, event);
}

void InputHandler::onMouseUp(ax::EventMouse* event)
{
    if (event == nullptr)
        return;
    // After a long press the flag is already clear, so the release reports nothing more.
    if (m_mouseDrag) {
        ax::Touch touch;
        touch.setTouchInfo(0, event->getLocationInView().x, event->getLocationInView().y);
        onTouchEnded(&touch, event);
    }
    m_mouseDrag = false;
}

void InputHandler::onMouseMove(ax::EventMouse* event)
{
    if (event == nullptr)
        return;
    const ax::Vec2 cursor = event->getLocationInView();
    const float visibleHeight = visibleSize().y;
    // Flips the event's y, as screenToMap expects y to run upwards.
    m_mousePosition = {cursor.x, visibleHeight - cursor.y};
    if (m_mouseDrag) {
        ax::Touch touch;
        touch.setTouchInfo(0, cursor.x, cursor.y);
        onTouchMoved(&touch, event);
        return;
    }
    m_screen.mouseMoved(m_mousePosition);
    m_screen.mouseHover(screenToMap(m_mousePosition));
}

void InputHandler::onMouseScroll(ax::EventMouse* event)
{
    if (m_screen.loadState() != 0 || event == nullptr || event->getType() != ax::Event::Type::MOUSE)
        return;
    const ax::Vec2 amount = menuui::wheelAmount(m_config, {event->getScrollX(), event->getScrollY()});
    const float dx = amount.x;
    const float dy = amount.y;
    const ax::Vec2 cursor = event->getLocationInView();
    const ax::Vec2 p{cursor.x, designSize().y - cursor.y};
    // Windows get the scroll first; a used one must not move the map as well.
    if (m_screen.mouseScrolled(p, {dx, dy}))
        return;
    // Shift inverts the setting: with wheel zoom on, Shift pans; with it off, Shift zooms.
    if (m_config.getBool("mouse-wheel-zoom") != m_screen.isKeyDown(ax::EventKeyboard::KeyCode::KEY_SHIFT))
        zoomAt(cursor, false, 1.0f - 0.01f * dy);
    else
        panBy({dx, dy});
}

} // namespace gameui
