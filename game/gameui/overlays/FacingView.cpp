/*
 * Turns units in two ways that both end in a FaceOrder issued through the lent HudOrders. In a
 * drag, beginFacingDrag stores the unit in m_dragEntity, dragTo moves the arrow and signals each
 * snapped direction, and mapTouched issues the order and ends the drag. The turn buttons instead
 * run the faceSnapping command, which acts on the selected unit and needs no drag. Until
 * setContext lends the orders, neither way issues anything. Facings are read as vectors and turned
 * into radians with atan2, so angles grow anticlockwise while the command's degrees grow
 * clockwise.
 */
#include "gameui/overlays/FacingView.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "base/Mat4.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "gameui/common/SpriteButton.h"
#include "logic/CombatInfo.h"
#include "menuui/UILookup.h"
#include "orders/FaceOrder.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "ui/Button.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <cmath>

namespace gameui {

namespace {

// Subtracted from the facing angle when the arrow is turned, so a facing along +y, a quarter turn,
// leaves the image unrotated.
constexpr float kFacingQuarterTurn = 1.5707964f;
constexpr float kFacingDegreesToRadians = 0.017453292f;
// A point no further than this from the unit, in map units, gives no usable direction.
constexpr float kFacingDragEpsilon = 1.1920929e-7f;
constexpr const char* kFacingArrowFrame = "core-ingame-la8/facing-arrow.png";

} // namespace

FacingView::FacingView(const state::EntityManager& entities, const art::Frames& frames, ax::Node& arrowParent,
    ax::Node& buttonParent, const staticmodel::Mod& mod, scripting::CommandManager& commands,
    const logic::CombatInfo& combat)
    : m_entities(entities)
    , m_frames(frames)
    , m_arrowParent(arrowParent)
    , m_buttonParent(buttonParent)
    , m_mod(mod)
    , m_commands(commands)
    , m_combat(combat)
{
    // The callback captures this object, so the command is registered with it as owner and the
    // destructor must unregister it, or the command could run on a destroyed view.
    m_commands.registerCommand("faceSnapping", [this](float degrees) { faceSnapping(degrees); }, "", this);
}

FacingView::~FacingView() { m_commands.unregisterOwner(this); }

void FacingView::setContext(HudOrders* orders, const staticmodel::World* world)
{
    m_orders = orders;
    m_world = world;
    // Resets the field directly instead of calling endDrag, so facingDragEnded is not signalled.
    if (orders == nullptr)
        m_dragEntity = -1;
}

void FacingView::bindControls(ax::Node* root)
{
    m_controls.clockwise = menuui::findChildButton(root, "turnClockwiseButton");
    m_controls.anticlockwise = menuui::findChildButton(root, "turnAnticlockwiseButton");
    setShown(m_controls.clockwise, false);
    setShown(m_controls.anticlockwise, false);
}

// The layout owns its buttons, so these pointers must be dropped before it goes away. The sprite
// buttons and the arrow are kept.
void FacingView::clearControls()
{
    m_orders = nullptr;
    m_controls = {};
    m_world = nullptr;
}

void FacingView::addRequiredResources(std::set<std::string>& resources) const
{
    resources.insert("core-ingame-4444/core-ingame-4444.plist");
}

bool FacingView::placeArrow(float angle)
{
    if (m_arrow == nullptr || m_dragEntity == kNoSelection)
        return false;
    const auto id = static_cast<uint32_t>(m_dragEntity);
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr || m_entities.getComponent<components::FacingComponent>(id) == nullptr)
        return false;
    const ax::Vec3& p = position->position;
    // Height shifts the arrow up the map: with y 10, z 2 and a height factor of 0.5 it is placed
    // at y 11.
    m_arrow->setPosition(art::layerPosition(m_mod, {p.x, std::fma(p.z, m_mod.getHeightFactor(), p.y)}));
    const ax::Vec2 anchor = m_arrow->getAnchorPointInPoints();
    ax::Mat4 transform;
    // The calls multiply on the right, so the image goes through them in reverse: its anchor moves
    // to the origin, it is turned, flattened by the cosine of the camera angle, and moved back.
    // Turning before flattening makes the arrow look as if it lies on the tilted map at any
    // facing; a camera angle of 60 degrees halves its height.
    ax::Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &transform);
    transform.scale(1.0f, std::cos(m_mod.getCameraAngle()), 1.0f);
    transform.rotateZ(angle - kFacingQuarterTurn);
    transform.translate(-anchor.x, -anchor.y, 0.0f);
    m_arrow->setAdditionalTransform(transform);
    return true;
}

// Reads the position without a null check, so callers must first know that the drag unit has one:
// dragTo learns it from placeArrow, mapTouched asks itself.
bool FacingView::snappedDirection(ax::Vec2 point, ax::Vec2& direction) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(static_cast<uint32_t>(m_dragEntity));
    const ax::Vec2 d{point.x - position->position.x, point.y - position->position.y};
    if (d.length() <= kFacingDragEpsilon)
        return false;
    // The conversion to a facing and back does the snapping, and `direction` is written only on
    // success.
    direction = vdl::utils::vectorFromFacing(vdl::utils::facingFromVector(d));
    return true;
}

void FacingView::beginFacingDrag(int32_t entity)
{
    // Stored before the check for orders, so isDragging() is true even when no arrow can be shown.
    m_dragEntity = entity;
    if (m_orders == nullptr)
        return;
    if (entity == -1) {
        setShown(m_arrow, false);
        return;
    }
    // Created at the first drag and reused afterwards. The parent keeps it alive; this class holds
    // a plain pointer.
    if (m_arrow == nullptr) {
        m_arrow = m_frames.createSprite(kFacingArrowFrame);
        if (m_arrow == nullptr)
            return;
        m_arrowParent.addChild(m_arrow);
    }
    const auto* facing = m_entities.getComponent<components::FacingComponent>(static_cast<uint32_t>(entity));
    // The arrow starts at the unit's present facing, and that facing is signalled as the first
    // drag direction.
    if (facing == nullptr || !placeArrow(std::atan2(facing->direction.y, facing->direction.x)))
        return;
    m_arrow->setColor(ax::Color3B(0, 0, 255));
    m_arrow->setVisible(true);
    if (m_signals != nullptr)
        m_signals->facingDragged(facing->direction);
}

ax::Vec2 FacingView::hoverPoint(ax::Vec2 point) const
{
    return art::layerSize(m_mod.getPointsPerMapUnit(), point);
}

void FacingView::dragTo(ax::Vec2 point)
{
    if (m_dragEntity != -1 && m_orders != nullptr && m_arrow != nullptr) {
        const auto* facing = m_entities.getComponent<components::FacingComponent>(static_cast<uint32_t>(m_dragEntity));
        // The arrow is first put back to the present facing. If the point lies on the unit itself
        // it stays there and nothing is signalled; otherwise the snapped direction replaces it.
        if (facing != nullptr && placeArrow(std::atan2(facing->direction.y, facing->direction.x))) {
            ax::Vec2 v;
            if (snappedDirection(point, v)) {
                placeArrow(std::atan2(v.y, v.x));
                if (m_signals != nullptr)
                    m_signals->facingDragged(v);
            }
        }
    }
    // Runs with or without a drag, since the sprite buttons need the hover at all times.
    for (SpriteButton* button : {m_anticlockwise.get(), m_clockwise.get()})
        if (button != nullptr)
            button->hover(hoverPoint(point));
}

void FacingView::endDrag()
{
    m_dragEntity = -1;
    setShown(m_arrow, false);
    if (m_signals != nullptr)
        m_signals->facingDragEnded();
}

bool FacingView::mapTouched(ax::Vec2 point)
{
    // Taken before endDrag resets m_dragEntity, because the result must still say that the touch
    // belonged to the drag. A touch that issues no order, such as one on the unit itself, is also
    // claimed and leaves the drag running.
    const bool dragging = m_dragEntity != -1;
    if (dragging && m_orders != nullptr) {
        const auto id = static_cast<uint32_t>(m_dragEntity);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        ax::Vec2 v;
        if (allegiance != nullptr && m_entities.getComponent<components::PositionComponent>(id) != nullptr &&
            allegiance->side == m_orders->side() && snappedDirection(point, v)) {
            m_orders->issue(std::make_shared<orders::FaceOrder>(id, std::atan2(v.y, v.x)));
            endDrag();
        }
    }
    bool hit = false;
    for (SpriteButton* button : {m_anticlockwise.get(), m_clockwise.get()})
        if (button != nullptr)
            hit = button->tap(hoverPoint(point)) || hit;
    return dragging || hit;
}

void FacingView::faceSnapping(float degrees)
{
    // A zero step would divide by zero in the rounding below.
    if (degrees == 0.0f || !std::isfinite(degrees)) {
        logger_log(LOGGER_WARNING, "faceSnapping: needs a non-zero step in degrees, not %g; no order", degrees);
        return;
    }
    if (m_orders == nullptr)
        return;
    const int32_t selected = m_orders->selectedEntity();
    if (selected == kNoSelection)
        return;
    const auto id = static_cast<uint32_t>(selected);
    const auto* facing = m_entities.getComponent<components::FacingComponent>(id);
    if (facing == nullptr || m_entities.getComponent<components::PositionComponent>(id) == nullptr ||
        m_entities.getComponent<components::AllegianceComponent>(id) == nullptr || !m_orders->canFace())
        return;
    const float angle = std::atan2(facing->direction.y, facing->direction.x);
    // Negative because positive degrees turn clockwise while atan2 angles grow anticlockwise.
    const float step = degrees * -kFacingDegreesToRadians;
    // Adds one step, then rounds to the nearest multiple of it. In degrees, a facing of 100 turned
    // by 60 has step -60: (100 - 60) / -60 is about -0.67, rounds to -1 and gives 60. The angle is
    // not wrapped: 180 turned by -60 gives 240.
    m_orders->issue(std::make_shared<orders::FaceOrder>(id, step * std::nearbyint((angle + step) / step)));
    if (m_dragEntity != -1)
        endDrag();
}

void FacingView::refreshTurnButtons()
{
    bool offered = m_orders != nullptr && m_orders->selectedEntity() != -1;
    uint32_t id = 0;
    const components::PositionComponent* position = nullptr;
    if (offered) {
        id = static_cast<uint32_t>(m_orders->selectedEntity());
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        position = m_entities.getComponent<components::PositionComponent>(id);
        // Every condition must hold, including a map hex under the unit. The position and world
        // tests come before the hex lookup that uses them, and the position is dereferenced again
        // further down.
        offered = allegiance != nullptr && m_entities.getComponent<components::FacingComponent>(id) != nullptr &&
            m_entities.getComponent<components::BehaviourTreeComponent>(id) != nullptr && m_combat.canTakeFaceOrder(id) &&
            m_orders->canFace() && allegiance->side == m_orders->side() && position != nullptr && m_world != nullptr &&
            m_world->hexAtPoint({position->position.x, position->position.y}) != nullptr;
    }
    if (!offered) {
        for (SpriteButton* button : {m_anticlockwise.get(), m_clockwise.get()})
            if (button != nullptr)
                button->setVisible(false);
        setShown(m_controls.clockwise, false);
        setShown(m_controls.anticlockwise, false);
        return;
    }
    setShown(m_controls.clockwise, true);
    setShown(m_controls.anticlockwise, true);
    // A layout with its own clockwise button needs no sprite buttons, so they are created only
    // past this point, on first need, and then kept.
    if (m_controls.clockwise != nullptr)
        return;
    if (!m_anticlockwise)
        m_anticlockwise = std::make_unique<SpriteButton>(m_buttonParent, "faceSnapping(-60.0)",
            "core-ingame-4444/button-facing-left.png", "core-ingame-4444/button-facing-left-pressed.png", m_frames,
            m_commands);
    if (!m_clockwise)
        m_clockwise = std::make_unique<SpriteButton>(m_buttonParent, "faceSnapping(60.0)",
            "core-ingame-4444/button-facing-right.png", "core-ingame-4444/button-facing-right-pressed.png", m_frames,
            m_commands);
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
    // An obstruction that occupies at least one side selects the settings' offsets for large
    // units.
    const bool large = obstruction != nullptr && obstruction->occupiedSides != 0;
    // The crosswise pairing is the layout settings' own: the left button takes the clockwise offset.
    const ax::Vec2 leftOffset = large ? m_mod.getClockwiseButtonOffsetLarge() : m_mod.getClockwiseButtonOffset();
    const ax::Vec2 rightOffset = large ? m_mod.getAnticlockwiseButtonOffsetLarge() : m_mod.getAnticlockwiseButtonOffset();
    const ax::Vec3& p = position->position;
    const float h = m_mod.getHeightFactor();
    for (const auto& [button, offset] : {std::pair{m_anticlockwise.get(), leftOffset}, std::pair{m_clockwise.get(), rightOffset}}) {
        button->setVisible(true);
        button->setPosition(art::layerPosition(m_mod, {p.x + offset.x, std::fma(p.z, h, p.y + offset.y)}));
    }
}

// m_dragEntity is left alone, so a drag can go on. dragTo moves the arrow but does not make it
// visible again; beginFacingDrag does.
void FacingView::hideControls()
{
    setShown(m_arrow, false);
    for (SpriteButton* button : {m_anticlockwise.get(), m_clockwise.get()})
        if (button != nullptr)
            button->setVisible(false);
    setShown(m_controls.clockwise, false);
    setShown(m_controls.anticlockwise, false);
}

} // namespace gameui
