// The battle camera's bookkeeping: one view centre per side, kept in the game state (the Position
// of each side's Camera entity, map units), clamped to the map and the mod's camera borders. It
// answers whether a map point is on screen, pans by the keyboard, scrolls smoothly to a point for
// the order dispatcher (orders::CameraControl), brings a unit into view for the battle screen's
// commands and registers the zoom commands "setZoom", "changeZoom", "zoomIn" and "zoomOut". Zooming and placing the map camera go through the input
// handler, which the composition hands over once both exist. Main thread only.
#pragma once

#include "gameui/input/MapCamera.h"
#include "gameui/input/MapInputPort.h"
#include "gameui/common/Forward.h"

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "orders/CameraControl.h"
#include "staticmodel/Mod.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gameui {

class CameraHandler final : public orders::CameraControl, public MapCamera {
public:
    // Registers the zoom commands (empty help text, this handler as owner). `panKeyHeld` tells
    // whether either key bound to a pan is held (false while a text entry has the keyboard); none:
    // no key is.
    CameraHandler(const staticmodel::Mod& mod, state::EntityManager& entities, const core::PlayerRoster& players,
        std::function<bool(PanAction)> panKeyHeld, scripting::CommandManager& commands);
    ~CameraHandler();
    CameraHandler(const CameraHandler&) = delete;
    CameraHandler& operator=(const CameraHandler&) = delete;

    void setInputHandler(InputHandler* handler) { m_inputHandler = handler; }
    // Where the sound listener goes (x, y, 6 above the local player's view centre); none: unused.
    void setListener(std::function<void(ax::Vec3)> listener) { m_listener = std::move(listener); }
    // Told after the view moved (storePosition); none: nobody. Whoever sets it clears it before it goes.
    void setViewMoved(std::function<void()> viewMoved) { m_viewMoved = std::move(viewMoved); }

    // ---- Per scenario ----
    // The loaded map's grid (null: none); the next applyCameraEntities clamps every camera.
    void setGrid(const staticmodel::MapGrid* grid);
    void requestClamp() { m_clampPending = true; }
    // The clamp's x range reaches at least from minX to maxX.
    void setExtentX(float minX, float maxX);
    // The shares of the view's width that the screen's side panels cover on the left and right: the
    // clamp lets the map's edges be brought out from under them.
    void setCoveredSides(float left, float right);
    // Clamps the cameras when asked, and places the map camera on the viewing side's.
    void applyCameraEntities();
    // Per frame: a running scroll, else the keyboard pan.
    void update();

    // ---- Camera arithmetic (MapCamera; zoomed points, the view in points) ----
    void clampPosition(ax::Vec2& position, ax::Vec2 viewport) override;
    // The local player's cameras get the view centre of `position`; returns it in map units.
    ax::Vec2 storePosition(ax::Vec2 position) override;
    float minimumZoom(ax::Vec2 viewport) const override;
    // Moves the viewer's view centre; unchanged without the input handler or the viewer's camera.
    void anchoredZoomPosition(ax::Vec2& position, ax::Vec2 viewport, ax::Vec2 anchor) override;
    float getZoom() const;

    // ---- Views ----
    // The viewing side's view centre (map units); (0, 0) without a camera entity.
    ax::Vec2 currentPosition() const;
    int32_t cameraEntityForViewer() const;
    // The local player, or the phasing side when there is none; kNoPlayer without either.
    uint32_t viewingSide() const;

    // ---- orders::CameraControl ----
    bool isPointVisible(ax::Vec2 point) const override;
    // The nearest view centre that shows every point at least `margin` inside the view.
    ax::Vec2 fitPointsInView(const std::vector<ax::Vec2>& points, float margin) const override;
    // Scrolls the viewer's camera smoothly to `position` when `side` views; another side's camera
    // jumps there on the next update.
    void startPan(uint32_t side, ax::Vec2 position) override;
    bool isPanning() const override { return m_scrollSide != -1; }

    // ---- Conversions through the input handler (unchanged without one) ----
    ax::Vec2 mapToScreen(ax::Vec2 point) const;
    ax::Vec2 mapSizeToScreen(ax::Vec2 size) const;
    ax::Vec2 screenToMap(ax::Vec2 point) const;
    // The view's size in map units.
    ax::Vec2 viewSizeInMapUnits() const;
    ax::Vec2 panVelocity() const { return m_panVelocity; }

    // ---- A unit brought into view ----
    // `side`'s first camera entity takes the unit's position, then the cameras are clamped and the
    // viewer's placed; nothing without the unit's position or the side's camera.
    void showUnit(uint32_t side, uint32_t unit);
    // The viewer's camera moved across to centre `points` (map units) as far as the map lets it, in
    // the part of the view the side panels leave uncovered.
    void showPoints(const std::vector<ax::Vec2>& points);

private:
    // Map units to the camera's zoomed points (map points x zoom), and back.
    ax::Vec2 toZoomed(ax::Vec2 mapUnits) const;
    ax::Vec2 fromZoomed(ax::Vec2 zoomed) const;
    ax::Vec2 viewport() const;
    // Clamps a view centre in map units for a view of `view` map units.
    ax::Vec2 clampCentre(ax::Vec2 centre, ax::Vec2 view) const;
    std::vector<uint32_t> cameraEntities() const;
    uint32_t cameraSide(uint32_t id) const;
    ax::Vec2 positionOf(uint32_t id) const;
    void setPositionOf(uint32_t id, ax::Vec2 centre, bool zeroZ);
    // The side's camera; -1 for none (one made at run time reads negative too, as units do).
    int32_t cameraEntityFor(uint32_t side) const;
    void updateListener();
    void placeCamera(ax::Vec2 centre);
    bool panKeyHeld(PanAction action) const;
    // Zoom commands refuse 0, negative and non-finite values.
    bool acceptsZoom(const char* command, float value) const;

    const staticmodel::Mod& m_mod;
    const core::PlayerRoster& m_players;
    const staticmodel::MapGrid* m_grid = nullptr;
    state::EntityManager& m_entities;
    std::function<bool(PanAction)> m_panKeyHeld;
    bool m_clampPending = false;
    InputHandler* m_inputHandler = nullptr;
    std::function<void(ax::Vec3)> m_listener;
    std::function<void()> m_viewMoved;
    scripting::CommandManager& m_commands;
    float m_extentMinX = 0.0f;
    float m_extentMaxX = 0.0f;
    float m_coveredLeft = 0.0f;  // shares of the view's width
    float m_coveredRight = 0.0f;
    ax::Vec2 m_panVelocity;
    int32_t m_scrollSide = -1;
    ax::Vec2 m_scrollStart;
    ax::Vec2 m_scrollTarget;
    float m_scrollProgress = 0.0f;
    staticmodel::CameraMapBorders m_borders;
};

} // namespace gameui
