// The scenario part of the battle screen's map overlay: the title, the time-of-day icon, the
// current player's objectives with their state icons, and one flag and victory-point total per
// side. It reads the live state (turn counter, sides, objectives, control points) straight from
// the entity store. The in-game UI makes one per binding of the overlay and refreshes it after
// every completed action.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class ScenarioInfoPanel {
public:
    // `scenarioPath`: the state file of the scenario (the "last-loaded-scenario" setting), read
    // for its title and its computer-player sides. Missing controls are left out silently.
    ScenarioInfoPanel(const staticmodel::Mod& mod, state::EntityManager& entities, ax::Node* root,
        const std::string& scenarioPath, const staticmodel::CampaignList& campaigns);
    ScenarioInfoPanel(const ScenarioInfoPanel&) = delete;
    ScenarioInfoPanel& operator=(const ScenarioInfoPanel&) = delete;

    // The general panel's visibility, the objectives and the side totals.
    void refresh();
    // Rebuilds the objective list with the phasing side's objectives; during a computer's turn, those
    // of the side shown before it, with their marks as they stand.
    void refreshObjectives();
    // Forgets the looked-up controls (but the victory-point panel and its side controls) and the
    // computer sides, before the in-game UI deletes the panel.
    void reset();
    // The players of the battle as it is played answer which sides the computer plays, in place of
    // the scenario file's list: a new game may give the person either side. Shows the objectives
    // again by that answer.
    void followPlayers(const core::PlayerRoster& players);
    bool isVictoryPointsPanel(const ax::Node* node) const;
    // The bottom edge of the victory-point panel when shown, else of the general panel, else 0.
    float getBottomEdge() const;

    size_t sideControlCount() const { return m_sideIcons.size(); }
    const std::set<uint32_t>& aiSides() const { return m_aiSides; }

    // The victory points side `side` holds: the other sides' losses, its own exits and awards,
    // and each control point it holds added with the total cut to a whole number every time.
    static int32_t sideTotal(const state::EntityManager& entities, uint32_t side);

private:
    void showFlag(uint32_t index, const std::string& code, const std::string& fallbackCode);

    const staticmodel::Mod& m_mod;
    state::EntityManager& m_entities;
    // The panel's controls, found when it is built and forgotten together by reset.
    struct Controls {
        ax::ui::Text* scenarioTitle = nullptr;
        ax::ui::ImageView* dayNightIcon = nullptr;
        ax::ui::ListView* objectiveList = nullptr;
        ax::ui::ImageView* generalPanel = nullptr;
    };
    Controls m_controls;
    std::set<uint32_t> m_aiSides;
    const core::PlayerRoster* m_players = nullptr;
    // The side whose objectives the list shows.
    std::optional<uint32_t> m_shownSide;
    ax::ui::ImageView* m_victoryPointsPanel = nullptr;
    std::vector<ax::ui::ImageView*> m_sideIcons;
    std::vector<ax::ui::Text*> m_sideTotals;
};

} // namespace gameui
