/*
 * Turns named commands from the CommandManager into actions on the HUD, the selection and the
 * local player's orders. The constructor registers the handlers with this object as owner and the
 * destructor removes them by that owner. Handlers that need a player stop early when there are no
 * local orders. Those that issue an order take it from the preview or from the list of possible
 * orders, while the rest change the selection, the windows or the notifications. Selecting afresh
 * is the common way to bring the display in line after a change.
 */
#include "gameui/BattleCommands.h"

#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "gameui/common/BattlePorts.h"
#include "gameui/common/BattleQueries.h"
#include "gameui/common/MapQueries.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/common/NotificationView.h"
#include "gameui/panels/WeaponButtons.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/common/HexOrderSorting.h"
#include "gameui/selection/UnitSelection.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/panels/DeploymentView.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "utils/MessageCatalogue.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace gameui {

using orders::OrderType;

BattleCommands::BattleCommands(
    scripting::CommandManager& commands, const BattleCommandParts& parts, const BattleQueries& queries)
    : m_commands(commands), m_parts(parts), m_queries(queries)
{
    registerCommands();
}

// The handlers capture `this`, so they must be gone from the manager before the object is.
BattleCommands::~BattleCommands() { m_commands.unregisterOwner(this); }

void BattleCommands::registerCommands()
{
    scripting::CommandManager& c = m_commands;
    c.registerCommand("notify", [this](const std::string& text) { notify(text, NotificationRecord::EventLogAndGameLog); }, "", this);
    c.registerCommand("notifyTimed", [this](const std::string& text, float seconds) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_parts.notifications.addTimedMessage(translated, seconds);
        m_parts.eventLog.addText(translated);
    }, "", this);
    c.registerCommand("notifyMobile", [this](const std::string& text) { notify(text, NotificationRecord::EventLog); }, "", this);
    // Registered with an empty handler, so the command is accepted and its text dropped.
    c.registerCommand("notifyDesktop", [](const std::string&) {}, "", this);
    c.registerCommand("notifyNoLog", [this](const std::string& text) { notify(text, NotificationRecord::StripOnly); }, "", this);
    c.registerCommand("notifySide", [this](uint32_t side, const std::string& text) { notifySide(side, text); }, "", this);
    // The search starts from the selected unit, so repeating the command steps on from the unit it
    // chose before.
    c.registerCommand("selectOffMapEntity", [this] {
        if (hasLocalPlayer()) {
            const int32_t next = m_parts.hud.nextOffMapUnit(m_parts.selection.selectedEntity());
            m_parts.selection.selectEntity(next, SelectMode::Fresh);
        }
    }, "", this);
    c.registerCommand("combatConfirm", [this] { combatConfirm(); }, "", this);
    c.registerCommand("combatCancel", [this] { combatCancel(); }, "", this);
    c.registerCommand("cancel", [this] { cancel(); }, "", this);
    c.registerCommand("selectNextEntity", [this] { selectNextEntity(); }, "", this);
    c.registerCommand("selectNextEntitySequential", [this](uint32_t direction) { selectNextEntitySequential(direction); },
        "", this);
    c.registerCommand("selectWeapon", [this](uint32_t index) { selectWeapon(index); }, "", this);
    // The selection is renewed only when the HUD reports that the button press took effect. The
    // next two commands follow the same pattern.
    c.registerCommand("mergeLeader", [this] {
        if (m_parts.selection.selectedEntity() != kNoSelection && m_parts.hud.pressUnitButton(UnitButton::LeaderMerge))
            reselect();
    }, "", this);
    c.registerCommand("selectLeader", [this] {
        if (m_parts.selection.selectedEntity() != kNoSelection && m_parts.hud.pressUnitButton(UnitButton::NextLeader))
            reselect();
    }, "", this);
    c.registerCommand("loadIntoTransport", [this] {
        if (m_parts.selection.selectedEntity() != kNoSelection && m_parts.hud.pressUnitButton(UnitButton::LoadMode))
            reselect();
    }, "", this);
    c.registerCommand("showFriendlyForces", [this] { showForces(ForcesShown::Friendly); }, "", this);
    c.registerCommand("showEnemyForces", [this] { showForces(ForcesShown::Enemy); }, "", this);
    c.registerCommand("selectEntity", [this](uint32_t entity) {
        // Only an existing entity; an unknown number does nothing.
        if (hasLocalPlayer() && m_queries.exists(entity))
            m_parts.selection.selectEntity(static_cast<int32_t>(entity), SelectMode::Fresh);
    }, "", this);
    c.registerCommand("joinUnit", [this](uint32_t index) {
        if (m_parts.selection.selectedEntity() != kNoSelection)
            m_parts.requests.joinUnit(static_cast<int32_t>(index));
    }, "", this);
    c.registerCommand("unitTab", [this](uint32_t tab) {
        // Three tabs: the leader, the line unit and the artillery of the stack.
        if (tab <= 2)
            m_parts.requests.selectUnitTab(tab);
    }, "", this);
    c.registerCommand("rallyUnit", [this] { rallyUnit(); }, "", this);
    c.registerCommand("forceMarch", [this] { forceMarch(); }, "", this);
    c.registerCommand("endDeployment", [this] { endDeployment(); }, "", this);
    c.registerCommand("addReinforcement", [this] { m_parts.deployment.toggleReinforcements(); }, "", this);
    c.registerCommand("showFullWeaponsView", [this] { showFullWeapons(true); }, "", this);
    c.registerCommand("hideFullWeaponsView", [this] { showFullWeapons(false); }, "", this);
    c.registerCommand("showMainMenu", [this] { showMainMenu(); }, "", this);
    c.registerCommand("confirmResign", [this] { confirmResign(); }, "", this);
}

// The strip and the event log get the translated text, but the game log gets the original key or
// text. The record value decides how far the message goes: strip alone, strip and event log, or
// all three.
void BattleCommands::notify(const std::string& text, NotificationRecord record)
{
    const std::string translated = vdl::utils::translate(text.c_str());
    m_parts.notifications.addMessage(translated);
    if (record != NotificationRecord::StripOnly)
        m_parts.eventLog.addText(translated);
    if (record == NotificationRecord::EventLogAndGameLog)
        m_parts.gameLog.logNotificationToAllPlayers(text);
}

// The message is displayed only if the side is the local player's, yet it is logged for the
// addressed side in either case.
void BattleCommands::notifySide(uint32_t side, const std::string& text)
{
    if (side == m_parts.players.getLocalPlayer()) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_parts.notifications.addMessage(translated);
        m_parts.eventLog.addText(translated);
    }
    m_parts.gameLog.logNotificationToPlayer(side, text);
}

void BattleCommands::showFullWeapons(bool shown)
{
    // When the HUD answers false, no event is fired either.
    if (!m_parts.hud.showFullWeapons(shown))
        return;
    // Hiding the view, or showing it with no unit selected, fires no event, since the event
    // carries the unit's id.
    if (shown && m_parts.selection.selectedEntity() != kNoSelection)
        m_parts.events.fire(scripting::EventData::make(
            scripting::EventTypeId::UnitViewWeapons, static_cast<uint32_t>(m_parts.selection.selectedEntity())));
}

void BattleCommands::endDeployment()
{
    if (!m_parts.deployment.canEndDeployment())
        return;
    // The unit is deselected before deployment ends, and the request that reports the end goes out
    // last, when the view has already finished.
    m_parts.selection.selectEntity(-1, SelectMode::Fresh);
    m_parts.deployment.endDeployment();
    m_parts.requests.deploymentEnded();
}

void BattleCommands::combatConfirm()
{
    // Confirming has a meaning only under the analysis setting, where an attack is previewed
    // before it is issued.
    if (!m_parts.settings.getBool(kAnalysisSetting) || !hasLocalPlayer())
        return;
    std::shared_ptr<orders::Order> order = m_parts.preview.order();
    if (!order)
        return;
    // The shared pointer keeps the order alive and the entity is noted before issuing, so neither
    // depends on what the preview holds afterwards.
    const int32_t entity = static_cast<int32_t>(order->getEntity());
    m_parts.battle.localOrders()->issue(order);
    m_parts.selection.clearSelection(entity);
}

// The presence of local orders stands for the presence of a local player. Handlers test this
// before using `localOrders()`, which may be null.
bool BattleCommands::hasLocalPlayer() const { return m_parts.battle.localOrders() != nullptr; }

void BattleCommands::reselect()
{
    m_parts.selection.selectEntity(m_parts.selection.selectedEntity(), SelectMode::Fresh);
}

void BattleCommands::combatCancel()
{
    // Arrows are hidden even when no order is previewed; the selection is renewed only if there
    // was one to drop.
    m_parts.drawing.hideArrows();
    if (!m_parts.preview.order())
        return;
    m_parts.preview.clear();
    if (hasLocalPlayer())
        reselect();
}

// A facing drag takes precedence: cancelling during one ends there and leaves a previewed order
// alone, so a second cancel is needed for that.
void BattleCommands::cancel()
{
    if (!m_parts.facing.isDragging()) {
        combatCancel();
        return;
    }
    m_parts.facing.beginFacingDrag(-1);
    if (hasLocalPlayer())
        reselect();
}

// Callers must have checked for a local player, as the orders are used here without a test.
void BattleCommands::selectAndShow(uint32_t unit)
{
    m_parts.selection.selectEntity(static_cast<int32_t>(unit), SelectMode::Fresh);
    m_parts.camera.showUnit(m_parts.battle.localOrders()->side(), unit);
}

// Cycles through the ready units on the map, those nearest to an enemy first. The list is rebuilt
// and sorted on each call, so the order follows the units as they move.
void BattleCommands::selectNextEntity()
{
    if (!hasLocalPlayer() || !m_queries.hasMap())
        return;
    const std::set<uint32_t> ready = m_parts.battle.readyUnits(orders::PlannedUnits::Include);
    // The enemies' hexes, to measure each unit's distance to the nearest.
    std::vector<int32_t> enemies;
    for (uint32_t id : m_queries.unitsAgainst(m_parts.battle.localOrders()->side())) {
        if (const int32_t hex = m_queries.hexOf(id); hex >= 0)
            enemies.push_back(hex);
    }
    struct Record {
        int32_t distance;
        int32_t hex;
        uint32_t entity;
        bool operator<(const Record& other) const
        {
            // Equal distances are ordered by hex. Units at distances 3, 1 and 3 on hexes 40, 90
            // and 12 come out as 90, 12, 40.
            return distance != other.distance ? distance < other.distance : hex < other.hex;
        }
    };
    std::vector<Record> records;
    for (uint32_t id : ready) {
        const int32_t hex = m_queries.hexOf(id);
        if (hex < 0)
            continue;
        // Without any enemy on the map each unit keeps this value, so the order is by hex alone.
        int32_t nearest = INT_MAX;
        for (int32_t enemy : enemies)
            nearest = std::min(nearest, m_queries.hexDistance(hex, enemy));
        records.push_back({nearest, hex, id});
    }
    if (records.empty())
        return;
    // Units sharing a hex compare equal; the stable sort keeps them in the ascending id order of
    // the set, so that repeated calls agree and no unit of a stack is skipped.
    std::stable_sort(records.begin(), records.end());
    // Stays 0 when the selected unit is not in the list, which starts the cycle at the front. With
    // three records, the one after index 2 is index 0.
    size_t pick = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (static_cast<int32_t>(records[i].entity) == m_parts.selection.selectedEntity()) {
            pick = (i + 1) % records.size();
            break;
        }
    }
    selectAndShow(records[pick].entity);
}

// Walks the same ready units in id order instead of by distance, leaving out those still awaiting
// deployment.
void BattleCommands::selectNextEntitySequential(uint32_t direction)
{
    if (!hasLocalPlayer() || !m_queries.hasMap())
        return;
    std::vector<uint32_t> list;
    for (uint32_t id : m_parts.battle.readyUnits(orders::PlannedUnits::Include)) {
        if (!m_queries.awaitsDeployment(id))
            list.push_back(id);
    }
    if (list.empty())
        return;
    const int32_t selected = m_parts.selection.selectedEntity();
    const auto at = std::find(list.begin(), list.end(), static_cast<uint32_t>(selected));
    size_t pick = 0;
    // The second test keeps the cast value of an empty selection from being taken for a unit.
    if (at != list.end() && selected != kNoSelection) {
        const size_t i = static_cast<size_t>(at - list.begin());
        // Any direction but 0 goes forward. The size is added before subtracting because the index
        // is unsigned: from 0 in a list of 4, going back gives (0 + 4 - 1) % 4 = 3.
        pick = direction != 0 ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
    }
    selectAndShow(list[pick]);
}

void BattleCommands::selectWeapon(uint32_t index)
{
    WeaponButtons* weapons = m_parts.hud.weaponButtons();
    if (!hasLocalPlayer() || weapons == nullptr || m_parts.selection.selectedEntity() == kNoSelection)
        return;
    std::shared_ptr<orders::Order> previewed;
    // Fetched before the weapon and selection change below, so that the old attack's firer and
    // target are still at hand for the comparison.
    if (m_parts.settings.getBool(kAnalysisSetting))
        previewed = m_parts.preview.order();
    // An index above INT32_MAX would become negative in the cast, so it is capped first.
    weapons->selectIndex(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
    // KeepWeapon is needed here because the weapon was chosen just before; the selection is
    // renewed to offer the orders that go with it.
    m_parts.selection.selectEntity(m_parts.selection.selectedEntity(), SelectMode::KeepWeapon);
    // The attack shown under the analysis stays shown with the new weapon, when it offers one.
    // The buttons are asked for again: selecting runs the scripts' EntitySelected handlers, which may
    // rebind the HUD.
    weapons = m_parts.hud.weaponButtons();
    if (previewed && previewed->getType() == OrderType::RangedAttack && weapons != nullptr &&
        weapons->selectedRangedWeapon() != nullptr) {
        const auto& old = static_cast<const orders::RangedAttackOrder&>(*previewed);
        for (const auto& [hex, entry] : m_parts.selection.offers().hexOrders()) {
            if (typeOf(entry) != OrderType::RangedAttack)
                continue;
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
            // Firer and target must both match; the weapon is meant to differ and is not compared.
            if (attack.getEntity() == old.getEntity() && attack.getTarget() == old.getTarget()) {
                m_parts.selection.previewOrder(entry->order);
                return;
            }
        }
    }
    // Reached when there was no ranged attack to carry over or the new weapon offers none at that
    // target.
    m_parts.preview.clear();
}

// Offers the rally orders of all units on the map and not just of the selected one, which only has
// to exist for the command to work.
void BattleCommands::rallyUnit()
{
    if (!hasLocalPlayer() || m_parts.selection.selectedPhasingUnit() == kNoSelection)
        return;
    HexOrderMap rallies;
    for (const auto& entry : m_parts.battle.localOrders()->getOrders()) {
        if (typeOf(entry) != OrderType::Rally)
            continue;
        if (const int32_t hex = m_queries.hexOf(entry->order->getEntity()); hex >= 0)
            rallies.emplace(hex, entry);
    }
    // Noted before the move, after which the map's contents can no longer be relied on.
    const bool any = !rallies.empty();
    m_parts.selection.offerHexOrders(std::move(rallies));
    // With no rally possible the button is released again.
    m_parts.requests.setRallyPressed(any);
}

void BattleCommands::forceMarch()
{
    const int32_t selected = hasLocalPlayer() ? m_parts.selection.selectedPhasingUnit() : -1;
    if (selected == kNoSelection)
        return;
    std::shared_ptr<orders::PossibleOrder> only;
    int count = 0;
    for (const auto& entry : m_parts.battle.localOrders()->getOrders()) {
        if (typeOf(entry) == OrderType::ForceMarchRoll && entry->order->getEntity() == static_cast<uint32_t>(selected)) {
            only = entry;
            ++count;
        }
    }
    // The order is issued only if it is the single one for this unit; with none or several,
    // nothing happens, as there would be no basis for choosing.
    if (count == 1)
        m_parts.battle.localOrders()->issue(only->order);
}

void BattleCommands::confirmResign()
{
    // The windows close even when there is no local player or no resign order to issue.
    m_parts.windows.closeResignWindows();
    if (!hasLocalPlayer())
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& entry : m_parts.battle.localOrders()->getOrders()) {
        if (typeOf(entry) == OrderType::Resign)
            resign = entry->order;
    }
    // Issued after the loop, so the list of possible orders is not being walked while an order is
    // carried out.
    if (resign)
        m_parts.battle.localOrders()->issue(resign);
}

void BattleCommands::showForces(ForcesShown forces)
{
    // The forces summary of the orders' side, or without orders of the local player's.
    const HudOrders* local = m_parts.battle.localOrders();
    const uint32_t side = local != nullptr ? local->side() : m_parts.players.getLocalPlayer();
    m_parts.windows.showForces(side, forces);
}

void BattleCommands::showMainMenu()
{
    const components::TurnCounterComponent* turn = m_parts.battle.turnCounter();
    // Without a turn counter the battle counts as not over.
    const bool over = turn != nullptr && turn->stage == components::TurnCounterStage::Over;
    m_parts.windows.showMainMenu(over, m_parts.players.isNetworkGame());
}

} // namespace gameui
