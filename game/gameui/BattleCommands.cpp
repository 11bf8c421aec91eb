#include "gameui/BattleCommands.h"

#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/CameraHandler.h"
#include "gameui/CargoButtons.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButtons.h"
#include "gameui/HudParts.h"
#include "gameui/NotificationView.h"
#include "gameui/HudSupport.h"
#include "gameui/CombatServices.h"
#include "gameui/JoinButtons.h"
#include "gameui/OffMapButtons.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SelectionDisplay.h"
#include "gameui/UnitSelection.h"
#include "gameui/WeaponButtons.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "session/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WindowNames.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/UnitInfoController.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace gameui {

using components::ComponentType;
using orders::OrderType;

BattleCommands::BattleCommands(const BattleCommandsServices& services, BattleScope& battle, UnitSelection& selection,
    HudParts& hud, SelectionDisplay& display)
    : m_s(services), m_battle(battle), m_selection(selection), m_hud(hud), m_display(display)
{
    registerCommands();
}

BattleCommands::~BattleCommands() { m_s.commands.unregisterOwner(this); }

void BattleCommands::registerCommands()
{
    scripting::CommandManager& c = m_s.commands;
    c.registerCommand("notify", [this](const std::string& text) { notify(text, NotificationRecord::EventLogAndGameLog); }, "", this);
    c.registerCommand("notifyTimed", [this](const std::string& text, float seconds) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_hud.notifications().addTimedMessage(translated, seconds);
        m_s.eventLog.addText(translated);
    }, "", this);
    c.registerCommand("notifyMobile", [this](const std::string& text) { notify(text, NotificationRecord::EventLog); }, "", this);
    c.registerCommand("notifyDesktop", [](const std::string&) {}, "", this);
    c.registerCommand("notifyNoLog", [this](const std::string& text) { notify(text, NotificationRecord::StripOnly); }, "", this);
    c.registerCommand("notifySide", [this](uint32_t side, const std::string& text) { notifySide(side, text); }, "", this);
    c.registerCommand("selectOffMapEntity", [this] {
        if (m_battle.possibleOrders() != nullptr)
            m_selection.selectEntity(m_hud.offMapButton().nextAvailableUnit(m_selection.selectedEntity()),
                SelectMode::Fresh);
    }, "", this);
    c.registerCommand("combatConfirm", [this] { combatConfirm(); }, "", this);
    c.registerCommand("combatCancel", [this] { combatCancel(); }, "", this);
    c.registerCommand("cancel", [this] { cancel(); }, "", this);
    c.registerCommand("selectNextEntity", [this] { selectNextEntity(); }, "", this);
    c.registerCommand("selectNextEntitySequential", [this](uint32_t direction) { selectNextEntitySequential(direction); },
        "", this);
    c.registerCommand("selectWeapon", [this](uint32_t index) { selectWeapon(index); }, "", this);
    c.registerCommand("mergeLeader", [this] {
        BoundHud* b = m_hud.bound();
        if (m_selection.selectedEntity() >= 0 && b != nullptr && b->leaderButtons) {
            b->leaderButtons->toggleMerge();
            m_selection.selectEntity(m_selection.selectedEntity(), SelectMode::Fresh);
        }
    }, "", this);
    c.registerCommand("selectLeader", [this] {
        BoundHud* b = m_hud.bound();
        if (m_selection.selectedEntity() >= 0 && b != nullptr && b->leaderButtons) {
            b->leaderButtons->selectNextInHex();
            m_selection.selectEntity(m_selection.selectedEntity(), SelectMode::Fresh);
        }
    }, "", this);
    c.registerCommand("loadIntoTransport", [this] {
        BoundHud* b = m_hud.bound();
        if (m_selection.selectedEntity() >= 0 && b != nullptr && b->loadButton) {
            b->loadButton->toggleLoadMode();
            m_selection.selectEntity(m_selection.selectedEntity(), SelectMode::Fresh);
        }
    }, "", this);
    c.registerCommand("showFriendlyForces", [this] { showForces(true); }, "", this);
    c.registerCommand("showEnemyForces", [this] { showForces(false); }, "", this);
    c.registerCommand("selectEntity", [this](uint32_t entity) {
        // Only an existing entity; an unknown number does nothing.
        if (m_battle.possibleOrders() != nullptr && m_s.combat.entities.exists(entity))
            m_selection.selectEntity(static_cast<int32_t>(entity), SelectMode::Fresh);
    }, "", this);
    c.registerCommand("joinUnit", [this](uint32_t index) {
        BoundHud* b = m_hud.bound();
        if (m_selection.selectedEntity() < 0 || b == nullptr || !b->joinButtons)
            return;
        if (b->joinButtons->mode() == JoinButtons::Mode::Unjoin)
            b->joinButtons->unjoin();
        else
            b->joinButtons->join(static_cast<int32_t>(index));
    }, "", this);
    c.registerCommand("unitTab", [this](uint32_t tab) {
        // Three tabs: the leader, the line unit and the artillery of the stack.
        BoundHud* b = m_hud.bound();
        if (tab <= 2 && b != nullptr && b->selectedUnitPanel)
            b->selectedUnitPanel->selectTab(tab);
    }, "", this);
    c.registerCommand("rallyUnit", [this] { rallyUnit(); }, "", this);
    c.registerCommand("forceMarch", [this] { forceMarch(); }, "", this);
    c.registerCommand("endDeployment", [this] { endDeployment(); }, "", this);
    c.registerCommand("addReinforcement", [this] {
        const components::TurnCounterComponent* turn = m_battle.turnCounter();
        if (turn != nullptr && turn->deploymentPending == 1)
            m_s.deployment.toggleReinforcements();
    }, "", this);
    c.registerCommand("showFullWeaponsView", [this] { showFullWeapons(true); }, "", this);
    c.registerCommand("hideFullWeaponsView", [this] { showFullWeapons(false); }, "", this);
    c.registerCommand("showMainMenu", [this] { showMainMenu(); }, "", this);
    c.registerCommand("confirmResign", [this] { confirmResign(); }, "", this);
}

void BattleCommands::notify(const std::string& text, NotificationRecord record)
{
    const std::string translated = vdl::utils::translate(text.c_str());
    m_hud.notifications().addMessage(translated);
    if (record != NotificationRecord::StripOnly)
        m_s.eventLog.addText(translated);
    if (record == NotificationRecord::EventLogAndGameLog)
        m_s.log.logNotificationToAllPlayers(text);
}

void BattleCommands::notifySide(uint32_t side, const std::string& text)
{
    if (side == m_s.players.getLocalPlayer()) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_hud.notifications().addMessage(translated);
        m_s.eventLog.addText(translated);
    }
    m_s.log.logNotificationToPlayer(side, text);
}

void BattleCommands::showFullWeapons(bool shown)
{
    BoundHud* b = m_hud.bound();
    if (b == nullptr || !b->miniWeapons || !b->fullWeapons)
        return;
    m_hud.showFullWeapons(shown);
    if (shown && m_selection.selectedEntity() >= 0)
        m_s.events.fire(scripting::EventData::make(scripting::EventTypeId::UnitViewWeapons,
            static_cast<uint32_t>(m_selection.selectedEntity())));
}

void BattleCommands::endDeployment()
{
    if (!m_s.deployment.canEndDeployment())
        return;
    m_selection.selectEntity(-1, SelectMode::Fresh);
    m_s.deployment.endDeployment();
    BoundHud* b = m_hud.bound();
    if (b != nullptr && b->scenarioInfo) {
        m_hud.placeSidePanels(b->scenarioInfo->getBottomEdge());
        b->scenarioInfo->refresh();
    }
    if (b != nullptr && b->endTurnButton)
        b->endTurnButton->setEnabled(true);
}

void BattleCommands::combatConfirm()
{
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (!m_s.config.getBool("combat-analysis-enabled") || possible == nullptr)
        return;
    std::shared_ptr<orders::Order> order = m_selection.previewedOrder();
    if (!order)
        return;
    const int32_t entity = static_cast<int32_t>(order->getEntity());
    possible->issueOrder(order, {});
    m_selection.clearSelection(entity);
}

void BattleCommands::combatCancel()
{
    m_display.hideArrows();
    if (!m_selection.previewedOrder())
        return;
    m_selection.clearPreviews();
    if (m_battle.possibleOrders() != nullptr)
        m_selection.selectEntity(m_selection.selectedEntity(), SelectMode::Fresh);
}

void BattleCommands::cancel()
{
    if (!m_s.facing.isDragging()) {
        combatCancel();
        return;
    }
    m_s.facing.beginFacingDrag(-1);
    if (m_battle.possibleOrders() != nullptr)
        m_selection.selectEntity(m_selection.selectedEntity(), SelectMode::Fresh);
}

void BattleCommands::moveCameraTo(uint32_t unit)
{
    const auto* position = m_s.combat.entities.getComponent<components::PositionComponent>(unit);
    const orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (position == nullptr || possible == nullptr)
        return;
    for (uint32_t camera : m_s.combat.entities.holdersInIdOrder(ComponentType::Camera)) {
        uint32_t side = 0;
        if (!sideOf(m_s.combat.entities, camera, side) || side != possible->side())
            continue;
        if (auto* cameraPosition = m_s.combat.entities.getComponent<components::PositionComponent>(camera)) {
            cameraPosition->position = position->position;
            m_s.camera.requestClamp();
            m_s.camera.applyCameraEntities();
        }
        return;
    }
}

void BattleCommands::selectNextEntity()
{
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (possible == nullptr || m_battle.world() == nullptr)
        return;
    std::set<uint32_t> ready;
    possible->collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Include);
    // The enemies' hexes, to measure each unit's distance to the nearest.
    std::vector<const staticmodel::Hex*> enemies;
    for (uint32_t id : m_s.combat.entities.holdersInIdOrder(ComponentType::HitPoints)) {
        uint32_t side = 0;
        if (sideOf(m_s.combat.entities, id, side) && side != possible->side()) {
            if (const staticmodel::Hex* hex = m_s.combat.positions.getHex(id))
                enemies.push_back(hex);
        }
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
        const staticmodel::Hex* hex = m_s.combat.positions.getHex(id);
        if (hex == nullptr)
            continue;
        int32_t nearest = INT_MAX;
        for (const staticmodel::Hex* enemy : enemies)
            nearest = std::min(nearest, hex->distanceTo(*enemy));
        records.push_back({nearest, hex->index(), id});
    }
    if (records.empty())
        return;
    std::stable_sort(records.begin(), records.end());
    size_t pick = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (static_cast<int32_t>(records[i].entity) == m_selection.selectedEntity()) {
            pick = (i + 1) % records.size();
            break;
        }
    }
    m_selection.selectEntity(static_cast<int32_t>(records[pick].entity), SelectMode::Fresh);
    moveCameraTo(records[pick].entity);
}

void BattleCommands::selectNextEntitySequential(uint32_t direction)
{
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (possible == nullptr || m_battle.world() == nullptr)
        return;
    std::set<uint32_t> ready;
    possible->collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Include);
    std::vector<uint32_t> list;
    for (uint32_t id : ready) {
        const auto* deployment = m_s.combat.entities.getComponent<components::DeploymentComponent>(id);
        if (deployment == nullptr || deployment->deployed)
            list.push_back(id);
    }
    if (list.empty())
        return;
    const int32_t selected = m_selection.selectedEntity();
    const auto at = std::find(list.begin(), list.end(), static_cast<uint32_t>(selected));
    size_t pick = 0;
    if (at != list.end() && selected >= 0) {
        const size_t i = static_cast<size_t>(at - list.begin());
        pick = direction != 0 ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
    }
    m_selection.selectEntity(static_cast<int32_t>(list[pick]), SelectMode::Fresh);
    moveCameraTo(list[pick]);
}

void BattleCommands::selectWeapon(uint32_t index)
{
    BoundHud* b = m_hud.bound();
    if (m_battle.possibleOrders() == nullptr || b == nullptr || !b->weaponButtons || m_selection.selectedEntity() < 0)
        return;
    std::shared_ptr<orders::Order> previewed;
    if (m_s.config.getBool("combat-analysis-enabled"))
        previewed = m_selection.previewedOrder();
    b->weaponButtons->selectIndex(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
    m_selection.selectEntity(m_selection.selectedEntity(), SelectMode::KeepWeapon);
    if (previewed && previewed->getType() == OrderType::RangedAttack && b->weaponButtons->selectedRangedWeapon()) {
        const auto& old = static_cast<const orders::RangedAttackOrder&>(*previewed);
        for (const auto& [hex, entry] : m_selection.offers().hexOrders()) {
            if (typeOf(entry) != OrderType::RangedAttack)
                continue;
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
            if (attack.getEntity() == old.getEntity() && attack.getTarget() == old.getTarget()) {
                if (m_selection.previewOrder(entry->order))
                    m_selection.showOrderPreview();
                return;
            }
        }
    }
    m_selection.clearPreviews();
}

void BattleCommands::rallyUnit()
{
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    const int32_t selected = m_selection.selectedPhasingUnit();
    if (possible == nullptr || selected < 0)
        return;
    HexOrderMap rallies;
    for (const auto& entry : possible->getOrders()) {
        if (typeOf(entry) != OrderType::Rally)
            continue;
        if (const staticmodel::Hex* hex = m_s.combat.positions.getHex(entry->order->getEntity()))
            rallies.emplace(hex->index(), entry);
    }
    const bool any = !rallies.empty();
    m_selection.offerHexOrders(std::move(rallies));
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->rallyButton)
        b->rallyButton->setPressed(any);
}

void BattleCommands::forceMarch()
{
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    const int32_t selected = m_selection.selectedPhasingUnit();
    if (possible == nullptr || selected < 0)
        return;
    std::shared_ptr<orders::PossibleOrder> only;
    int count = 0;
    for (const auto& entry : possible->getOrders()) {
        if (typeOf(entry) == OrderType::ForceMarchRoll && entry->order->getEntity() == static_cast<uint32_t>(selected)) {
            only = entry;
            ++count;
        }
    }
    if (count == 1)
        possible->issueOrder(only->order, {});
}

void BattleCommands::showMainMenu()
{
    m_s.windows.showWindow(staticmodel::battleMenuWindow(m_s.combat.mod, m_s.players.isNetworkGame()));
}

void BattleCommands::confirmResign()
{
    m_s.windows.closeWindow(staticmodel::window::kConfirmResign);
    m_s.windows.closeWindow(staticmodel::battleMenuWindow(m_s.combat.mod, true));
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (possible == nullptr)
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& entry : possible->getOrders()) {
        if (typeOf(entry) == OrderType::Resign)
            resign = entry->order;
    }
    if (resign)
        possible->issueOrder(resign, {});
}

void BattleCommands::showForces(bool friendly)
{
    // The forces summary: one unit of each kind of the local side's, and of the others'.
    const orders::PossibleOrders* possible = m_battle.possibleOrders();
    const uint32_t side = possible != nullptr ? possible->side() : m_s.players.getLocalPlayer();
    const wincontrollers::UnitTypeList forces(side, m_s.combat.entities);
    m_s.windows.showWindow(staticmodel::window::kUnitInfo);
    auto* controller = m_s.windows.getController<wincontrollers::UnitInfoController>("unit-info");
    const uint32_t shown = friendly ? forces.firstOwnUnit() : forces.firstOtherUnit();
    if (controller != nullptr && shown != static_cast<uint32_t>(-1))
        controller->show(shown);
}

void BattleCommands::showUnitInfo(uint32_t entity)
{
    m_s.windows.showWindow(staticmodel::window::kUnitInfo);
    if (auto* controller = m_s.windows.getController<wincontrollers::UnitInfoController>("unit-info"))
        controller->show(entity);
}

} // namespace gameui
