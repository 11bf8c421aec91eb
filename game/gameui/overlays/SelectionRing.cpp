/*
 * Keeps one turning ring under a chosen unit or hex. The show methods record the target and which
 * of two sprites is visible; update then works out place, colour and layer, so a newly shown ring
 * is positioned only at the next update. The sprites are made at the first show, then reused, and
 * move together between the map layer and the off-map layer. The local side and the world, set
 * separately, decide the colour and whether a unit stands on the map.
 */
#include "gameui/overlays/SelectionRing.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "base/Mat4.h"
#include "components/AllegianceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "gameui/input/InputHandler.h"
#include "gameui/common/PulseValue.h"
#include "orders/OffMapEntities.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"

#include <cmath>

namespace gameui {

SelectionRing::SelectionRing(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node& mapLayer,
    ax::Node& offMapLayer, const PulseValue& pulse, const art::Frames& frames, const orders::OffMapEntities& offMap)
    : m_mod(mod)
    , m_entities(entities)
    , m_mapLayer(mapLayer)
    , m_offMapLayer(offMapLayer)
    , m_pulse(pulse)
    , m_frames(frames)
    , m_offMap(offMap)
{
}

SelectionRing::~SelectionRing()
{
    for (ax::Sprite* sprite : {m_ring, m_largeRing})
        if (sprite != nullptr)
            sprite->removeFromParent();
}

void SelectionRing::setPossibleOrders(const orders::PossibleOrders* possibleOrders, const staticmodel::World* world)
{
    setLocalSide(possibleOrders != nullptr ? possibleOrders->side() : 0xFFFFFFFFu, world);
}

// With no local side (0xFFFFFFFF) update colours every unit that has an allegiance red, and with a
// null world no unit counts as on the map and no hex can be found.
void SelectionRing::setLocalSide(uint32_t side, const staticmodel::World* world)
{
    m_localSide = side;
    m_world = world;
}

void SelectionRing::makeSprites()
{
    // Both sprites start in the map layer, and m_currentLayer must say so, as setLayer trusts it.
    // If the ring frame is missing the throw leaves m_ring null, so the next show tries again.
    if (m_ring == nullptr) {
        m_ring = m_frames.createSpriteOrThrow("core-ingame-la8/unit-selection-ring.png");
        m_largeRing = m_frames.createSpriteQuiet("core-ingame-la8/unit-selection-ring-large.png");
        m_mapLayer.addChild(m_ring);
        if (m_largeRing != nullptr)
            m_mapLayer.addChild(m_largeRing);
        m_currentLayer = &m_mapLayer;
    }
}

void SelectionRing::showEntity(int32_t entity)
{
    m_entity = entity;
    m_hex = -1;
    makeSprites();
    const auto* obstruction =
        entity != kNoSelection ? m_entities.getComponent<components::ObstructionComponent>(static_cast<uint32_t>(entity)) : nullptr;
    m_large = obstruction != nullptr && obstruction->occupiedSides != 0 && m_largeRing != nullptr;
    m_ring->setVisible(!m_large);
    if (m_largeRing != nullptr)
        m_largeRing->setVisible(m_large);
}

void SelectionRing::showHex(int32_t hex)
{
    // The unit has to be forgotten here, because update looks at the unit first and at the hex
    // only when no unit position is found.
    m_entity = -1;
    m_hex = hex;
    makeSprites();
    m_large = false;
    m_ring->setVisible(true);
    if (m_largeRing != nullptr)
        m_largeRing->setVisible(false);
}

void SelectionRing::hide()
{
    for (ax::Sprite* sprite : {m_ring, m_largeRing})
        if (sprite != nullptr)
            sprite->setVisible(false);
    m_entity = -1;
}

void SelectionRing::place(ax::Sprite& sprite, float x, float y, float z)
{
    const ax::Vec2 spacing = usableHexSpacing(m_mod);
    sprite.setPosition(art::layerPosition(spacing, {x, y + z * m_mod.getHeightFactor()}));
    const ax::Vec2 anchor = sprite.getAnchorPointInPoints();
    ax::Mat4 transform;
    // Read from the last call to the first: the anchor goes to the origin, the picture turns, the
    // turned picture is squashed, and the anchor goes back. Squashing after the turn keeps the
    // ellipse still while the picture spins inside it. A camera angle of 60 degrees, cosine 0.5,
    // halves the height.
    ax::Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &transform);
    transform.scale(1.0f, std::cos(m_mod.getCameraAngle()), 1.0f);
    transform.rotateZ(m_pulse.phase());
    transform.translate(-anchor.x, -anchor.y, 0.0f);
    sprite.setAdditionalTransform(transform);
}

void SelectionRing::setLayer(ax::Node& layer)
{
    if (m_currentLayer == &layer)
        return;
    // Both sprites move, the hidden one too, so a later change between small and large finds
    // either one in the current layer.
    for (ax::Sprite* sprite : {m_ring, m_largeRing}) {
        if (sprite == nullptr)
            continue;
        sprite->retain(); // kept alive between the layers
        sprite->removeFromParent();
        layer.addChild(sprite);
        sprite->release();
    }
    m_currentLayer = &layer;
}

void SelectionRing::update(float)
{
    ax::Sprite* sprite = m_large ? m_largeRing : m_ring;
    if (sprite == nullptr || !sprite->isVisible())
        return;
    ax::Node* wanted = nullptr;
    const auto* position =
        m_entity != kNoSelection ? m_entities.getComponent<components::PositionComponent>(static_cast<uint32_t>(m_entity)) : nullptr;
    if (position != nullptr) {
        const ax::Vec3 p = position->position;
        const bool onMap = m_world != nullptr && m_world->hexAtPoint({p.x, p.y}) != nullptr;
        // A unit neither over a hex nor listed as off the map has no place to draw a ring. Once
        // hidden, the ring stays so until the next show call, since update returns early for an
        // invisible sprite.
        if (!onMap && !m_offMap.isOffMapEntity(static_cast<uint32_t>(m_entity))) {
            sprite->setVisible(false);
            return;
        }
        place(*sprite, p.x, p.y, p.z);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(static_cast<uint32_t>(m_entity));
        if (allegiance == nullptr)
            sprite->setColor(ax::Color3B(255, 255, 255));
        else if (m_localSide != 0xFFFFFFFFu && allegiance->side == m_localSide)
            sprite->setColor(ax::Color3B(0, 0, 255));
        else
            sprite->setColor(ax::Color3B(255, 0, 0));
        wanted = onMap ? &m_mapLayer : &m_offMapLayer;
    } else if (m_hex >= 0) {
        const staticmodel::Hex* hex = m_world != nullptr ? m_world->hexAt(m_hex) : nullptr;
        if (hex == nullptr)
            return;
        place(*sprite, hex->centre().x, hex->centre().y, hex->z());
        sprite->setColor(ax::Color3B(255, 255, 255));
        wanted = &m_mapLayer;
    }
    // Still null for a unit without a position; the ring then keeps its last place and layer.
    if (wanted != nullptr)
        setLayer(*wanted);
}

} // namespace gameui
