// How units are grouped and formed, from the HUD. "formationButton" shows when the selected unit
// may change formation, pictured after its formation, and issues the Morph order
// ("changeFormation"). "leaderMergeButton" arms a merge mode in which the in-game UI offers the
// moves that join units (a leader merge, an artillery attachment, a permanent merge);
// "leaderSelectButton" passes the selection to another unit in the same hex.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HudPorts.h"

#include <cstdint>

namespace gameui {

class HudOrders;

class FormationButton {
public:
    // Registers "changeFormation".
    FormationButton(const state::EntityManager& entities, scripting::CommandManager& commands,
        const logic::EntityInfo& entityInfo, const staticmodel::Mod& mod);
    ~FormationButton();
    FormationButton(const FormationButton&) = delete;
    FormationButton& operator=(const FormationButton&) = delete;

    // A button is kept and hidden; null is ignored.
    void setButton(ax::ui::Button* button);
    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    void clearControls() { m_button = nullptr; }
    void refresh(int32_t entity);
    // Issues the last Morph entry.
    void changeFormation();

private:
    // The picture of a unit with a formation layout or an interpenetration type.
    void choosePicture(uint32_t entity);

    const staticmodel::Mod& m_mod;
    ax::ui::Button* m_button = nullptr;
    int32_t m_selected = -1;
    const state::EntityManager& m_entities;
    HudOrders* m_orders = nullptr;
    scripting::CommandManager& m_commands;
};

class LeaderButtons {
public:
    // Looks the two buttons up; the first refresh hides them.
    LeaderButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
        logic::PositionInfo& positions, const logic::EntityInfo& entityInfo);

    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    void refresh(int32_t entity);
    MergeMode mode() const { return m_mode; }
    MergeMode candidateMode() const { return m_candidateMode; }
    void toggleMerge();
    // Selects the next unit of the hex: a leader goes to artillery, else to a unit; a unit to a
    // leader, else to artillery; artillery to a unit, else to a leader.
    void selectNextInHex();

private:
    // The units of the entity's hex with Allegiance and Selectable components.
    void unitsInHex(uint32_t entity, std::vector<uint32_t>& out) const;
    void artilleryStep(int32_t entity, uint32_t side);
    void permanentMergeStep(uint32_t entity, int32_t category);
    void showWithPicture(ax::ui::Button& button, const char* path, const char* warning);
    void showMerge(const char* path, const char* warning);
    void showSelect(const char* path, const char* warning);

    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    const logic::EntityInfo& m_entityInfo;
    ax::ui::Button* m_mergeButton = nullptr;
    ax::ui::Button* m_selectButton = nullptr;
    HudOrders* m_orders = nullptr;
    MergeMode m_mode = MergeMode::Off;
    MergeMode m_candidateMode = MergeMode::Off;
    int32_t m_selected = -1;
};

} // namespace gameui
