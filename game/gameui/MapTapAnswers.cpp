/*
 * Answers what a tap on the map needs to know about hexes and units, reading the position info,
 * the unit components, the stacks and the battle held by the in-game UI. Hexes and units go by
 * index or id, with -1 for no hex. Most answers leave the game as it was, but `stackTop` may turn
 * a stack over and `selectToFace` may leave another unit selected in the possible orders.
 */
#include "gameui/MapTapAnswers.h"

#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/HudSupport.h"
#include "gameui/InGameUI.h"
#include "gameui/StackManager.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace gameui {

using components::ComponentType;

int32_t MapTapAnswers::hexOf(uint32_t entity) const
{
    const staticmodel::Hex* hex = m_s.combat.positions.getHex(entity);
    return hex != nullptr ? hex->index() : -1;
}

bool MapTapAnswers::spansNeighbours(uint32_t entity) const
{
    return gameui::spansNeighbours(m_s.entities, entity);
}

void MapTapAnswers::addNeighbours(int32_t hex, std::set<int32_t>& out) const
{
    // With no world or no such hex, `out` stays as it was. Found neighbours are added to what it
    // already holds, and a side without a hex is skipped.
    const staticmodel::Hex* at = m_ui.world() != nullptr ? m_ui.world()->hexAt(hex) : nullptr;
    if (at == nullptr)
        return;
    for (int side = 0; side < 6; ++side) {
        if (const staticmodel::Hex* next = at->neighbour(side))
            out.insert(next->index());
    }
}

int32_t MapTapAnswers::spanningUnitHex(int32_t hex) const
{
    std::vector<uint32_t> inHex;
    m_s.combat.positions.findEntitiesInHexOf(m_ui.world()->hexAt(hex),
        components::componentBit(ComponentType::Obstruction), inHex);
    for (uint32_t id : inHex) {
        if (gameui::spansNeighbours(m_s.entities, id)) {
            // The first spanning unit found decides, and the answer is the hex it is positioned
            // in, which need not be the one asked about.
            const staticmodel::Hex* anchor = m_s.combat.positions.getHex(id);
            return anchor != nullptr ? anchor->index() : -1;
        }
    }
    return -1;
}

bool MapTapAnswers::isWalking(uint32_t unit) const
{
    return behaviours::PathMoveAction::hasPath(m_s.entities.getComponent<components::BehaviourTreeComponent>(unit));
}

std::vector<const staticmodel::Hex*> MapTapAnswers::chargePath(const orders::ChargeOrder& charge) const
{
    std::vector<const staticmodel::Hex*> path;
    orders::ChargeOrder::findChargePath(path, charge.getEntity(), charge.getDestination(), m_s.entities,
        *m_ui.world(), m_s.mod, m_s.combat.entityInfo);
    return path;
}

bool MapTapAnswers::isUnitInHex(int32_t hex, uint32_t unit) const
{
    return m_s.combat.positions.isEntityInHex(hex, unit);
}

bool MapTapAnswers::isJoined(uint32_t unit) const
{
    const auto* link = m_s.entities.getComponent<components::ParentLinkComponent>(unit);
    // The component alone does not mean joined: its parent may be `kNoEntity`.
    return link != nullptr && link->parent != state::kNoEntity;
}

bool MapTapAnswers::isSeen(int32_t hex) const
{
    const std::vector<bool>* visible = m_ui.localVisibility();
    // The size check must come before the lookup. It also turns away -1, which becomes a huge
    // number when cast to `size_t`.
    return visible != nullptr && static_cast<size_t>(hex) < visible->size() && (*visible)[static_cast<size_t>(hex)];
}

int32_t MapTapAnswers::stackTop(int32_t hex, int32_t selected)
{
    const staticmodel::Hex* at = m_ui.world()->hexAt(hex);
    int32_t top = m_s.stacks.topOfStack(at);
    // Tapping the selected top unit brings up the next: with 7 on top and 7 selected the stack
    // cycles, with 4 selected 7 is returned at once. A negative top never cycles, even when
    // `selected` is -1 too.
    if (top >= 0 && top == selected) {
        m_s.stacks.cycle(at);
        top = m_s.stacks.topOfStack(at);
    }
    return top;
}

bool MapTapAnswers::selectToFace(int32_t unit)
{
    // `canFace` takes no unit and answers for the current selection, so the unit is selected
    // first. It stays selected on success; otherwise the earlier selection is put back.
    const int32_t remembered = m_ui.selectedEntity();
    m_ui.possibleOrders()->selectEntity(unit);
    if (m_ui.possibleOrders()->canFace())
        return true;
    m_ui.possibleOrders()->selectEntity(remembered);
    return false;
}

bool MapTapAnswers::maySelect(int32_t unit) const
{
    const components::TurnCounterComponent* turn = m_ui.turnCounter();
    if (turn == nullptr)
        return false;
    uint32_t side = 0;
    const bool playing = turn->stage == components::TurnCounterStage::Playing ||
                         turn->stage == components::TurnCounterStage::Over;
    // `sideOf` must succeed before `side` is compared, or a unit without a side would pass as side
    // 0.
    const bool deploying = turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1 &&
                           sideOf(m_s.entities, static_cast<uint32_t>(unit), side) &&
                           side == turn->phasingSide;
    return playing || deploying;
}

bool MapTapAnswers::preview(const std::shared_ptr<orders::Order>& order)
{
    return m_ui.previewOrder(order);
}

} // namespace gameui
