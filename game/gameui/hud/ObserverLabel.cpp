#include "gameui/hud/ObserverLabel.h"

#include "components/ActionPointsComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/common/HudPorts.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/panels/PanelText.h"
#include "logic/EntityInfo.h"
#include "orders/OrderRecorder.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "utils/MessageCatalogue.h"
#include "utils/Strings.h"


namespace gameui {

namespace {
constexpr const char* kObserverWindow = "map-overlay";
} // namespace

ObserverLabel::ObserverLabel(HudWindows& windows, const state::EntityManager& entities, const staticmodel::Mod& mod,
    const logic::EntityInfo& entityInfo, const orders::OrderRecorder& replay, const core::PlayerRoster& players)
    : m_mod(mod), m_windows(windows), m_entities(entities), m_entityInfo(entityInfo), m_replay(replay), m_players(players)
{
}

void ObserverLabel::refresh()
{
    std::string text = "Observing a game";
    if (m_orders != nullptr) {
        if (!describe(text))
            return;
        if (m_mod.getBlockCapitalUnitStats())
            text = vdl::utils::toUpperAscii(text);
    }
    m_windows.setControlText(kObserverWindow, "selectedEntityName", text);
}

bool ObserverLabel::describe(std::string& text)
{
    using vdl::utils::translate;
    const uint32_t side = m_orders->side();
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
    if (m_entities.getComponent<components::SideComponent>(side) == nullptr || m_endTurnButton == nullptr || turn == nullptr)
        return false;
    const bool ourTurn = turn->phasingSide == side;
    const bool over = turn->stage == components::TurnCounterStage::Over;
    bool done = false;
    if (ourTurn) {
        bool onlyOffMapLeft = false;
        done = m_orders->allUnitsDone(onlyOffMapLeft);
        // While placing, End turn ends the deployment as End deployment does: the glow that says
        // "nothing left to do this turn" would point past the deployment panel.
        m_endTurnButton->setHighlighted(done && turn->stage != components::TurnCounterStage::Pregame);
        if (m_offMapButton != nullptr)
            m_offMapButton->setHighlighted(!over && onlyOffMapLeft);
    }
    const int32_t selected = m_orders->selectedEntity();
    const auto* selectable =
        selected != kNoSelection ? m_entities.getComponent<components::SelectableComponent>(static_cast<uint32_t>(selected)) : nullptr;
    if (selectable != nullptr) {
        text = m_mod.showSelectionAllegiance() ? m_entityInfo.getFullDisplayName(static_cast<uint32_t>(selected))
                                               : selectable->name;
        // A pile is drawn as its top counter: the name says how many stand there (a tap on the
        // hex again selects the next).
        if (const int32_t together = m_entityInfo.countUnitsInHexOf(static_cast<uint32_t>(selected)); together > 1)
            text = formatTranslated("{} ({} units in this hex)", text, together);
        m_lastName = text;
    } else if (over && m_offMapButton != nullptr) {
        m_offMapButton->setHighlighted(false);
        text = translate("The game is over.");
    } else if (!ourTurn) {
        text = translate(m_players.isNetworkGame() ? "It is your opponent's turn." : "Your enemy is playing...");
    } else if (m_replay.getReplayMode() != 0) {
        text = translate("Replay in progress...");
    } else if (!turn->pendingEntities.empty()) {
        // An action is under way: the unit that acts keeps its name on the label.
        text = m_lastName;
    } else if (turn->stage == components::TurnCounterStage::Pregame) {
        // Placing spends no points and gives no orders: the done and points texts would mislead.
        text = translate("Place your units, then tap End deployment.");
    } else if (!done) {
        text = translate("Tap a unit to select it.");
    } else {
        // No unit may act once the side's points are spent, though some have not moved.
        const auto* points = m_entities.getSideActionPoints(side);
        text = translate(points != nullptr && points->points == 0 ? "You have used all your action points."
                                                                  : "You have moved all your units.");
    }
    return true;
}

} // namespace gameui
