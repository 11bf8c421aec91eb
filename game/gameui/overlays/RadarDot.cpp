/*
 * Marks units of other sides with animated dots while they stand on hexes the local side cannot
 * see. It needs a local side and a world whose base terrain allows the dots; the setters run
 * update with no elapsed time, so dots appear once both are known, in either order. update checks
 * the entities that have a position against the dots held by id, takes sprites from the spare list
 * or makes them, and puts back those no longer wanted. One clock drives all dots, so they share
 * the same frame.
 */
#include "gameui/overlays/RadarDot.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "gameui/input/InputHandler.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"

namespace gameui {

RadarDot::RadarDot(const state::EntityManager& entities, const art::Frames& frames, ax::Node& layer,
    const staticmodel::Mod& mod, art::FrameAnimationManager& animations)
    : m_mod(mod), m_entities(entities), m_frames(frames), m_layer(layer)
{
    m_dots.max_load_factor(1.0f);
    m_animation = animations.get("anim-radar-dot/");
}

void RadarDot::setWorld(const staticmodel::World* world)
{
    m_world = world;
    m_enabled = world != nullptr && m_mod.isAnimatedFogOfWarBaseTerrain(world->baseTerrain());
    update(0.0f);
}

void RadarDot::setPossibleOrders(const orders::PossibleOrders* possibleOrders)
{
    setLocalSide(possibleOrders != nullptr ? possibleOrders->side() : 0xFFFFFFFFu);
}

void RadarDot::setLocalSide(uint32_t side)
{
    m_localSide = side;
    update(0.0f);
}

ax::Sprite* RadarDot::dotOf(uint32_t id) const
{
    const auto found = m_dots.find(id);
    return found != m_dots.end() ? found->second : nullptr;
}

// The hidden sprites stay in the layer for reuse. With side and world reset, update does nothing
// until both are set again.
void RadarDot::clear()
{
    for (const auto& [id, dot] : m_dots) {
        dot->setVisible(false);
        m_spareDots.push_back(dot);
    }
    m_dots.clear();
    m_enabled = false;
    m_localSide = 0xFFFFFFFFu;
    m_world = nullptr;
}

// update walks only entities that still hold a position, so it would not come across the dot of a
// removed one; this call takes it off the map. An id without a dot is ignored.
void RadarDot::entityRemoved(uint32_t id)
{
    const auto found = m_dots.find(id);
    if (found == m_dots.end())
        return;
    found->second->setVisible(false);
    m_dots.erase(found);
}

void RadarDot::update(float dt)
{
    if (m_localSide == 0xFFFFFFFFu || m_world == nullptr || !m_enabled)
        return;
    const uint32_t localSide = m_localSide;
    const auto* side = m_entities.getComponent<components::SideComponent>(localSide);
    if (side == nullptr)
        return;
    ax::SpriteFrame* frame = m_animation != nullptr ? m_animation->frameAtTime(m_time) : nullptr;
    const ax::Vec2 spacing = usableHexSpacing(m_mod);
    using components::ComponentType;
    using components::componentBit;
    const uint64_t marked = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::SpaceDefence);
    const uint64_t moving = componentBit(ComponentType::Mobility) | componentBit(ComponentType::RangedWeapon);
    for (const uint32_t id : m_entities.holdersInIdOrder(ComponentType::Position)) {
        const ax::Vec3 p = m_entities.getComponent<components::PositionComponent>(id)->position;
        // The component test must precede the allegiance read, which uses the pointer without a
        // null check.
        bool dotted = m_entities.hasComponents(id, marked) && m_entities.hasAnyComponent(id, moving) &&
            m_entities.getComponent<components::AllegianceComponent>(id)->side != localSide;
        if (dotted) {
            const staticmodel::Hex* hex = m_world->hexAtPoint({p.x, p.y});
            const size_t index = hex != nullptr ? static_cast<size_t>(hex->index()) : 0;
            // An index past the end of the visibility list counts as unseen: with 100 entries, a
            // unit on hex 120 gets a dot. A unit off the map gets none.
            dotted = hex != nullptr && !(index < side->hexVisibility.size() && side->hexVisibility[index]);
        }
        const auto found = m_dots.find(id);
        if (!dotted) {
            if (found != m_dots.end()) {
                found->second->setVisible(false);
                m_spareDots.push_back(found->second);
                m_dots.erase(found);
            }
            continue;
        }
        ax::Sprite* dot = found != m_dots.end() ? found->second : nullptr;
        if (dot == nullptr && !m_spareDots.empty()) {
            dot = m_spareDots.back();
            m_spareDots.pop_back();
            dot->setVisible(true);
        }
        if (dot == nullptr) {
            dot = frame != nullptr ? m_frames.createSpriteFromFrame(frame) : m_frames.createSpriteQuiet("core-ingame-4444/radar-dot.png");
            // Nothing is stored on failure, so the map of dots holds no null sprite and the next
            // update tries again.
            if (dot == nullptr)
                continue;
            m_layer.addChild(dot);
        }
        m_dots[id] = dot;
        dot->setPosition(art::layerPosition(spacing, {p.x, p.y + p.z * m_mod.getHeightFactor()}));
        if (frame != nullptr)
            dot->setSpriteFrame(frame);
    }
    if (m_animation != nullptr) {
        // The clock moves after drawing and restarts at 0 without carrying the excess over: at
        // 0.95 of a duration of 1, a step of 0.1 gives 0, not 0.05.
        m_time += dt;
        if (m_time >= m_animation->getDuration())
            m_time = 0.0f;
    }
}

} // namespace gameui
