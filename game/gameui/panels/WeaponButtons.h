// The weapons the selected unit (with the units it carries) can use: one layout button per weapon
// ("weaponButton0", 1, ...), the chosen one marked, named in "weaponInfoLabel" over
// "weaponInfoBackground"; "nextWeaponButton" runs "selectNextWeapon". The in-game UI asks which
// weapon is chosen when it builds the possible attacks and changes the choice by index; the Space
// statistics views' weapon tabs change it by weapon.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class HudOrders;

class WeaponButtons {
public:
    // An entry: a ranged weapon with the unit that holds it, or the close weapon (entity -1).
    struct Entry {
        int32_t entity = -1;
        const staticmodel::RangedWeaponSpec* ranged = nullptr;
    };

    // Finds the controls (the next button hidden) and registers "selectNextWeapon". The entity
    // queries answer whether a unit's tree takes close-combat orders.
    WeaponButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
        const logic::CombatInfo& combat, const logic::EntityInfo& entityInfo, const art::Frames& frames,
        wincontrollers::TooltipCollection& tooltips, scripting::CommandManager& commands);
    ~WeaponButtons();
    WeaponButtons(const WeaponButtons&) = delete;
    WeaponButtons& operator=(const WeaponButtons&) = delete;

    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    // Rebuilds the list and the buttons; the choice goes back to the first entry for another unit.
    void refresh(int32_t entity);
    // Clamped to the list.
    void selectIndex(int32_t index);
    // The next entry; the last one stays chosen.
    void selectNextWeapon();
    // That weapon of the unit (or of a unit it carries); the first entry when it is not listed.
    void selectWeapon(int32_t entity, const staticmodel::RangedWeaponSpec* weapon) { selectIndex(indexOf(entity, weapon)); }
    // The first close-combat weapon; the choice stays when the list has none.
    void selectFirstCloseWeapon();
    // When the chosen ranged weapon is not in the set, the first entry whose weapon is.
    void preferWeaponIn(const std::set<const staticmodel::RangedWeaponSpec*>& weapons);

    int32_t indexOf(int32_t entity, const staticmodel::RangedWeaponSpec* weapon) const;
    int32_t firstCloseWeaponIndex() const;
    int32_t firstRangedWeaponIndex() const;
    const staticmodel::RangedWeaponSpec* selectedRangedWeapon() const;
    const staticmodel::WeaponSpec* selectedCloseWeapon() const;
    components::RangedWeaponComponent* selectedWeaponComponent() const;
    int32_t selectedWeaponGroup() const;

    int32_t selectedIndex() const { return m_selectedIndex; }
    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<const staticmodel::WeaponSpec*>& closeWeapons() const { return m_closeWeapons; }

private:
    // What the info shows after a refresh.
    struct Info {
        std::string text;
        bool shown = false;
    };

    void buildList(uint32_t entity, std::vector<bool>& used);
    void showButton(size_t j, bool used, bool selected, Info& info);
    void showInfo(const Info& info);
    bool validSelection() const;

    const logic::CombatInfo& m_combat;
    const logic::EntityInfo& m_entityInfo;
    const art::Frames& m_frames;
    scripting::CommandManager& m_commands;
    int32_t m_selected = -1;
    int32_t m_selectedIndex = 0;
    std::vector<Entry> m_entries;
    std::vector<const staticmodel::WeaponSpec*> m_closeWeapons;
    const staticmodel::Mod& m_mod;
    std::vector<ax::ui::Button*> m_buttons;
    ax::ui::Button* m_nextButton = nullptr;
    ax::ui::ImageView* m_infoBackground = nullptr;
    ax::ui::Text* m_infoLabel = nullptr;
    const state::EntityManager& m_entities;
    HudOrders* m_orders = nullptr;
    wincontrollers::TooltipCollection& m_tooltips;
};

} // namespace gameui
