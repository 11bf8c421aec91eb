// The Space statistics block of the battle HUD: a column of unit statistic rows ("unitStats" + i,
// one per entry of the mod's unit stat-type list), one or two weapon-group panels ("weapon" + 0
// and 1), a close-combat weapon panel ("weaponClose0"), the unit's picture and the unit and
// faction panels. Filled on every selection change; the commands "weaponTab" and "weaponGroup"
// (and touches of the panels) choose a weapon, which goes back to the HUD as its chosen weapon.
// Built by the HUD for a Space mod's map overlay; construction stops (and the block stays inert)
// when a weapon-group panel is missing.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/panels/SpaceWeaponStatView.h"
#include "gameui/panels/SpaceWeaponStatViewGroup.h"
#include "gameui/panels/StatView.h"
#include "menuui/ScopedTouch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gameui {

class HelpUnitImages;
class WeaponButtons;

class SpaceStatViews final {
public:
    // `layout`: the overlay's, which sets the height of the weapon tabs. The weapon chosen goes to
    // `weapons` (null: the layout has no weapon buttons), bound before the views and gone after them.
    SpaceStatViews(const staticmodel::Mod& mod, ax::Node& root, const state::EntityManager& entities, const art::Frames& frames,
        const logic::CombatInfo& combat, const logic::EntityInfo& entityInfo, scripting::CommandManager& commands,
        WeaponButtons* weapons, wincontrollers::TooltipCollection& tooltips, OverlayLayout layout,
        const HelpUnitImages& helpImages);
    ~SpaceStatViews();
    SpaceStatViews(const SpaceStatViews&) = delete;
    SpaceStatViews& operator=(const SpaceStatViews&) = delete;

    // The unit (0xFFFFFFFF: none) with the HUD's chosen group and weapon; `closeOutOfRange` marks
    // the close weapon as out of reach.
    void refresh(uint32_t entity, uint32_t selectedGroup, const staticmodel::RangedWeaponSpec* selectedWeapon,
        bool closeOutOfRange);
    // "weaponTab": that group's tab; the group count stands for the close weapon.
    void selectWeaponTab(uint32_t group, uint32_t tab);
    // "weaponGroup": the group's weapons (or, past the groups, the close weapon).
    void selectWeaponGroup(uint32_t group);
    void selectCloseWeapon();
    void onCloseWeaponTouched();
    bool isCloseWeaponSelected() const { return m_closeSelected; }
    bool wasWeaponGroupChosen() const { return m_groupChosen; }

    const std::vector<StatView>& unitRows() const { return m_unitRows; }
    size_t groupCount() const { return m_groups.size(); }
    SpaceWeaponStatViewGroup& group(size_t i) const { return *m_groups[i]; }
    SpaceWeaponStatView* closeStats() const { return m_closeStats.get(); }

private:
    void clear();
    void fillUnitStats(uint32_t entity, bool canCharge);
    void setCloseTabIcon(bool selected);
    void setSelectButtons(int32_t selected, size_t enabledCount);
    void switchGroupsOff(size_t from);
    bool canCharge(uint32_t entity) const;
    // The unit statistic's value as the 8-segment bar shows it.
    float scaled(float value, const char* key) const;

    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    const logic::CombatInfo& m_combat;
    const logic::EntityInfo& m_entityInfo;
    std::vector<StatView> m_unitRows;
    std::vector<std::unique_ptr<SpaceWeaponStatViewGroup>> m_groups;
    bool m_blockCapitals;
    const art::Frames& m_frames;
    scripting::CommandManager& m_commands;
    WeaponButtons* m_weapons;
    const HelpUnitImages& m_helpImages;
    ax::Sprite* m_unitImage = nullptr;
    float m_unitImageScale = 1.0f;
    ax::ui::ImageView* m_unitInfoPanel = nullptr;
    bool m_busy = false;
    std::unique_ptr<SpaceWeaponStatView> m_closeStats;
    ax::ui::ImageView* m_closePanel = nullptr;
    ax::ui::Button* m_closeTab = nullptr;
    ax::Sprite* m_closeTabIcon = nullptr;
    bool m_closeShot = false;
    ax::ui::ImageView* m_factionPanel = nullptr;
    bool m_closeSelected = false;
    ax::ui::ImageView* m_unitPanel = nullptr;
    uint32_t m_entity = 0xFFFFFFFFu;
    std::vector<ax::ui::Button*> m_selectButtons;
    bool m_groupChosen = false;
    // Every control was looked up: a missing weapon-group panel stops the binding and leaves the
    // block inert (no commands, no refresh), so nothing reads the controls never bound.
    bool m_bound = false;
    // The close-combat panel's callback.
    menuui::ScopedTouch m_closeTouch;
};

} // namespace gameui
