/*
 * Small helpers for the HUD's controls that accept a missing node, component, order list or
 * selection and answer with nothing done, null or false, so callers need no checks of their own.
 * The order searches walk the list behind `HudOrders` and share one test for a match. They return
 * a plain pointer to an entry the list holds, so it should not be kept past a rebuild of the
 * orders.
 */
#include "gameui/common/HudSupport.h"

#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"

#include "gameui/common/HudPorts.h"
#include "gameui/common/PulseValue.h"

#include "base/Node.h"
#include "2d/SpriteFrameCache.h"
#include "components/AllegianceComponent.h"
#include "components/QualityComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

namespace gameui {

std::string overlayFrame(const staticmodel::Mod& mod, std::string_view path)
{
    std::string name = mod.getOverlayButtonsTexture();
    name += path;
    return name;
}

bool frameExists(std::string_view name)
{
    return ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

void setShown(ax::Node* node, bool shown)
{
    if (node != nullptr)
        node->setVisible(shown);
}

void placeTopAt(ax::Node* node, float top)
{
    // Shifts the node by the gap between the wanted top and the present top of its bounding box,
    // so its anchor and scale need no special care. With y at 100, the box's top at 130 and `top`
    // at 200, y becomes 170 and the box's top lands on 200.
    if (node != nullptr)
        node->setPositionY(node->getPositionY() + top - node->getBoundingBox().getMaxY());
}

void applyPulse(ax::Node* highlight, const PulseValue& pulse)
{
    if (highlight != nullptr)
        highlight->setOpacity(pulse.opacity());
}

namespace {

bool orderMatches(const orders::PossibleOrder& entry, orders::OrderType type, int64_t entity)
{
    // `kNoSelection` matches whichever unit acts. The 64-bit parameter leaves room for a negative
    // "none" beside the full range of unsigned ids, so the cast is made only for a real id.
    return entry.order && entry.order->getType() == type &&
        (entity == kNoSelection || entry.order->getEntity() == static_cast<uint32_t>(entity));
}

} // namespace

const orders::PossibleOrder* firstOrderOf(const HudOrders* orders, orders::OrderType type, int64_t entity)
{
    if (orders == nullptr)
        return nullptr;
    for (const auto& entry : orders->getOrders())
        if (entry && orderMatches(*entry, type, entity))
            return entry.get();
    return nullptr;
}

const orders::PossibleOrder* lastOrderOf(const HudOrders* orders, orders::OrderType type, int64_t entity)
{
    if (orders == nullptr)
        return nullptr;
    const auto& list = orders->getOrders();
    // Walks from the back, so the first match met is the last in list order. Null entries are
    // skipped as in the forward search.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && orderMatches(**it, type, entity))
            return it->get();
    return nullptr;
}

bool spansNeighbours(const state::EntityManager& entities, uint32_t entity)
{
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(entity);
    return obstruction != nullptr && obstruction->occupiedSides != 0;
}

std::vector<const staticmodel::RangedWeaponSpec*> rangedWeaponsOf(const std::vector<logic::WeaponHolder>& holders)
{
    std::vector<const staticmodel::RangedWeaponSpec*> out;
    for (const logic::WeaponHolder& holder : holders) {
        // A holder without a component adds nothing and one with several links adds several, so
        // positions in the result do not match those in `holders`.
        if (holder.second == nullptr)
            continue;
        for (const components::RangedWeaponLink& link : holder.second->links)
            out.push_back(link.weapon);
    }
    return out;
}

bool sideOf(const state::EntityManager& entities, int64_t entity, uint32_t& side)
{
    // Tested before the cast, which would turn "none" into a huge entity id. On both false returns
    // `side` keeps the value the caller gave it.
    if (entity == kNoSelection)
        return false;
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(static_cast<uint32_t>(entity));
    if (allegiance == nullptr)
        return false;
    side = allegiance->side;
    return true;
}

bool isLeader(const state::EntityManager& entities, int64_t entity)
{
    if (entity == kNoSelection)
        return false;
    const auto* quality = entities.getComponent<components::QualityComponent>(static_cast<uint32_t>(entity));
    return quality != nullptr && quality->l;
}

} // namespace gameui
