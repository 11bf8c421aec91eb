#include "gameui/BattleCommands.h"

#include "gameui/BattleQueries.h"
#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/hud/CargoButtons.h"
#include "gameui/combat/CombatServices.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/HudParts.h"
#include "gameui/hud/HudSupport.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/hud/NotificationView.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/panels/SelectedUnitPanel.h"
#include "gameui/overlays/SelectionDisplay.h"
#include "gameui/input/UnitSelection.h"
#include "gameui/hud/WeaponButtons.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "core/session/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WindowNames.h"
#include "staticmodel/World.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/UnitInfoController.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace gameui {

using components::ComponentType;
using orders::OrderType;

namespace {

// A part of the bound HUD; null while none is bound or the layout lacks it.
template <typename Part>
Part* boundPart(const HudParts& hud, std::unique_ptr<Part> BoundHud::*part)
{
    const BoundHud* b = hud.bound();
    return b != nullptr ? (b->*part).get() : nullptr;
}

} // namespace

BattleCommands::BattleCommands(scripting::CommandManager& commands, CommandPorts& ports, const BattleQueries& queries)
    : m_commands(commands), m_ports(ports), m_queries(queries)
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
        m_ports.notifyTimed(translated, seconds);
        m_ports.addToEventLog(translated);
    }, "", this);
    c.registerCommand("notifyMobile", [this](const std::string& text) { notify(text, NotificationRecord::EventLog); }, "", this);
    c.registerCommand("notifyDesktop", [](const std::string&) {}, "", this);
    c.registerCommand("notifyNoLog", [this](const std::string& text) { notify(text, NotificationRecord::StripOnly); }, "", this);
    c.registerCommand("notifySide", [this](uint32_t side, const std::string& text) { notifySide(side, text); }, "", this);
    c.registerCommand("selectOffMapEntity", [this] {
        if (m_ports.hasOrders())
            m_ports.selectEntity(m_ports.nextOffMapUnit(m_ports.selectedEntity()), SelectMode::Fresh);
    }, "", this);
    c.registerCommand("combatConfirm", [this] { combatConfirm(); }, "", this);
    c.registerCommand("combatCancel", [this] { combatCancel(); }, "", this);
    c.registerCommand("cancel", [this] { cancel(); }, "", this);
    c.registerCommand("selectNextEntity", [this] { selectNextEntity(); }, "", this);
    c.registerCommand("selectNextEntitySequential", [this](uint32_t direction) { selectNextEntitySequential(direction); },
        "", this);
    c.registerCommand("selectWeapon", [this](uint32_t index) { selectWeapon(index); }, "", this);
    c.registerCommand("mergeLeader", [this] {
        if (m_ports.selectedEntity() != kNoSelection && m_ports.toggleLeaderMerge())
            reselect();
    }, "", this);
    c.registerCommand("selectLeader", [this] {
        if (m_ports.selectedEntity() != kNoSelection && m_ports.selectNextLeader())
            reselect();
    }, "", this);
    c.registerCommand("loadIntoTransport", [this] {
        if (m_ports.selectedEntity() != kNoSelection && m_ports.toggleLoadMode())
            reselect();
    }, "", this);
    c.registerCommand("showFriendlyForces", [this] { showForces(Forces::Friendly); }, "", this);
    c.registerCommand("showEnemyForces", [this] { showForces(Forces::Enemy); }, "", this);
    c.registerCommand("selectEntity", [this](uint32_t entity) {
        // Only an existing entity; an unknown number does nothing.
        if (m_ports.hasOrders() && m_queries.exists(entity))
            m_ports.selectEntity(static_cast<int32_t>(entity), SelectMode::Fresh);
    }, "", this);
    c.registerCommand("joinUnit", [this](uint32_t index) {
        if (m_ports.selectedEntity() != kNoSelection)
            m_ports.joinUnit(static_cast<int32_t>(index));
    }, "", this);
    c.registerCommand("unitTab", [this](uint32_t tab) {
        // Three tabs: the leader, the line unit and the artillery of the stack.
        if (tab <= 2)
            m_ports.selectUnitTab(tab);
    }, "", this);
    c.registerCommand("rallyUnit", [this] { rallyUnit(); }, "", this);
    c.registerCommand("forceMarch", [this] { forceMarch(); }, "", this);
    c.registerCommand("endDeployment", [this] { endDeployment(); }, "", this);
    c.registerCommand("addReinforcement", [this] {
        const components::TurnCounterComponent* turn = m_ports.turnCounter();
        if (turn != nullptr && turn->deploymentPending == 1)
            m_ports.toggleReinforcements();
    }, "", this);
    c.registerCommand("showFullWeaponsView", [this] { showFullWeapons(true); }, "", this);
    c.registerCommand("hideFullWeaponsView", [this] { showFullWeapons(false); }, "", this);
    c.registerCommand("showMainMenu", [this] { m_ports.showMainMenu(); }, "", this);
    c.registerCommand("confirmResign", [this] { confirmResign(); }, "", this);
}

void BattleCommands::notify(const std::string& text, NotificationRecord record)
{
    const std::string translated = vdl::utils::translate(text.c_str());
    m_ports.notify(translated);
    if (record != NotificationRecord::StripOnly)
        m_ports.addToEventLog(translated);
    if (record == NotificationRecord::EventLogAndGameLog)
        m_ports.logNotification(text);
}

void BattleCommands::notifySide(uint32_t side, const std::string& text)
{
    if (side == m_ports.localPlayer()) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_ports.notify(translated);
        m_ports.addToEventLog(translated);
    }
    m_ports.logNotificationTo(side, text);
}

void BattleCommands::showFullWeapons(bool shown)
{
    if (!m_ports.showFullWeapons(shown))
        return;
    if (shown && m_ports.selectedEntity() != kNoSelection)
        m_ports.announceWeaponsViewed(static_cast<uint32_t>(m_ports.selectedEntity()));
}

void BattleCommands::endDeployment()
{
    if (!m_ports.canEndDeployment())
        return;
    m_ports.selectEntity(-1, SelectMode::Fresh);
    m_ports.endDeployment();
    m_ports.deploymentEnded();
}

void BattleCommands::combatConfirm()
{
    if (!m_ports.analysisEnabled() || !m_ports.hasOrders())
        return;
    std::shared_ptr<orders::Order> order = m_ports.previewedOrder();
    if (!order)
        return;
    const int32_t entity = static_cast<int32_t>(order->getEntity());
    m_ports.issue(order);
    m_ports.clearSelection(entity);
}

void BattleCommands::reselect() { m_ports.selectEntity(m_ports.selectedEntity(), SelectMode::Fresh); }

void BattleCommands::combatCancel()
{
    m_ports.hideArrows();
    if (!m_ports.previewedOrder())
        return;
    m_ports.clearPreviews();
    if (m_ports.hasOrders())
        reselect();
}

void BattleCommands::cancel()
{
    if (!m_ports.facingDragged()) {
        combatCancel();
        return;
    }
    m_ports.stopFacing();
    if (m_ports.hasOrders())
        reselect();
}

void BattleCommands::selectAndShow(uint32_t unit)
{
    m_ports.selectEntity(static_cast<int32_t>(unit), SelectMode::Fresh);
    m_ports.moveCameraTo(unit);
}

void BattleCommands::selectNextEntity()
{
    if (!m_ports.hasOrders() || !m_queries.hasMap())
        return;
    const std::set<uint32_t> ready = m_ports.readyUnits();
    // The enemies' hexes, to measure each unit's distance to the nearest.
    std::vector<int32_t> enemies;
    for (uint32_t id : m_queries.unitsAgainst(m_ports.ordersSide())) {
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
        if (static_cast<int32_t>(records[i].entity) == m_ports.selectedEntity()) {
            pick = (i + 1) % records.size();
            break;
        }
    }
    selectAndShow(records[pick].entity);
}

void BattleCommands::selectNextEntitySequential(uint32_t direction)
{
    if (!m_ports.hasOrders() || !m_queries.hasMap())
        return;
    std::vector<uint32_t> list;
    for (uint32_t id : m_ports.readyUnits()) {
        if (!m_queries.awaitsDeployment(id))
            list.push_back(id);
    }
    if (list.empty())
        return;
    const int32_t selected = m_ports.selectedEntity();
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
    if (!m_ports.hasOrders() || !m_ports.hasWeaponButtons() || m_ports.selectedEntity() == kNoSelection)
        return;
    std::shared_ptr<orders::Order> previewed;
    if (m_ports.analysisEnabled())
        previewed = m_ports.previewedOrder();
    m_ports.chooseWeapon(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
    m_ports.selectEntity(m_ports.selectedEntity(), SelectMode::KeepWeapon);
    // The attack shown under the analysis stays shown with the new weapon, when it offers one.
    if (previewed && previewed->getType() == OrderType::RangedAttack && m_ports.rangedWeaponChosen()) {
        const auto& old = static_cast<const orders::RangedAttackOrder&>(*previewed);
        for (const auto& [hex, entry] : m_ports.offeredHexOrders()) {
            if (typeOf(entry) != OrderType::RangedAttack)
                continue;
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
            if (attack.getEntity() == old.getEntity() && attack.getTarget() == old.getTarget()) {
                m_ports.previewOrder(entry->order);
                return;
            }
        }
    }
    m_ports.clearPreviews();
}

void BattleCommands::rallyUnit()
{
    if (!m_ports.hasOrders() || m_ports.selectedPhasingUnit() == kNoSelection)
        return;
    HexOrderMap rallies;
    for (const auto& entry : m_ports.possibleOrders()) {
        if (typeOf(entry) != OrderType::Rally)
            continue;
        if (const int32_t hex = m_queries.hexOf(entry->order->getEntity()); hex >= 0)
            rallies.emplace(hex, entry);
    }
    const bool any = !rallies.empty();
    m_ports.offerHexOrders(std::move(rallies));
    m_ports.setRallyPressed(any);
}

void BattleCommands::forceMarch()
{
    const int32_t selected = m_ports.hasOrders() ? m_ports.selectedPhasingUnit() : -1;
    if (selected == kNoSelection)
        return;
    std::shared_ptr<orders::PossibleOrder> only;
    int count = 0;
    for (const auto& entry : m_ports.possibleOrders()) {
        if (typeOf(entry) == OrderType::ForceMarchRoll && entry->order->getEntity() == static_cast<uint32_t>(selected)) {
            only = entry;
            ++count;
        }
    }
    if (count == 1)
        m_ports.issue(only->order);
}

void BattleCommands::confirmResign()
{
    m_ports.closeResignWindows();
    if (!m_ports.hasOrders())
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& entry : m_ports.possibleOrders()) {
        if (typeOf(entry) == OrderType::Resign)
            resign = entry->order;
    }
    if (resign)
        m_ports.issue(resign);
}

void BattleCommands::showForces(Forces forces)
{
    // The forces summary of the orders' side, or without orders of the local player's.
    const uint32_t side = m_ports.hasOrders() ? m_ports.ordersSide() : m_ports.localPlayer();
    m_ports.showForces(side, forces == Forces::Friendly);
}

// ================================================================================================
// BattleCommandAnswers
// ================================================================================================

int32_t BattleCommandAnswers::selectedEntity() const { return m_selection.selectedEntity(); }

void BattleCommandAnswers::selectEntity(int32_t entity, SelectMode mode) { m_selection.selectEntity(entity, mode); }

void BattleCommandAnswers::clearSelection(int32_t leftOut) { m_selection.clearSelection(leftOut); }

int32_t BattleCommandAnswers::selectedPhasingUnit() const { return m_selection.selectedPhasingUnit(); }

std::shared_ptr<orders::Order> BattleCommandAnswers::previewedOrder() const { return m_selection.previewedOrder(); }

void BattleCommandAnswers::clearPreviews() { m_selection.clearPreviews(); }

bool BattleCommandAnswers::previewOrder(const std::shared_ptr<orders::Order>& order)
{
    if (!m_selection.previewOrder(order))
        return false;
    m_selection.showOrderPreview();
    return true;
}

const HexOrderMap& BattleCommandAnswers::offeredHexOrders() const { return m_selection.offers().hexOrders(); }

void BattleCommandAnswers::offerHexOrders(HexOrderMap orders) { m_selection.offerHexOrders(std::move(orders)); }

bool BattleCommandAnswers::hasOrders() const { return m_battle.possibleOrders() != nullptr; }

uint32_t BattleCommandAnswers::ordersSide() const { return m_battle.possibleOrders()->side(); }

const orders::PossibleOrderList& BattleCommandAnswers::possibleOrders() const
{
    return m_battle.possibleOrders()->getOrders();
}

std::set<uint32_t> BattleCommandAnswers::readyUnits() const { return m_battle.readyUnits(orders::PlannedUnits::Include); }

void BattleCommandAnswers::issue(const std::shared_ptr<orders::Order>& order)
{
    m_battle.possibleOrders()->issueOrder(order, {});
}

const components::TurnCounterComponent* BattleCommandAnswers::turnCounter() const { return m_battle.turnCounter(); }

void BattleCommandAnswers::moveCameraTo(uint32_t unit)
{
    const auto* position = m_services.combat.entities.getComponent<components::PositionComponent>(unit);
    const orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (position == nullptr || possible == nullptr)
        return;
    for (uint32_t camera : m_services.combat.entities.holdersInIdOrder(ComponentType::Camera)) {
        uint32_t side = 0;
        if (!sideOf(m_services.combat.entities, camera, side) || side != possible->side())
            continue;
        if (auto* cameraPosition = m_services.combat.entities.getComponent<components::PositionComponent>(camera)) {
            cameraPosition->position = position->position;
            m_services.camera.requestClamp();
            m_services.camera.applyCameraEntities();
        }
        return;
    }
}

void BattleCommandAnswers::hideArrows() { m_display.hideArrows(); }

bool BattleCommandAnswers::facingDragged() const { return m_services.facing.isDragging(); }

void BattleCommandAnswers::stopFacing() { m_services.facing.beginFacingDrag(-1); }

bool BattleCommandAnswers::canEndDeployment() const { return m_services.deployment.canEndDeployment(); }

void BattleCommandAnswers::endDeployment() { m_services.deployment.endDeployment(); }

void BattleCommandAnswers::toggleReinforcements() { m_services.deployment.toggleReinforcements(); }

bool BattleCommandAnswers::analysisEnabled() const { return m_services.config.getBool("combat-analysis-enabled"); }

void BattleCommandAnswers::notify(const std::string& text) { m_hud.notifications().addMessage(text); }

void BattleCommandAnswers::notifyTimed(const std::string& text, float seconds)
{
    m_hud.notifications().addTimedMessage(text, seconds);
}

int32_t BattleCommandAnswers::nextOffMapUnit(int32_t current) const
{
    return m_hud.offMapButton().nextAvailableUnit(current);
}

bool BattleCommandAnswers::toggleLeaderMerge()
{
    LeaderButtons* leaders = boundPart(m_hud, &BoundHud::leaderButtons);
    if (leaders != nullptr)
        leaders->toggleMerge();
    return leaders != nullptr;
}

bool BattleCommandAnswers::selectNextLeader()
{
    LeaderButtons* leaders = boundPart(m_hud, &BoundHud::leaderButtons);
    if (leaders != nullptr)
        leaders->selectNextInHex();
    return leaders != nullptr;
}

bool BattleCommandAnswers::toggleLoadMode()
{
    LoadIntoTransportButton* load = boundPart(m_hud, &BoundHud::loadButton);
    if (load != nullptr)
        load->toggleLoadMode();
    return load != nullptr;
}

void BattleCommandAnswers::joinUnit(int32_t index)
{
    JoinButtons* join = boundPart(m_hud, &BoundHud::joinButtons);
    if (join == nullptr)
        return;
    if (join->mode() == JoinButtons::Mode::Unjoin)
        join->unjoin();
    else
        join->join(index);
}

void BattleCommandAnswers::selectUnitTab(uint32_t tab)
{
    if (SelectedUnitPanel* panel = boundPart(m_hud, &BoundHud::selectedUnitPanel))
        panel->selectTab(tab);
}

bool BattleCommandAnswers::hasWeaponButtons() const { return boundPart(m_hud, &BoundHud::weaponButtons) != nullptr; }

void BattleCommandAnswers::chooseWeapon(int32_t index) { m_hud.bound()->weaponButtons->selectIndex(index); }

bool BattleCommandAnswers::rangedWeaponChosen() const
{
    return m_hud.bound()->weaponButtons->selectedRangedWeapon() != nullptr;
}

void BattleCommandAnswers::setRallyPressed(bool pressed)
{
    if (RallyButton* rally = boundPart(m_hud, &BoundHud::rallyButton))
        rally->setPressed(pressed);
}

bool BattleCommandAnswers::showFullWeapons(bool shown)
{
    const BoundHud* b = m_hud.bound();
    if (b == nullptr || !b->miniWeapons || !b->fullWeapons)
        return false;
    m_hud.showFullWeapons(shown);
    return true;
}

void BattleCommandAnswers::deploymentEnded()
{
    BoundHud* b = m_hud.bound();
    if (b != nullptr && b->scenarioInfo) {
        m_hud.placeSidePanels(b->scenarioInfo->getBottomEdge());
        b->scenarioInfo->refresh();
    }
    if (b != nullptr && b->endTurnButton)
        b->endTurnButton->setEnabled(true);
}

uint32_t BattleCommandAnswers::localPlayer() const { return m_services.players.getLocalPlayer(); }

void BattleCommandAnswers::addToEventLog(const std::string& text) { m_services.eventLog.addText(text); }

void BattleCommandAnswers::logNotification(const std::string& text) { m_services.log.logNotificationToAllPlayers(text); }

void BattleCommandAnswers::logNotificationTo(uint32_t side, const std::string& text)
{
    m_services.log.logNotificationToPlayer(side, text);
}

void BattleCommandAnswers::announceWeaponsViewed(uint32_t unit)
{
    m_services.events.fire(scripting::EventData::make(scripting::EventTypeId::UnitViewWeapons, unit));
}

void BattleCommandAnswers::showMainMenu()
{
    // The map of a finished battle is only looked at: its menu is the way back to the result.
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && turn->stage == components::TurnCounterStage::Over && !m_services.players.isNetworkGame()) {
        m_services.windows.showWindow(staticmodel::window::kObjectives);
        if (auto* objectives = m_services.windows.getController<wincontrollers::ObjectivesController>(
                staticmodel::window::kObjectives))
            objectives->objectivesContinue();
        return;
    }
    m_services.windows.showWindow(staticmodel::battleMenuWindow(m_services.combat.mod, m_services.players.isNetworkGame()));
}

void BattleCommandAnswers::closeResignWindows()
{
    m_services.windows.closeWindow(staticmodel::window::kConfirmResign);
    m_services.windows.closeWindow(staticmodel::battleMenuWindow(m_services.combat.mod, true));
}

void BattleCommandAnswers::showForces(uint32_t side, bool friendly)
{
    // One unit of each kind of the side's, and of the others'.
    const wincontrollers::UnitTypeList forces(side, m_services.combat.entities);
    m_services.windows.showWindow(staticmodel::window::kUnitInfo);
    auto* controller = m_services.windows.getController<wincontrollers::UnitInfoController>("unit-info");
    const uint32_t shown = friendly ? forces.firstOwnUnit() : forces.firstOtherUnit();
    if (controller != nullptr && shown != static_cast<uint32_t>(-1))
        controller->show(shown);
}

void BattleCommandAnswers::showUnitInfo(uint32_t unit)
{
    m_services.windows.showWindow(staticmodel::window::kUnitInfo);
    if (auto* controller = m_services.windows.getController<wincontrollers::UnitInfoController>("unit-info"))
        controller->show(unit);
}

} // namespace gameui
