// Conversions: with (cx, cy) the hex spacing and z the zoom, map units x (cx, cy) x z are zoomed
// points (toZoomed, fromZoomed), and the view measures its size in points / ((cx, cy) x z) map units. The clamp keeps the view
// centre between the map's bounds (widened to the combat extent) pulled in by half a view and
// pushed out by the mod's borders; when the view is wider than that range the centre stays
// between the two limits.
#include "gameui/input/CameraHandler.h"

#include "art/MapLayout.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/input/InputHandler.h"
#include "scripting/CommandManager.h"
#include "staticmodel/MapGrid.h"
#include "state/EntityManager.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace camera_handler {
constexpr float kPi = 3.14159265358979f;
// Top speed of the keyboard pan on each axis, in map units per update() call.
constexpr float kMaxPan = 0.3f;
// Share of a scroll covered per update() call, so a scroll lasts 40 calls whatever its distance.
constexpr float kScrollStep = 0.025f;
} // namespace camera_handler

// The commands registered here capture this handler and may run before setInputHandler has been
// called, so each one tests m_inputHandler first. The borders are read from the mod once, here.
CameraHandler::CameraHandler(const staticmodel::Mod& mod, state::EntityManager& entities,
    const core::PlayerRoster& players, std::function<bool(PanAction)> panKeyHeld, scripting::CommandManager& commands)
    : m_mod(mod)
    , m_players(players)
    , m_entities(entities)
    , m_panKeyHeld(std::move(panKeyHeld))
    , m_commands(commands)
    , m_borders(mod.getCameraMapBorders())
{
    m_commands.registerCommand(
        "setZoom",
        [this](float zoom) {
            if (m_inputHandler != nullptr && acceptsZoom("setZoom", zoom))
                m_inputHandler->setZoom(zoom);
        },
        "", this);
    m_commands.registerCommand(
        "changeZoom",
        [this](float factor) {
            if (m_inputHandler != nullptr && acceptsZoom("changeZoom", factor))
                m_inputHandler->changeZoom(factor);
        },
        "", this);
    m_commands.registerCommand(
        "zoomIn",
        [this]() {
            // 1.25 and the 0.8 of "zoomOut" are reciprocals: one step in and one step out multiply
            // to 1 and restore the zoom.
            if (m_inputHandler != nullptr)
                m_inputHandler->changeZoom(1.25f);
        },
        "", this);
    m_commands.registerCommand(
        "zoomOut",
        [this]() {
            if (m_inputHandler != nullptr)
                m_inputHandler->changeZoom(0.8f);
        },
        "", this);
}

CameraHandler::~CameraHandler()
{
    // The registered lambdas hold a raw pointer to this handler, so they must not outlive it.
    m_commands.unregisterOwner(this);
}

bool CameraHandler::acceptsZoom(const char* command, float value) const
{
    // The comparison already turns NaN away; isfinite is needed for positive infinity, which would
    // pass it.
    if (std::isfinite(value) && value > 0.0f)
        return true;
    logger_log(LOGGER_WARNING, "CameraHandler: '%s' needs a positive zoom, not %g; the zoom stays", command,
        static_cast<double>(value));
    return false;
}

// Keeps the pointer without owning it, so the grid must live until another one or null is set. The
// clamp is only requested here, since it also needs the input handler's zoom and viewport.
void CameraHandler::setGrid(const staticmodel::MapGrid* grid)
{
    m_grid = grid;
    m_clampPending = true;
}

// Widens the clamp's range but can't narrow it, because clampCentre takes the outermost of these
// values and the grid's corners. Cameras already stored stay where they are until something clamps
// them.
void CameraHandler::setExtentX(float minX, float maxX)
{
    m_extentMinX = minX;
    m_extentMaxX = maxX;
}

void CameraHandler::setCoveredSides(float left, float right)
{
    m_coveredLeft = std::clamp(left, 0.0f, 1.0f);
    m_coveredRight = std::clamp(right, 0.0f, 1.0f);
}

bool CameraHandler::panKeyHeld(PanAction action) const { return m_panKeyHeld && m_panKeyHeld(action); }

// The fallback of 1 keeps the divisions by zoom defined while there is no input handler.
float CameraHandler::getZoom() const
{
    return m_inputHandler != nullptr ? m_inputHandler->getZoom() : 1.0f;
}

ax::Vec2 CameraHandler::toZoomed(ax::Vec2 mapUnits) const
{
    return art::layerSize(usableHexSpacing(m_mod), mapUnits) * getZoom();
}

ax::Vec2 CameraHandler::fromZoomed(ax::Vec2 zoomed) const
{
    return art::mapPosition(usableHexSpacing(m_mod), zoomed / getZoom());
}

ax::Vec2 CameraHandler::viewport() const
{
    return m_inputHandler != nullptr ? m_inputHandler->viewportSize() : ax::Vec2();
}

// The viewport counts as a zoomed size, so the view shrinks as the zoom grows: 1200 points across
// at a spacing of 60 and zoom 2 are 1200 / (60 x 2) = 10 map units.
ax::Vec2 CameraHandler::viewSizeInMapUnits() const
{
    return fromZoomed(viewport());
}

// Works on the centre, so each limit is a map edge moved inwards by half a view. For a map from 0
// to 40 and a view of 20 without borders, the centre may lie between 10 and 30; a left panel
// covering 0.25 of the view lowers the first limit by 5, to 5.
ax::Vec2 CameraHandler::clampCentre(ax::Vec2 p, ax::Vec2 view) const
{
    if (m_grid == nullptr)
        return p;
    const float z = getZoom();
    const ax::Vec2 half{view.x * 0.5f, view.y * 0.5f};
    const float minX = std::min(m_extentMinX, m_grid->minCorner().x);
    const float maxX = std::max(m_grid->maxCorner().x, m_extentMaxX);
    const float minY = m_grid->minCorner().y;
    const float maxY = m_grid->maxCorner().y;
    // Dividing the borders by the zoom keeps their size on screen constant: a border of 4 reaches
    // 4 map units past the edge at zoom 1 and 2 at zoom 2.
    const ax::Vec2 lo{minX + half.x - m_borders.west / z - m_coveredLeft * view.x, minY + half.y - m_borders.south / z};
    const ax::Vec2 hi{maxX - half.x + m_borders.east / z + m_coveredRight * view.x, maxY - half.y + m_borders.north / z};
    // std::clamp is undefined when its lower bound exceeds the upper one, which happens when the
    // view is wider than the range. A view of 50 on a map from 0 to 40 gives limits 25 and 15, so
    // they are put in order and the centre stays between 15 and 25.
    return {std::clamp(p.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
        std::clamp(p.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y))};
}

// Adjusts only the caller's position; the stored camera entities change in storePosition.
void CameraHandler::clampPosition(ax::Vec2& position, ax::Vec2 viewportPixels)
{
    if (m_grid == nullptr)
        return;
    const ax::Vec2 clamped = clampCentre(fromZoomed(position), fromZoomed(viewportPixels));
    updateListener();
    position = toZoomed(clamped);
}

std::vector<uint32_t> CameraHandler::cameraEntities() const
{
    std::vector<uint32_t> result;
    // A camera counts only with a position and a side as well, so callers can read both from the
    // ids returned. They come in id order, which makes "the first camera of a side" the same one
    // on each call.
    const uint64_t mask = components::componentBit(components::ComponentType::Camera) |
        components::componentBit(components::ComponentType::Position) |
        components::componentBit(components::ComponentType::Allegiance);
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Camera))
        if (m_entities.hasComponents(id, mask))
            result.push_back(id);
    return result;
}

uint32_t CameraHandler::cameraSide(uint32_t id) const
{
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    return allegiance != nullptr ? allegiance->side : components::kNoSide;
}

// A missing position reads as (0, 0), which is also a valid map point, so callers that must tell
// the two apart check the entity first.
ax::Vec2 CameraHandler::positionOf(uint32_t id) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    return position != nullptr ? ax::Vec2(position->position.x, position->position.y) : ax::Vec2();
}

// zeroZ is set by the pending clamp in applyCameraEntities; it clears the height that showUnit
// copies over from a unit. The other callers leave z as it is.
void CameraHandler::setPositionOf(uint32_t id, ax::Vec2 centre, bool zeroZ)
{
    if (auto* position = m_entities.getComponent<components::PositionComponent>(id)) {
        position->position.x = centre.x;
        position->position.y = centre.y;
        if (zeroZ)
            position->position.z = 0.0f;
    }
}

uint32_t CameraHandler::viewingSide() const
{
    const uint32_t local = m_players.getLocalPlayer();
    if (local != core::PlayerRoster::kNoPlayer)
        return local;
    // The phasing side is asked for only once a turn counter exists; before that there is no
    // viewer and the camera lookups return -1.
    return m_entities.hasTurnCounter() ? m_entities.phasingSide() : core::PlayerRoster::kNoPlayer;
}

int32_t CameraHandler::cameraEntityFor(uint32_t side) const
{
    if (side == core::PlayerRoster::kNoPlayer)
        return -1;
    for (const uint32_t id : cameraEntities())
        if (cameraSide(id) == side)
            return static_cast<int32_t>(id);
    return -1;
}

int32_t CameraHandler::cameraEntityForViewer() const
{
    return cameraEntityFor(viewingSide());
}

ax::Vec2 CameraHandler::currentPosition() const
{
    const int32_t id = cameraEntityForViewer();
    return id != -1 ? positionOf(static_cast<uint32_t>(id)) : ax::Vec2();
}

ax::Vec2 CameraHandler::storePosition(ax::Vec2 position)
{
    const ax::Vec2 p = fromZoomed(position);
    const uint32_t local = m_players.getLocalPlayer();
    if (local != core::PlayerRoster::kNoPlayer)
        for (const uint32_t id : cameraEntities())
            if (cameraSide(id) == local)
                setPositionOf(id, p, false);
    // Must follow the loop above: the listener's place is read back from the stored camera, and
    // the callback should find the new centre there too.
    updateListener();
    if (m_viewMoved)
        m_viewMoved();
    return p;
}

void CameraHandler::updateListener()
{
    if (!m_listener)
        return;
    // Uses the local player rather than viewingSide(), so without a local player the listener
    // isn't moved.
    const int32_t id = cameraEntityFor(m_players.getLocalPlayer());
    if (id == -1)
        return;
    const ax::Vec2 p = positionOf(static_cast<uint32_t>(id));
    m_listener(ax::Vec3(p.x, p.y, 6.0f));
}

// Needs a non-null m_inputHandler; the callers test it.
void CameraHandler::placeCamera(ax::Vec2 centre)
{
    m_inputHandler->setCameraPosition(toZoomed(centre));
}

void CameraHandler::applyCameraEntities()
{
    // Returning here leaves m_clampPending set, so a requested clamp waits for a later call that
    // has both a turn counter and an input handler.
    if (!m_entities.hasTurnCounter() || m_inputHandler == nullptr)
        return;
    const ax::Vec2 view = viewSizeInMapUnits();
    const uint32_t viewer = viewingSide();
    for (const uint32_t id : cameraEntities()) {
        ax::Vec2 p = positionOf(id);
        // The clamp covers the cameras of all sides, not just the viewer's, so another side's view
        // is already within the map when it takes over. Only the viewer's moves the map camera.
        if (m_clampPending) {
            p = clampCentre(p, view);
            setPositionOf(id, p, true);
        }
        if (cameraSide(id) == viewer)
            placeCamera(p);
    }
    // Cleared after the loop, as clearing it inside would clamp only the first camera.
    m_clampPending = false;
    updateListener();
}

void CameraHandler::showUnit(uint32_t side, uint32_t unit)
{
    const auto* unitPosition = m_entities.getComponent<components::PositionComponent>(unit);
    if (unitPosition == nullptr)
        return;
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Camera)) {
        // The component test is separate because cameraSide answers kNoSide for a camera without
        // an allegiance, which would otherwise match a `side` of that value.
        if (m_entities.getComponent<components::AllegianceComponent>(id) == nullptr || cameraSide(id) != side)
            continue;
        if (auto* position = m_entities.getComponent<components::PositionComponent>(id)) {
            // Copies the unit's height as well; the clamp requested next sets z back to 0 and
            // pulls the centre within the map.
            position->position = unitPosition->position;
            requestClamp();
            applyCameraEntities();
        }
        return;
    }
}

void CameraHandler::showPoints(const std::vector<ax::Vec2>& points)
{
    const int32_t id = cameraEntityForViewer();
    if (points.empty() || id < 0 || m_inputHandler == nullptr)
        return;
    // Only the outermost x values count, not how the points are spread: x values of 2, 3 and 10
    // give a middle of 6.
    float low = points.front().x, high = low;
    for (const ax::Vec2& p : points) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
    }
    const ax::Vec2 view = viewSizeInMapUnits();
    // The centre is then shifted by half the difference of the covered shares. With 0.3 covered on
    // the left, 0.1 on the right and a view of 20, the free part runs from 6 to 18 and its middle
    // is 12, so the centre goes 2 to the left of the points' middle to bring them there.
    const ax::Vec2 middle((low + high) * 0.5f, 0.0f);
    // Across only: the side panels cover the view's sides, and the rows stay where the view has them.
    const ax::Vec2 centre = clampCentre(
        {middle.x - (m_coveredLeft - m_coveredRight) * view.x * 0.5f, positionOf(static_cast<uint32_t>(id)).y}, view);
    setPositionOf(static_cast<uint32_t>(id), centre, false);
    placeCamera(centre);
    updateListener();
}

// Takes the smaller of the two axis ratios so that the map fits both ways. The borders are scaled
// from the design size to the viewport before they are taken off: with both 1000 wide, borders of
// 100 points and a map of 3000 points, the x ratio is (1000 - 100) / 3000 = 0.3.
float CameraHandler::minimumZoom(ax::Vec2 viewportPixels) const
{
    if (m_grid == nullptr)
        return 0.0f;
    const ax::Vec2 spacing = usableHexSpacing(m_mod);
    const ax::Vec2 extent = art::layerSize(spacing, m_grid->maxCorner() - m_grid->minCorner());
    const ax::Vec2 design = m_inputHandler != nullptr ? m_inputHandler->designSize() : viewportPixels;
    const ax::Vec2 border = art::layerSize(
        spacing, {m_borders.west + m_borders.east, m_borders.south + m_borders.north});
    const float mx = (viewportPixels.x - border.x * viewportPixels.x / design.x) / extent.x;
    const float my = (viewportPixels.y - border.y * viewportPixels.y / design.y) / extent.y;
    const float result = std::min(mx, my);
    // A map with no extent divides by zero; an infinite or NaN result becomes 0, the same answer
    // as without a grid.
    return std::isfinite(result) ? result : 0.0f;
}

void CameraHandler::anchoredZoomPosition(ax::Vec2& position, ax::Vec2 viewportPixels, ax::Vec2 anchor)
{
    if (m_inputHandler == nullptr)
        return;
    const int32_t id = cameraEntityForViewer();
    if (id == -1)
        return;
    const ax::Vec2 a = art::mapPosition(usableHexSpacing(m_mod), m_inputHandler->screenSizeToMap(anchor)) +
        positionOf(static_cast<uint32_t>(id));
    const ax::Vec2 centre = a - fromZoomed(viewportPixels) * 0.5f;
    // The centre is stored as computed, without going through clampCentre, and the caller gets the
    // same point in zoomed points.
    setPositionOf(static_cast<uint32_t>(id), centre, false);
    position = toZoomed(centre);
}

// Points exactly on the view's edge count as visible. The whole view is tested, including what the
// side panels cover.
bool CameraHandler::isPointVisible(ax::Vec2 p) const
{
    const ax::Vec2 c = currentPosition();
    const ax::Vec2 view = viewSizeInMapUnits();
    const ax::Vec2 half{view.x * 0.5f, view.y * 0.5f};
    return c.x - half.x <= p.x && p.x <= c.x + half.x && c.y - half.y <= p.y && p.y <= c.y + half.y;
}

// Starts at the current centre and moves it just far enough for each point in turn, so points
// already inside leave it alone. With centre 10, view 20, margin 2 and no borders, x from 2 to 18
// fits; a point at 21 moves the centre to 21 - (10 - 2) = 13. When the points are spread wider
// than the room, a later point can push an earlier one out again. The result isn't clamped to the
// map.
ax::Vec2 CameraHandler::fitPointsInView(const std::vector<ax::Vec2>& points, float margin) const
{
    ax::Vec2 r = currentPosition();
    const ax::Vec2 view = viewSizeInMapUnits();
    const float halfW = view.x * 0.5f;
    const float halfH = view.y * 0.5f;
    const float z = getZoom();
    for (const ax::Vec2& p : points) {
        // The borders count as extra margin here, divided by the zoom as in clampCentre.
        if (p.x < r.x + margin - halfW + m_borders.west / z)
            r.x = p.x - (margin - halfW + m_borders.west / z);
        else if (p.x > r.x + halfW - margin - m_borders.east / z)
            r.x = p.x - (halfW - margin - m_borders.east / z);
        if (p.y < r.y + margin - halfH + m_borders.south / z)
            r.y = p.y - (margin - halfH + m_borders.south / z);
        else if (p.y > r.y + halfH - margin - m_borders.north / z)
            r.y = p.y - (halfH - margin - m_borders.north / z);
    }
    return r;
}

void CameraHandler::startPan(uint32_t side, ax::Vec2 position)
{
    m_scrollSide = static_cast<int32_t>(side);
    m_scrollTarget = position;
    m_scrollProgress = 0.0f;
    const int32_t id = cameraEntityFor(side);
    // Starting from the stored centre lets a new scroll take over from a running one without a
    // jump.
    if (id != -1)
        m_scrollStart = positionOf(static_cast<uint32_t>(id));
}

void CameraHandler::update()
{
    using namespace camera_handler;
    const uint32_t viewer = viewingSide();
    // The scrolling side isn't the one on view, either from the start or because the viewer
    // changed midway. Its camera gets the target at once, and the map camera stays put. The
    // keyboard pan below is skipped for this call.
    if (m_scrollSide != -1 && static_cast<uint32_t>(m_scrollSide) != viewer) {
        const int32_t id = cameraEntityFor(static_cast<uint32_t>(m_scrollSide));
        if (id != -1)
            setPositionOf(static_cast<uint32_t>(id), m_scrollTarget, false);
        m_scrollSide = -1;
        m_scrollTarget = ax::Vec2();
    } else if (m_scrollSide != -1) {
        m_scrollProgress = std::min(m_scrollProgress + kScrollStep, 1.0f);
        // Forty steps of 0.025 add up to a hair below 1 in floats: the fortieth frame ends it.
        if (m_scrollProgress > 1.0f - 1e-4f)
            m_scrollProgress = 1.0f;
        // Eases in and out: the sine runs from -90 to 90 degrees and is mapped to 0 to 1. A
        // progress of 0.25 gives about 0.146, 0.5 gives 0.5 and 1 gives 1.
        const float t = (std::sin(m_scrollProgress * kPi - kPi / 2.0f) + 1.0f) * 0.5f;
        ax::Vec2 p{m_scrollStart.x + (m_scrollTarget.x - m_scrollStart.x) * t,
            m_scrollStart.y + (m_scrollTarget.y - m_scrollStart.y) * t};
        // Each intermediate point is clamped, so a target beyond the limits stops at the edge
        // while the progress runs on to 1 and ends the scroll.
        p = clampCentre(p, viewSizeInMapUnits());
        const int32_t id = cameraEntityFor(viewer);
        if (id != -1)
            setPositionOf(static_cast<uint32_t>(id), p, false);
        if (m_inputHandler != nullptr)
            placeCamera(p);
        if (m_scrollProgress >= 1.0f) {
            m_scrollSide = -1;
            m_scrollTarget = ax::Vec2();
        }
        // A running scroll takes precedence: pan keys are not read until it has ended.
        return;
    }

    // Keyboard: ease towards the held direction's top speed, halve the speed when released.
    float& vy = m_panVelocity.y;
    // References into m_panVelocity, so the speeds carry over from one call to the next. Each call
    // closes half the gap to the top speed: from rest, Up gives 0.15, 0.225, 0.2625 and so on.
    // Reversing passes through zero, since Down at a speed of 0.3 gives 0.3 - 0.6 x 0.5 = 0. If
    // both keys of an axis are held, Up and Left win.
    float& vx = m_panVelocity.x;
    if (panKeyHeld(PanAction::Up))
        vy = std::min(vy + (kMaxPan - vy) * 0.5f, kMaxPan);
    else if (panKeyHeld(PanAction::Down))
        vy = std::max(vy - (vy + kMaxPan) * 0.5f, -kMaxPan);
    else if (vy != 0.0f)
        vy *= 0.5f;
    if (panKeyHeld(PanAction::Left))
        vx = std::max(vx - (vx + kMaxPan) * 0.5f, -kMaxPan);
    else if (panKeyHeld(PanAction::Right))
        vx = std::min(vx + (kMaxPan - vx) * 0.5f, kMaxPan);
    else if (vx != 0.0f)
        vx *= 0.5f;
    if (vx == 0.0f && vy == 0.0f)
        return;
    const ax::Vec2 view = viewSizeInMapUnits();
    for (const uint32_t id : cameraEntities()) {
        if (cameraSide(id) != viewer)
            continue;
        const ax::Vec2 here = positionOf(id);
        // Only the position is clamped; the speed stays, so a key held against the map's edge
        // keeps its pace along the other axis too.
        const ax::Vec2 p = clampCentre({here.x + vx, here.y + vy}, view);
        setPositionOf(id, p, false);
        if (m_inputHandler != nullptr)
            placeCamera(p);
    }
}

ax::Vec2 CameraHandler::mapToScreen(ax::Vec2 point) const
{
    // Without an input handler the point comes back as it is, still in the caller's units.
    return m_inputHandler != nullptr ? m_inputHandler->mapToScreen(point) : point;
}

ax::Vec2 CameraHandler::mapSizeToScreen(ax::Vec2 size) const
{
    return m_inputHandler != nullptr ? m_inputHandler->mapSizeToScreen(size) : size;
}

ax::Vec2 CameraHandler::screenToMap(ax::Vec2 point) const
{
    return m_inputHandler != nullptr ? m_inputHandler->screenToMap(point) : point;
}

} // namespace gameui
