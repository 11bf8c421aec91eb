/*
 * Drives two HUD buttons from entity state and the local side's orders. For the first, refresh
 * walks the selectable entities in id order, takes the first that passes isAvailable, and derives
 * visibility, picture, tooltip and glow from it. Changing its orders or its world ends in such a
 * refresh, which does nothing until a button is bound. The second button follows the order list it
 * was given and keeps an armed flag that its command flips. Both classes register under their own
 * address and withdraw in their destructors.
 */
#include "gameui/hud/OffMapButtons.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "components/AllegianceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "orders/AttackHexOrder.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/EventType.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "ui/Button.h"

#include <vector>

namespace gameui {

SelectOffMapButton::SelectOffMapButton(const state::EntityManager& entities, const logic::EntityInfo& entityInfo,
    const logic::CombatInfo& combat, scripting::EventManager& events, const staticmodel::Mod& mod, const PulseValue& pulse)
    : m_mod(mod), m_entities(entities), m_entityInfo(entityInfo), m_combat(combat), m_pulse(pulse), m_events(events)
{
    // A visible button already offers a unit, so a spawn matters only while it is hidden. The
    // callback captures this, so the destructor must unsubscribe before the object goes.
    m_events.subscribe(scripting::EventTypeId::EntitySpawned, this, [this](uint32_t, uint32_t) {
        if (m_button != nullptr && !m_button->isVisible())
            refresh(-1);
    });
}

SelectOffMapButton::~SelectOffMapButton() { m_events.unsubscribe(scripting::EventTypeId::EntitySpawned, this); }

void SelectOffMapButton::bindControls(ax::ui::Button* button, ax::Sprite* highlight,
    wincontrollers::TooltipCollection* tooltips)
{
    m_button = button;
    m_highlight = highlight;
    m_tooltips = tooltips;
    // This decides the glow when no button is given, because refresh then returns early. With a
    // button, refresh sets the glow again from m_highlighted, which survives rebinding.
    setShown(m_highlight, false);
    refresh(-1);
}

void SelectOffMapButton::setPossibleOrders(HudOrders* orders)
{
    m_orders = orders;
    refresh(-1);
}

void SelectOffMapButton::setWorld(const staticmodel::World* world)
{
    m_world = world;
    refresh(-1);
}

void SelectOffMapButton::clearControls()
{
    // The tooltip collection and m_highlighted are kept. refresh touches the tooltips only past
    // its null test on the button, so the old pointer is not used until the next binding.
    m_world = nullptr;
    m_orders = nullptr;
    m_button = nullptr;
    m_highlight = nullptr;
}

void SelectOffMapButton::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setShown(m_highlight, highlighted);
}

void SelectOffMapButton::updatePulse() { applyPulse(m_highlight, m_pulse); }

bool SelectOffMapButton::isAvailable(uint32_t entity) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(entity);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    if (position == nullptr || allegiance == nullptr || m_orders == nullptr || m_world == nullptr)
        return false;
    // Only units that cannot move qualify: those without a mobility component or whose movement is
    // not above zero.
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    if (mobility != nullptr && mobility->movement > 0.0f)
        return false;
    // Being off the map means that no hex lies at the unit's position, so a unit of the local side
    // standing on a hex is refused.
    if (allegiance->side != m_orders->side() || m_world->hexAtPoint({position->position.x, position->position.y}) != nullptr)
        return false;
    // A unit that a turn counter still lists as pending has an action under way and is not offered
    // until that ends.
    for (const state::EntityID counter : m_entities.holdersInIdOrder(components::ComponentType::TurnCounter))
        if (m_entities.getComponent<components::TurnCounterComponent>(counter)->pendingEntities.count(entity) != 0)
            return false;
    const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(entity);
    if (deployment != nullptr && !deployment->deployed)
        return false;
    return !m_combat.hasWeaponFlagged(entity) && m_combat.hasFireableRangedWeapon(entity);
}

// Cycles through the ready units. With 4, 7 and 9 ready, a current of 7 gives 9, while 9 wraps
// round to 4. A current that is not ready itself, or -1, is never matched, so the first ready unit
// is returned. A lone ready unit is its own successor.
int32_t SelectOffMapButton::nextAvailableUnit(int32_t current) const
{
    int32_t first = -1;
    bool passed = false;
    for (const state::EntityID id : m_entities.holdersInIdOrder(components::ComponentType::Selectable)) {
        if (!isAvailable(id))
            continue;
        // Tested before the comparison with current below, so that current does not return itself
        // in the same pass.
        if (passed)
            return static_cast<int32_t>(id);
        if (first < 0)
            first = static_cast<int32_t>(id);
        if (static_cast<int32_t>(id) == current)
            passed = true;
    }
    return first;
}

void SelectOffMapButton::refresh(int32_t excluded)
{
    if (m_button == nullptr)
        return;
    // Stays -1, which hides the button, when it is not the local side's turn, when world, orders
    // or turn counter are absent, or when no unit but the excluded one is ready.
    int32_t chosen = -1;
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
    if (m_world != nullptr && m_orders != nullptr && turn != nullptr && turn->phasingSide == m_orders->side())
        for (const state::EntityID id : m_entities.holdersInIdOrder(components::ComponentType::Selectable))
            if (static_cast<int32_t>(id) != excluded && isAvailable(id)) {
                chosen = static_cast<int32_t>(id);
                break;
            }
    std::string picture;
    if (chosen >= 0) {
        const auto unit = static_cast<uint32_t>(chosen);
        const char* tooltip = "Artillery strike";
        picture = "/button-off-map-artillery.png";
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
        const auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(unit);
        // The order of the cases matters: a behaviour node wins over sea movement, and sea
        // movement over the space component's flag. A unit matching none keeps the artillery
        // picture and tooltip set above.
        if (m_entityInfo.hasBehaviourNode(unit)) {
            std::vector<logic::WeaponHolder> holders;
            m_combat.getRangedWeapons(unit, holders);
            // One spawning weapon among all holders is enough to turn the airstrike into
            // paratroopers.
            bool spawning = false;
            for (const auto& [holder, weapons] : holders)
                for (const auto& link : weapons->links)
                    spawning = spawning || (link.weapon != nullptr && link.weapon->isSpawning());
            picture = spawning ? "/button-para.png" : "/button-airstrike.png";
            tooltip = spawning ? "Paratroopers" : "Airstrike";
        } else if (mobility != nullptr && mobility->abilityKind() == gamerules::MovementAbilityType::Sea) {
            picture = "/button-off-map-ship.png";
            tooltip = "Naval bombardment";
        } else if (space != nullptr && space->d) {
            picture = "/button-off-map-drone.png";
            tooltip = "Drone";
        }
        if (m_tooltips != nullptr)
            m_tooltips->setTooltip(m_button, tooltip);
        menuui::setButtonImages(m_button, overlayFrame(m_mod, picture), false);
    }
    m_button->setVisible(chosen >= 0);
    // The glow takes the same frame as the button so that their shapes match. With no unit chosen
    // the picture is empty and the old frame stays, unseen because the glow is hidden below.
    if (m_highlight != nullptr) {
        if (!picture.empty())
            if (ax::SpriteFrame* frame =
                    ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(overlayFrame(m_mod, picture)))
                m_highlight->setSpriteFrame(frame);
        m_highlight->setVisible(chosen >= 0 && m_highlighted);
    }
}

AttackHexButton::AttackHexButton(ax::ui::Button& button, scripting::CommandManager& commands, HudSignals& signals)
    : m_button(button), m_commands(commands), m_signals(signals)
{
    m_commands.registerCommand("toggleAttackHex", [this] { toggleAttackHex(); }, "", this);
    m_button.setVisible(false);
}

AttackHexButton::~AttackHexButton() { m_commands.unregisterOwner(this); }

void AttackHexButton::setPossibleOrders(HudOrders* orders)
{
    m_orders = orders;
    m_button.setVisible(false);
}

void AttackHexButton::refresh(int32_t)
{
    const orders::PossibleOrder* entry = firstOrderOf(m_orders, orders::OrderType::AttackHex);
    m_button.setVisible(entry != nullptr);
    // Disarming here keeps the mode from outlasting the last possible hex attack and carrying over
    // to a later selection.
    if (entry == nullptr) {
        m_armed = false;
        return;
    }
    // The downcast relies on firstOrderOf having returned an entry of the AttackHex type.
    m_button.setTitleText(static_cast<const orders::AttackHexOrder&>(*entry->order).isSmoke() ? "Smoke" : "Drone");
}

void AttackHexButton::toggleAttackHex()
{
    if (m_orders == nullptr)
        return;
    // The flag must flip before the signal goes out, since the reselection it causes has to see
    // the new mode. Without orders there is no selected entity to pick again, so the mode is left
    // alone.
    m_armed = !m_armed;
    m_signals.unitPicked(m_orders->selectedEntity());
}

} // namespace gameui
