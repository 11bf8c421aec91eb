#include "gameui/BattleCommands.h"

#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/BattleQueries.h"
#include "gameui/BattleScope.h"
#include "gameui/combat/PreviewPorts.h"
#include "gameui/input/MapTapRoles.h"
#include "gameui/hud/NotificationView.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/CommandManager.h"
#include "utils/MessageCatalogue.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace gameui {

using orders::OrderType;

BattleCommands::BattleCommands(
    scripting::CommandManager& commands, const CommandRoles& roles, const BattleQueries& queries)
    : m_commands(commands), m_roles(roles), m_queries(queries)
{
    registerCommands();
}

BattleCommands::~BattleCommands() { m_commands.unregisterOwner(this); }

void BattleCommands::registerCommands()
{
    scripting::CommandManager& c = m_commands;
    c.registerCommand("notify", [this](const std::string& text) { notify(text, NotificationRecord::EventLogAndGameLog); }, "", this);
    c.registerCommand("notifyTimed", [this](const std::string& text, float seconds) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_roles.notifications.addTimedMessage(translated, seconds);
        m_roles.eventLog.addText(translated);
    }, "", this);
    c.registerCommand("notifyMobile", [this](const std::string& text) { notify(text, NotificationRecord::EventLog); }, "", this);
    c.registerCommand("notifyDesktop", [](const std::string&) {}, "", this);
    c.registerCommand("notifyNoLog", [this](const std::string& text) { notify(text, NotificationRecord::StripOnly); }, "", this);
    c.registerCommand("notifySide", [this](uint32_t side, const std::string& text) { notifySide(side, text); }, "", this);
    c.registerCommand("selectOffMapEntity", [this] {
        if (m_roles.turn.hasLocalPlayer()) {
            const int32_t next = m_roles.buttons.nextOffMapUnit(m_roles.selection.selectedEntity());
            m_roles.selection.selectEntity(next, SelectMode::Fresh);
        }
    }, "", this);
    c.registerCommand("combatConfirm", [this] { combatConfirm(); }, "", this);
    c.registerCommand("combatCancel", [this] { combatCancel(); }, "", this);
    c.registerCommand("cancel", [this] { cancel(); }, "", this);
    c.registerCommand("selectNextEntity", [this] { selectNextEntity(); }, "", this);
    c.registerCommand("selectNextEntitySequential", [this](uint32_t direction) { selectNextEntitySequential(direction); },
        "", this);
    c.registerCommand("selectWeapon", [this](uint32_t index) { selectWeapon(index); }, "", this);
    c.registerCommand("mergeLeader", [this] {
        if (m_roles.selection.selectedEntity() != kNoSelection && m_roles.buttons.toggleLeaderMerge())
            reselect();
    }, "", this);
    c.registerCommand("selectLeader", [this] {
        if (m_roles.selection.selectedEntity() != kNoSelection && m_roles.buttons.selectNextLeader())
            reselect();
    }, "", this);
    c.registerCommand("loadIntoTransport", [this] {
        if (m_roles.selection.selectedEntity() != kNoSelection && m_roles.buttons.toggleLoadMode())
            reselect();
    }, "", this);
    c.registerCommand("showFriendlyForces", [this] { showForces(ForcesShown::Friendly); }, "", this);
    c.registerCommand("showEnemyForces", [this] { showForces(ForcesShown::Enemy); }, "", this);
    c.registerCommand("selectEntity", [this](uint32_t entity) {
        // Only an existing entity; an unknown number does nothing.
        if (m_roles.turn.hasLocalPlayer() && m_queries.exists(entity))
            m_roles.selection.selectEntity(static_cast<int32_t>(entity), SelectMode::Fresh);
    }, "", this);
    c.registerCommand("joinUnit", [this](uint32_t index) {
        if (m_roles.selection.selectedEntity() != kNoSelection)
            m_roles.buttons.joinUnit(static_cast<int32_t>(index));
    }, "", this);
    c.registerCommand("unitTab", [this](uint32_t tab) {
        // Three tabs: the leader, the line unit and the artillery of the stack.
        if (tab <= 2)
            m_roles.panels.selectUnitTab(tab);
    }, "", this);
    c.registerCommand("rallyUnit", [this] { rallyUnit(); }, "", this);
    c.registerCommand("forceMarch", [this] { forceMarch(); }, "", this);
    c.registerCommand("endDeployment", [this] { endDeployment(); }, "", this);
    c.registerCommand("addReinforcement", [this] {
        const components::TurnCounterComponent* turn = m_roles.turn.turnCounter();
        if (turn != nullptr && turn->deploymentPending == 1)
            m_roles.deployment.toggleReinforcements();
    }, "", this);
    c.registerCommand("showFullWeaponsView", [this] { showFullWeapons(true); }, "", this);
    c.registerCommand("hideFullWeaponsView", [this] { showFullWeapons(false); }, "", this);
    c.registerCommand("showMainMenu", [this] { showMainMenu(); }, "", this);
    c.registerCommand("confirmResign", [this] { confirmResign(); }, "", this);
}

void BattleCommands::notify(const std::string& text, NotificationRecord record)
{
    const std::string translated = vdl::utils::translate(text.c_str());
    m_roles.notifications.addMessage(translated);
    if (record != NotificationRecord::StripOnly)
        m_roles.eventLog.addText(translated);
    if (record == NotificationRecord::EventLogAndGameLog)
        m_roles.record.logNotification(text);
}

void BattleCommands::notifySide(uint32_t side, const std::string& text)
{
    if (side == m_roles.turn.localPlayer()) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_roles.notifications.addMessage(translated);
        m_roles.eventLog.addText(translated);
    }
    m_roles.record.logNotificationTo(side, text);
}

void BattleCommands::showFullWeapons(bool shown)
{
    if (!m_roles.panels.showFullWeapons(shown))
        return;
    if (shown && m_roles.selection.selectedEntity() != kNoSelection)
        m_roles.record.announceWeaponsViewed(static_cast<uint32_t>(m_roles.selection.selectedEntity()));
}

void BattleCommands::endDeployment()
{
    if (!m_roles.deployment.canEndDeployment())
        return;
    m_roles.selection.selectEntity(-1, SelectMode::Fresh);
    m_roles.deployment.endDeployment();
    m_roles.deploymentHud.deploymentEnded();
}

void BattleCommands::combatConfirm()
{
    if (!m_roles.settings.getBool(kAnalysisSetting) || !m_roles.turn.hasLocalPlayer())
        return;
    std::shared_ptr<orders::Order> order = m_roles.preview.previewedOrder();
    if (!order)
        return;
    const int32_t entity = static_cast<int32_t>(order->getEntity());
    m_roles.issuer.issue(order);
    m_roles.selection.clearSelection(entity);
}

void BattleCommands::reselect()
{
    m_roles.selection.selectEntity(m_roles.selection.selectedEntity(), SelectMode::Fresh);
}

void BattleCommands::combatCancel()
{
    m_roles.drawing.hideArrows();
    if (!m_roles.preview.previewedOrder())
        return;
    m_roles.selection.clearPreviews();
    if (m_roles.turn.hasLocalPlayer())
        reselect();
}

void BattleCommands::cancel()
{
    if (!m_roles.facing.isDragging()) {
        combatCancel();
        return;
    }
    m_roles.facing.stopDragging();
    if (m_roles.turn.hasLocalPlayer())
        reselect();
}

void BattleCommands::selectAndShow(uint32_t unit)
{
    m_roles.selection.selectEntity(static_cast<int32_t>(unit), SelectMode::Fresh);
    m_roles.camera.showUnit(m_roles.turn.localSide(), unit);
}

void BattleCommands::selectNextEntity()
{
    if (!m_roles.turn.hasLocalPlayer() || !m_queries.hasMap())
        return;
    const std::set<uint32_t> ready = m_roles.turn.readyUnits(orders::PlannedUnits::Include);
    // The enemies' hexes, to measure each unit's distance to the nearest.
    std::vector<int32_t> enemies;
    for (uint32_t id : m_queries.unitsAgainst(m_roles.turn.localSide())) {
        if (const int32_t hex = m_queries.hexOf(id); hex >= 0)
            enemies.push_back(hex);
    }
    struct Record {
        int32_t distance;
        int32_t hex;
        uint32_t entity;
        bool operator<(const Record& other) const
        {
            return distance != other.distance ? distance < other.distance : hex < other.hex;
        }
    };
    std::vector<Record> records;
    for (uint32_t id : ready) {
        const int32_t hex = m_queries.hexOf(id);
        if (hex < 0)
            continue;
        int32_t nearest = INT_MAX;
        for (int32_t enemy : enemies)
            nearest = std::min(nearest, m_queries.hexDistance(hex, enemy));
        records.push_back({nearest, hex, id});
    }
    if (records.empty())
        return;
    std::stable_sort(records.begin(), records.end());
    size_t pick = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (static_cast<int32_t>(records[i].entity) == m_roles.selection.selectedEntity()) {
            pick = (i + 1) % records.size();
            break;
        }
    }
    selectAndShow(records[pick].entity);
}

void BattleCommands::selectNextEntitySequential(uint32_t direction)
{
    if (!m_roles.turn.hasLocalPlayer() || !m_queries.hasMap())
        return;
    std::vector<uint32_t> list;
    for (uint32_t id : m_roles.turn.readyUnits(orders::PlannedUnits::Include)) {
        if (!m_queries.awaitsDeployment(id))
            list.push_back(id);
    }
    if (list.empty())
        return;
    const int32_t selected = m_roles.selection.selectedEntity();
    const auto at = std::find(list.begin(), list.end(), static_cast<uint32_t>(selected));
    size_t pick = 0;
    if (at != list.end() && selected != kNoSelection) {
        const size_t i = static_cast<size_t>(at - list.begin());
        pick = direction != 0 ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
    }
    selectAndShow(list[pick]);
}

void BattleCommands::selectWeapon(uint32_t index)
{
    if (!m_roles.turn.hasLocalPlayer() || !m_roles.panels.hasWeaponButtons() ||
        m_roles.selection.selectedEntity() == kNoSelection)
        return;
    std::shared_ptr<orders::Order> previewed;
    if (m_roles.settings.getBool(kAnalysisSetting))
        previewed = m_roles.preview.previewedOrder();
    m_roles.panels.chooseWeapon(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
    m_roles.selection.selectEntity(m_roles.selection.selectedEntity(), SelectMode::KeepWeapon);
    // The attack shown under the analysis stays shown with the new weapon, when it offers one.
    if (previewed && previewed->getType() == OrderType::RangedAttack && m_roles.panels.rangedWeaponChosen()) {
        const auto& old = static_cast<const orders::RangedAttackOrder&>(*previewed);
        for (const auto& [hex, entry] : m_roles.preview.offeredHexOrders()) {
            if (typeOf(entry) != OrderType::RangedAttack)
                continue;
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
            if (attack.getEntity() == old.getEntity() && attack.getTarget() == old.getTarget()) {
                m_roles.preview.previewOrder(entry->order);
                return;
            }
        }
    }
    m_roles.selection.clearPreviews();
}

void BattleCommands::rallyUnit()
{
    if (!m_roles.turn.hasLocalPlayer() || m_roles.preview.selectedPhasingUnit() == kNoSelection)
        return;
    HexOrderMap rallies;
    for (const auto& entry : m_roles.orders.localOrders()) {
        if (typeOf(entry) != OrderType::Rally)
            continue;
        if (const int32_t hex = m_queries.hexOf(entry->order->getEntity()); hex >= 0)
            rallies.emplace(hex, entry);
    }
    const bool any = !rallies.empty();
    m_roles.preview.offerHexOrders(std::move(rallies));
    m_roles.buttons.setRallyPressed(any);
}

void BattleCommands::forceMarch()
{
    const int32_t selected = m_roles.turn.hasLocalPlayer() ? m_roles.preview.selectedPhasingUnit() : -1;
    if (selected == kNoSelection)
        return;
    std::shared_ptr<orders::PossibleOrder> only;
    int count = 0;
    for (const auto& entry : m_roles.orders.localOrders()) {
        if (typeOf(entry) == OrderType::ForceMarchRoll && entry->order->getEntity() == static_cast<uint32_t>(selected)) {
            only = entry;
            ++count;
        }
    }
    if (count == 1)
        m_roles.issuer.issue(only->order);
}

void BattleCommands::confirmResign()
{
    m_roles.windows.closeResignWindows();
    if (!m_roles.turn.hasLocalPlayer())
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& entry : m_roles.orders.localOrders()) {
        if (typeOf(entry) == OrderType::Resign)
            resign = entry->order;
    }
    if (resign)
        m_roles.issuer.issue(resign);
}

void BattleCommands::showForces(ForcesShown forces)
{
    // The forces summary of the orders' side, or without orders of the local player's.
    const uint32_t side = m_roles.turn.hasLocalPlayer() ? m_roles.turn.localSide() : m_roles.turn.localPlayer();
    m_roles.windows.showForces(side, forces);
}

void BattleCommands::showMainMenu()
{
    const components::TurnCounterComponent* turn = m_roles.turn.turnCounter();
    const bool over = turn != nullptr && turn->stage == components::TurnCounterStage::Over;
    m_roles.windows.showMainMenu(over, m_roles.turn.isNetworkGame());
}

} // namespace gameui
