// The battle map's input: touches, pinches, mouse buttons, movement and the wheel become camera
// pans and zooms, and taps, long presses and the ends of drags reach the in-game UI. It owns the
// map camera's zoom levels and the zoom and position arithmetic every camera operation goes
// through, and its per-frame update (the scheduler's first, priority 0) runs the performance
// monitor, the long-press check, the simulation steps and the in-game UI's update.
//
// Units: view points are the engine's touch locations (origin bottom-left, y up), the design
// units the GL view shows at every scale; map points the map layers' coordinates (map units x hex
// spacing, art::layerPosition). The map camera's scale is 1 / zoom, its position the middle of the
// view; the position in zoomed points (map points x zoom) is always whole. View and map points
// convert through the map camera's own projection and its inverse, so what is drawn at a point
// is what a touch at that point reaches.
// Main thread only.
#pragma once

#include "gameui/input/MapInputPort.h"
#include "gameui/common/Forward.h"
#include "utils/ScopedLink.h"

#include "base/Vec2.h"
#include "platform/linux/touches/Multitouch.h"

#include <cstdint>
#include <vector>

namespace gameui {

// The mod's hex spacing, or (86.6025, 75) with a warning once when the mod's is not a positive
// finite pair (the camera arithmetic divides by it).
ax::Vec2 usableHexSpacing(const staticmodel::Mod& mod);

// The map camera's zoom levels, ascending, for a viewport of `viewport` pixels and hexes
// `hexSpacing` apart: 1 and up by 1.25 while about 24 hexes still fit (at most 12 levels), 0.8
// and down by 0.8 while at most about 6,144 hexes fit (at most 12 levels).
std::vector<float> buildZoomLevels(ax::Vec2 viewport, ax::Vec2 hexSpacing);

// The pinch recogniser (ax::Multitouch) reports to it as its gesture delegate.
class InputHandler final : public ax::GestureDelegate {
public:
    // Binds to the director's dispatcher (mouse, fixed priority 1) and scheduler (update,
    // priority 0) and to `inputRoot`'s enter and exit; reads the viewport once.
    // `screen` is told the taps, hover and frames and asked the windows, keys and load state.
    InputHandler(ax::Node& inputRoot, MapInputPort& screen, MapCamera& camera, ax::Camera& mapCamera, ax::Node& mapRoot,
        core::Config& config, const staticmodel::Mod& mod, bool lowMemoryDefinitionOverride,
        vdl::utils::PerformanceMonitor& monitor);
    ~InputHandler();
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    // ---- Frame and events ----
    void update(float dt);
    bool onTouchBegan(ax::Touch* touch, ax::Event* event);
    void onTouchMoved(ax::Touch* touch, ax::Event* event);
    void onTouchEnded(ax::Touch* touch, ax::Event* event);
    void onMouseDown(ax::EventMouse* event);
    void onMouseUp(ax::EventMouse* event);
    void onMouseMove(ax::EventMouse* event);
    void onMouseScroll(ax::EventMouse* event);
    // A pinch at `location` (view pixels) by `scale` since the last call.
    void pinch(ax::Vec2 location, float scale);
    // ax::GestureDelegate: the recogniser's report, as `pinch`.
    void pinchZoom(double x, double y, double scale) override
    {
        pinch({static_cast<float>(x), static_cast<float>(y)}, static_cast<float>(scale));
    }
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }

    // ---- Zoom and camera ----
    void zoomAt(ax::Vec2 anchor, bool keepCentre, float factor);
    void changeZoom(float factor);
    void setZoom(float zoom);
    float getZoom() const;
    void panBy(ax::Vec2 delta);
    // Places the camera at the zoomed-pixel point, rounded to whole pixels.
    void setCameraPosition(ax::Vec2 point);
    void resetZoom();
    const std::vector<float>& zoomLevels() const { return m_zoomLevels; }
    // The view changed size: the map camera projects the new view with its zoom and centre kept,
    // within the map's limits for that view, and the zoom levels are those of the new view.
    void fitToView();

    // ---- Conversions ----
    // View point to map point through the map camera's inverse, and back through the camera.
    ax::Vec2 screenToMap(ax::Vec2 point) const;
    ax::Vec2 mapToScreen(ax::Vec2 point) const;
    // The same for lengths along each axis.
    ax::Vec2 mapSizeToScreen(ax::Vec2 size) const;
    ax::Vec2 screenSizeToMap(ax::Vec2 size) const;
    // The view's size in points, read once.
    ax::Vec2 viewportSize() const { return m_viewportSize; }
    // The GL view's design resolution (the viewport without a view).
    ax::Vec2 designSize() const;

    // ---- For the frame and tests ----
    bool touchPending() const { return m_touchDownTime != kNoTouch; }
    bool touchMoved() const { return m_moved; }
    ax::Vec2 lastTouch() const { return m_lastTouch; }

private:
    static constexpr int64_t kNoTouch = INT64_MAX;

    ax::Vec2 visibleSize() const;
    ax::Vec2 cameraScale() const;
    ax::Vec2 cameraPosition() const;
    // Puts the camera at zoomed-pixel `pos` after clamping and rounding, telling the camera handler.
    void moveCameraTo(ax::Vec2 pos);
    float heldSeconds() const;
    bool acceptsTouchOnCamera(bool allowNullWithMouse) const;
    // The right button's click while the mouse drives the touch, else a finger's.
    TouchSource touchSource() const;

    std::vector<float> m_zoomLevels;
    ax::Vec2 m_touchStart;
    ax::Vec2 m_lastTouch;
    ax::Vec2 m_mousePosition;
    ax::Node& m_inputRoot;
    MapInputPort& m_screen;
    MapCamera& m_camera; // the camera handler's limits and view centres
    core::Config& m_config;
    bool m_mouseDrag = false;
    ax::Camera& m_mapCamera;
    ax::Node& m_mapRoot;
    bool m_active = false;
    bool m_lowMemoryDefinitionOverride;
    vdl::utils::PerformanceMonitor& m_monitor;
    int64_t m_touchDownTime = kNoTouch;
    bool m_moved = false;
    ax::Vec2 m_viewportSize; // the view in points
    ax::Vec2 m_hexSpacing;
    ax::EventListenerMouse* m_mouseListener = nullptr; // retained
    // The input root outlives this handler: it starts and stops the handler as it enters and
    // leaves the scene only while the handler lives.
    vdl::utils::ScopedCallback<void()> m_enterLink;
    vdl::utils::ScopedCallback<void()> m_exitLink;
};

} // namespace gameui
