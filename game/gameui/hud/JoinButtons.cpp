/*
 * Decides when the join, rally and force-march buttons show and which order a join or unjoin press
 * issues. On refresh each button class hides its button first, then reads the entity's components
 * and shows it again only if the conditions hold. The player's orders are set after construction;
 * while they are null, refresh leaves the buttons hidden. join and unjoin build no orders: they
 * pick an entry from the current possible orders and issue it. JoinHighlight stands apart, as a
 * pool of sprites placed on the positions of a given set of units.
 */
#include "gameui/hud/JoinButtons.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "logic/PositionInfo.h"
#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "orders/JoinOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "ui/Button.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace {

constexpr auto kJoinImageType = ax::ui::Widget::TextureResType::PLIST;

} // namespace

JoinButtons::JoinButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
    logic::PositionInfo& positions, wincontrollers::TooltipCollection& tooltips)
    : m_entities(entities)
    , m_positions(positions)
    , m_tooltips(tooltips)
    , m_buttons{menuui::findChildButton(root, "unitJoinButton0"), menuui::findChildButton(root, "unitJoinButton1")}
{
}

void JoinButtons::hideAll()
{
    for (ax::ui::Button* button : m_buttons)
        setShown(button, false);
}

// With the list emptied, refresh stops at its size check and hideAll has nothing to walk, so the
// old button pointers are not used again. Without orders, join and unjoin return at once.
void JoinButtons::clearControls()
{
    m_buttons.clear();
    m_orders = nullptr;
}

// Neither the index nor the pointer is checked here: refresh has made sure that both buttons exist
// before it calls this. A null tooltip skips the tooltip call.
void JoinButtons::showButton(size_t index, const char* normal, const char* pressed, bool enabled, const char* tooltip)
{
    ax::ui::Button* button = m_buttons[index];
    button->setVisible(true);
    button->setEnabled(enabled);
    button->loadNormalImage(normal, kJoinImageType);
    button->loadPressedImage(pressed, kJoinImageType);
    if (tooltip != nullptr)
        m_tooltips.setTooltip(button, tooltip);
}

void JoinButtons::refresh(int32_t entity)
{
    if (m_buttons.size() != 2 || std::find(m_buttons.begin(), m_buttons.end(), nullptr) != m_buttons.end())
        return;
    m_selected = entity;
    hideAll();
    uint32_t side = 0;
    // Leaving here keeps both buttons hidden but also keeps the m_mode of an earlier refresh, so
    // mode() does not describe this entity.
    if (entity == -1 || m_orders == nullptr || !sideOf(m_entities, entity, side))
        return;
    const auto id = static_cast<uint32_t>(entity);
    const uint32_t local = m_orders->side();
    const bool leader = isLeader(m_entities, entity);
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(id);
    // Two cases count as joined: the entity has a leader linked to it, or it is a leader with a
    // parent. A non-leader that has a parent but no linked leader goes on to the join branch.
    if ((links != nullptr && links->leader != state::kNoEntity) || (leader && parent != nullptr && parent->parent != state::kNoEntity)) {
        m_mode = Mode::Unjoin;
        // The mode changes for another side's unit too, but only the local side gets the button.
        if (side == local) {
            showButton(0, "core-ingame/button-unjoin.png", "core-ingame/button-unjoin-pressed.png", true, "Unjoin Unit");
            m_buttons[1]->setEnabled(false);
            m_buttons[1]->setVisible(false);
        }
        return;
    }
    m_mode = Mode::Join;
    // A negative index means there is no hex to search. Both buttons then stay hidden, unlike the
    // case at the end, where they show disabled.
    const int32_t hex = m_positions.getHexIndex(id);
    if (side != local || hex < 0)
        return;
    std::vector<uint32_t> units;
    m_positions.findEntitiesInHex(hex,
        components::componentBit(components::ComponentType::Allegiance) |
            components::componentBit(components::ComponentType::Selectable),
        units);
    // The candidates' troop types; a candidate without one adds nothing.
    std::vector<components::NapoleonicTroopType> candidates;
    // The list can hold the selected entity itself, which the loop skips, so a partner takes at
    // least two entries.
    if (units.size() >= 2) {
        for (const uint32_t m : units) {
            uint32_t otherSide = 0;
            if (m == id || !sideOf(m_entities, m, otherSide) || otherSide != local)
                continue;
            const auto* otherLinks = m_entities.getComponent<components::ChildLinksComponent>(m);
            const bool hasQuality = m_entities.getComponent<components::QualityComponent>(m) != nullptr;
            bool candidate = false;
            // A leader looks for units that can hold a leader and have none yet. Once this test
            // has failed, the first part of the next condition holds only for a non-leader, which
            // looks the other way: for a leader with a quality component and no parent.
            if (otherLinks != nullptr && leader) {
                candidate = otherLinks->leader == state::kNoEntity;
            } else if ((otherLinks != nullptr || !leader) && hasQuality && isLeader(m_entities, m)) {
                const auto* otherParent = m_entities.getComponent<components::ParentLinkComponent>(m);
                if (otherParent != nullptr && otherParent->parent != state::kNoEntity) {
                    // A leader already attached elsewhere ends the search with nothing to offer.
                    candidates.clear();
                    break;
                }
                candidate = true;
            }
            if (!candidate)
                continue;
            if (const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(m))
                candidates.push_back(defence->tt);
        }
    }
    if (!candidates.empty()) {
        // A leader sees both buttons, each enabled only if its kind of unit is present. With
        // infantry and artillery in the hex both can be pressed; with artillery alone button 0
        // shows disabled and button 1 enabled.
        const bool other = std::any_of(candidates.begin(), candidates.end(),
            [](auto type) { return type != components::NapoleonicTroopType::Artillery; });
        const bool artillery = std::any_of(candidates.begin(), candidates.end(),
            [](auto type) { return type == components::NapoleonicTroopType::Artillery; });
        if (leader) {
            showButton(0, "core-ingame/button-join.png", "core-ingame/button-join-pressed.png", other, "Join Unit");
            showButton(1, "core-ingame/button-join-art.png", "core-ingame/button-join-art-pressed.png", artillery,
                "Join Unit");
        } else {
            // A non-leader has no choice of troop type, so button 1 stays hidden from hideAll.
            showButton(0, "core-ingame/button-join.png", "core-ingame/button-join-pressed.png", true, nullptr);
        }
        return;
    }
    // With nothing to join, button 0 stays in view but disabled, and button 1 does the same only
    // for a leader.
    m_buttons[0]->setVisible(true);
    m_buttons[0]->setEnabled(false);
    m_buttons[1]->setVisible(leader);
    if (leader)
        m_buttons[1]->setEnabled(false);
}

// Collects the Join entries of the current possible orders, then picks one by the kind of
// selection and, for a leader with several, by the button pressed.
void JoinButtons::join(int32_t buttonIndex)
{
    if (m_orders == nullptr)
        return;
    std::vector<const orders::PossibleOrder*> joins;
    for (const auto& entry : m_orders->getOrders())
        if (entry && entry->order && entry->order->getType() == orders::OrderType::Join)
            joins.push_back(entry.get());
    const int32_t selected = m_orders->selectedEntity();
    // A single possible join is issued whichever button was pressed. A non-leader with no join or
    // with several gets nothing issued, because the buttons cannot say which one is meant.
    if (!isLeader(m_entities, selected) || joins.size() == 1) {
        if (joins.size() == 1)
            m_orders->issue(joins.front()->order);
        return;
    }
    const orders::PossibleOrder* artilleryJoin = nullptr;
    const orders::PossibleOrder* otherJoin = nullptr;
    for (const orders::PossibleOrder* entry : joins) {
        // The cast holds because only entries of type Join were collected above.
        const uint32_t target = static_cast<const orders::JoinOrder&>(*entry->order).getTargetEntity();
        // A later entry replaces an earlier one of the same kind, so of two infantry targets the
        // last in the list is kept. A target without this component fills neither slot.
        if (const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(target))
            (defence->tt == components::NapoleonicTroopType::Artillery ? artilleryJoin : otherJoin) = entry;
    }
    // The slot can be empty: with two infantry joins, button 1 finds no artillery entry and issues
    // nothing.
    const orders::PossibleOrder* chosen = buttonIndex != 0 ? artilleryJoin : otherJoin;
    if (chosen != nullptr)
        m_orders->issue(chosen->order);
}

void JoinButtons::unjoin()
{
    if (m_orders == nullptr)
        return;
    const int32_t selected = m_orders->selectedEntity();
    if (selected == kNoSelection)
        return;
    // Null when no Unjoin order is on offer for the selection; the press then does nothing.
    if (const orders::PossibleOrder* entry = firstOrderOf(m_orders, orders::OrderType::Unjoin, selected))
        m_orders->issue(entry->order);
}

JoinHighlight::JoinHighlight(ax::Node& parent, const staticmodel::Mod& mod, const PulseValue&, const art::Frames& frames,
    const state::EntityManager& entities, ax::backend::ProgramState* programState)
    : m_mod(mod), m_parent(parent), m_frames(frames), m_entities(entities), m_programState(programState)
{
}

// Reuses the markers from earlier calls and creates new ones only when the pool runs out. Here i
// counts markers in use, not units, so a unit without a position leaves no gap in the pool.
void JoinHighlight::show(const std::set<uint32_t>& units, bool alternate)
{
    const auto& colours = m_mod.getColours();
    const size_t colourIndex = alternate ? 6 : 0;
    // White stands in when the mod defines too few colours: the alternate colour needs at least
    // seven entries, the usual one needs one.
    const ax::Color3B colour = colourIndex < colours.size() ? colours[colourIndex] : ax::Color3B(255, 255, 255);
    size_t i = 0;
    for (const uint32_t id : units) {
        const auto* position = m_entities.getComponent<components::PositionComponent>(id);
        if (position == nullptr)
            continue;
        if (i == m_markers.size()) {
            ax::Sprite* marker = m_frames.createSprite("core-ingame-alpha/hex-highlight.png");
            // The same image is used for each marker, so there is no point in trying the remaining
            // units.
            if (marker == nullptr)
                break;
            if (m_programState != nullptr)
                marker->setProgramState(m_programState);
            m_markers.push_back(marker);
            m_parent.addChild(marker);
        }
        ax::Sprite* marker = m_markers[i++];
        marker->setColor(colour);
        marker->setVisible(true);
        const ax::Vec2 point = art::layerPosition(m_mod, {position->position.x, position->position.y});
        marker->setPosition(point);
        // The depth follows the marker's height on the map. The cast drops the fraction, so a
        // marker at y = 120 gets 119 and sorts just below a sibling at 120.
        marker->setLocalZOrder(static_cast<int32_t>(point.y - 0.1f));
    }
    // Markers left from a larger set are hidden, not removed. After five units and then three,
    // markers 3 and 4 are hidden and wait for reuse.
    for (; i < m_markers.size(); ++i)
        m_markers[i]->setVisible(false);
}

void JoinHighlight::hide()
{
    for (ax::Sprite* marker : m_markers)
        marker->setVisible(false);
}

RallyButton::RallyButton(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
    logic::PositionInfo& positions, const staticmodel::World* world, HexHighlight* hexHighlight)
    : m_entities(entities)
    , m_button(menuui::findChildButton(root, "rallyButton"))
{
    setShown(m_button, false);
}

void RallyButton::refresh(int32_t entity)
{
    if (m_button == nullptr)
        return;
    m_button->setVisible(false);
    uint32_t side = 0;
    if (entity != -1 && m_orders != nullptr && sideOf(m_entities, entity, side) && side == m_orders->side() &&
        isLeader(m_entities, entity)) {
        m_button->setVisible(true);
        // Replaces a pressed picture left by setPressed, so a refresh that shows the button also
        // shows it unpressed.
        m_button->loadNormalImage("core-ingame/button-rally.png", kJoinImageType);
    }
}

void RallyButton::setPressed(bool pressed)
{
    if (m_button != nullptr)
        m_button->loadNormalImage(pressed ? "core-ingame/button-rally-pressed.png" : "core-ingame/button-rally.png", kJoinImageType);
}

ForceMarchButton::ForceMarchButton(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root)
    : m_entities(entities), m_button(menuui::findChildButton(root, "forceMarchButton"))
{
    setShown(m_button, false);
}

// Hides the button, then runs through the conditions for a force march and returns at the first
// that fails, so the button comes back only when all of them hold.
void ForceMarchButton::refresh(int32_t entity)
{
    if (m_button != nullptr) {
        m_button->setVisible(false);
        // m_pressedShown records that an earlier refresh put in the pressed picture, so the normal
        // one is loaded again only when needed.
        if (m_pressedShown) {
            m_button->loadNormalImage("core-ingame/button-force-march.png", kJoinImageType);
            m_pressedShown = false;
        }
    }
    if (entity == kNoSelection)
        return;
    const auto id = static_cast<uint32_t>(entity);
    using components::ComponentType;
    using components::componentBit;
    // Allegiance and NapoleonicDefence are read below without a null check, which this test makes
    // possible. The other two components only have to be present.
    if (!m_entities.hasComponents(id, componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree) |
                componentBit(ComponentType::NapoleonicDefence) | componentBit(ComponentType::MoralePoints)))
        return;
    const uint32_t side = m_entities.getComponent<components::AllegianceComponent>(id)->side;
    if (m_orders == nullptr || side != m_orders->side())
        return;
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(ComponentType::TurnCounter));
    // The march is refused to a side that is not phasing, and during the pregame stage while
    // deployment is pending. Without a turn counter this check is passed.
    if (turn != nullptr &&
        (turn->phasingSide != side ||
            (turn->deploymentPending == 1 && turn->stage == components::TurnCounterStage::Pregame)))
        return;
    const components::ActionPointsComponent* points = m_entities.getSideActionPoints(side);
    // A side with no action point record is treated like one with zero points.
    if (points == nullptr || points->points == 0)
        return;
    if (m_entities.getComponent<components::NapoleonicDefenceComponent>(id)->tt != components::NapoleonicTroopType::Infantry)
        return;
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
    // A unit without a mobility component passes as unmoved.
    if (mobility != nullptr && mobility->moved != components::MovedThisTurn::No)
        return;
    if (m_button == nullptr)
        return;
    m_button->setVisible(true);
    if (mobility != nullptr && mobility->forceMarched) {
        m_button->loadNormalImage("core-ingame/button-force-march-pressed.png", kJoinImageType);
        m_pressedShown = true;
    }
}

} // namespace gameui
