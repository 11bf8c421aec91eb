/*
 * Answers what the resolution of a tap asks by reading the entity store, the positions and the
 * loaded world, and gives hexes back as plain indexes, -1 standing for no hex. Most answers only
 * read; stackTop can move a stack's cursor, selectToFace changes the selected entity, and preview
 * passes the order on. Several methods dereference the world or the possible orders directly, so
 * they need a loaded battle.
 */
#include "gameui/input/MapTapAnswers.h"

#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/hud/HudSupport.h"
#include "gameui/BattleScope.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/combat/CombatServices.h"
#include "gameui/input/StackManager.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "systems/OffMapEntitySystem.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace gameui {

using components::ComponentType;

int32_t MapTapAnswers::hexOf(uint32_t entity) const
{
    const staticmodel::Hex* hex = m_services.combat.positions.getHex(entity);
    return hex != nullptr ? hex->index() : -1;
}

bool MapTapAnswers::spansNeighbours(uint32_t entity) const
{
    return gameui::spansNeighbours(m_services.combat.entities, entity);
}

void MapTapAnswers::addNeighbours(int32_t hex, std::set<int32_t>& out) const
{
    const staticmodel::Hex* at = m_battle.world() != nullptr ? m_battle.world()->hexAt(hex) : nullptr;
    if (at == nullptr)
        return;
    // A side without a neighbour is skipped. The hex itself is not added, and what the set already
    // held stays.
    for (int side = 0; side < 6; ++side) {
        if (const staticmodel::Hex* next = at->neighbour(side))
            out.insert(next->index());
    }
}

int32_t MapTapAnswers::spanningUnitHex(int32_t hex) const
{
    std::vector<uint32_t> inHex;
    m_services.combat.positions.findEntitiesInHexOf(m_battle.world()->hexAt(hex),
        components::componentBit(ComponentType::Obstruction), inHex);
    // The first obstruction that spans its neighbours decides. The result is the hex the position
    // queries give for that unit, not the hex asked about.
    for (uint32_t id : inHex) {
        if (gameui::spansNeighbours(m_services.combat.entities, id)) {
            const staticmodel::Hex* anchor = m_services.combat.positions.getHex(id);
            return anchor != nullptr ? anchor->index() : -1;
        }
    }
    return -1;
}

bool MapTapAnswers::isWalking(uint32_t unit) const
{
    return behaviours::PathMoveAction::hasPath(m_services.combat.entities.getComponent<components::BehaviourTreeComponent>(unit));
}

std::vector<const staticmodel::Hex*> MapTapAnswers::chargePath(const orders::ChargeOrder& charge) const
{
    std::vector<const staticmodel::Hex*> path;
    orders::ChargeOrder::findChargePath(path, charge.getEntity(), charge.getDestination(), m_services.combat.entities,
        *m_battle.world(), m_services.combat.mod, m_services.combat.entityInfo);
    return path;
}

bool MapTapAnswers::isUnitInHex(int32_t hex, uint32_t unit) const
{
    return m_services.combat.positions.isEntityInHex(hex, unit);
}

bool MapTapAnswers::isJoined(uint32_t unit) const
{
    const auto* link = m_services.combat.entities.getComponent<components::ParentLinkComponent>(unit);
    // The component can be present without a parent, so both are tested.
    return link != nullptr && link->parent != state::kNoEntity;
}

bool MapTapAnswers::isSeen(int32_t hex) const
{
    const std::vector<bool>* visible = m_battle.localVisibility();
    // A hex of -1 becomes a huge value when cast to size_t and fails the size test, so it counts
    // as unseen.
    return visible != nullptr && static_cast<size_t>(hex) < visible->size() && (*visible)[static_cast<size_t>(hex)];
}

int32_t MapTapAnswers::stackTop(int32_t hex, int32_t selected)
{
    const staticmodel::Hex* at = m_battle.world()->hexAt(hex);
    int32_t top = m_services.stacks.topOfStack(at);
    // A tap on the top unit that is already selected moves on to the next one. With three units
    // and the cursor at 0, it goes to 1 and the middle unit is returned; a lone unit wraps round
    // to itself.
    if (top != kNoSelection && top == selected) {
        m_services.stacks.cycle(at);
        top = m_services.stacks.topOfStack(at);
    }
    return top;
}

bool MapTapAnswers::selectToFace(int32_t unit)
{
    orders::PossibleOrders& possible = *m_battle.possibleOrders();
    // canFace takes no unit, so the unit is selected before asking. On a yes it stays selected; on
    // a no the remembered selection is put back.
    const int32_t remembered = possible.selectedEntity();
    possible.selectEntity(unit);
    if (possible.canFace())
        return true;
    possible.selectEntity(remembered);
    return false;
}

bool MapTapAnswers::maySelect(int32_t unit) const
{
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    if (turn == nullptr)
        return false;
    uint32_t side = 0;
    // In these two stages the unit itself is not looked at, so either side's may be selected.
    const bool playing = turn->stage == components::TurnCounterStage::Playing ||
                         turn->stage == components::TurnCounterStage::Over;
    // Deployment admits only units of the phasing side. The order of the tests matters: side is
    // compared only once sideOf has succeeded in filling it.
    const bool deploying = turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1 &&
                           sideOf(m_services.combat.entities, static_cast<uint32_t>(unit), side) &&
                           side == turn->phasingSide;
    return playing || deploying;
}

bool MapTapAnswers::preview(const std::shared_ptr<orders::Order>& order)
{
    return m_preview.preview(order);
}

bool MapTapAnswers::positionOf(uint32_t entity, ax::Vec2& at) const
{
    const auto* position = m_services.combat.entities.getComponent<components::PositionComponent>(entity);
    // On false the caller's point is left untouched.
    if (position == nullptr)
        return false;
    at = ax::Vec2(position->position.x, position->position.y);
    return true;
}

std::vector<uint32_t> MapTapAnswers::offMapUnits() const
{
    std::vector<uint32_t> units;
    for (uint32_t id : m_services.combat.entities.holdersInIdOrder(ComponentType::Selectable)) {
        if (m_services.offMap.isOffMapEntity(id))
            units.push_back(id);
    }
    return units;
}

} // namespace gameui
