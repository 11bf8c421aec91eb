// The compact weapons panel ("panelMiniWeaponsView"): one line per weapon of the selected unit
// with its help icon, its name and an ammunition warning, then the close-combat weapon. The
// expanded panel (`FullWeaponsView`) chooses the weapons and their order and hands them here, so
// both list the same. Line 0 is the layout's ("weaponIcon0", "weaponName0", "weaponStatusIcon0");
// later lines are copies that are kept and hidden when not needed. A panel missing any of these
// controls (or its "disclosureTriangle") stays as the layout has it and ignores every call.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gameui {

// What both weapons panels share: the help sheet, the help icons and the ammunition icons.
class WeaponsPanelArt {
public:
    WeaponsPanelArt(const logic::CombatInfo& combat, const gamerules::LimitedInformation& limitedInformation,
        std::string artFolder)
        : m_combat(combat), m_limitedInformation(limitedInformation), m_artFolder(std::move(artFolder))
    {
    }
    // Loads "help/help.plist" the first time in this panel's life (one battle).
    void loadHelpSheet();
    // "help/weapon-<helpicon>.png" in the icon; hidden without a help icon or its frame.
    static void showHelpIcon(ax::ui::ImageView* icon, const std::string& helpIcon);
    // The out-of- or low-ammunition icon of the unit's weapon; hidden when neither applies, when
    // the unit is another side's under limited information, or when the frame is missing.
    void showAmmoIcon(uint32_t entity, const staticmodel::RangedWeaponSpec* weapon, ax::ui::ImageView* icon) const;

private:
    const logic::CombatInfo& m_combat;
    const gamerules::LimitedInformation& m_limitedInformation;
    std::string m_artFolder;
    bool m_helpLoaded = false;
};

class MiniWeaponsView {
public:
    MiniWeaponsView(ax::Node* root, const logic::CombatInfo& combat, const std::string& artFolder,
        const gamerules::LimitedInformation& limitedInformation);

    // The lines of `weapons`, then of `closeWeapon` (null: none); hidden when there is no line.
    void update(const std::vector<const staticmodel::RangedWeaponSpec*>& weapons, const staticmodel::WeaponSpec* closeWeapon,
        uint32_t entity);
    void setVisible(bool visible);
    void setPositionY(float y);

    bool isValid() const { return m_valid; }
    ax::ui::ImageView* panel() const { return m_panel; }

private:
    struct Row {
        ax::ui::ImageView* icon = nullptr;
        ax::ui::Text* name = nullptr;
        ax::ui::ImageView* status = nullptr;
    };
    void addRow();

    WeaponsPanelArt m_art;
    ax::ui::ImageView* m_panel = nullptr;
    std::vector<Row> m_rows;
    bool m_valid = false;
    float m_rowHeight = 0.0f;
    float m_topMargin = 0.0f;
    float m_iconDrop = 0.0f;
    float m_nameDrop = 0.0f;
    float m_statusDrop = 0.0f;
    ax::ui::ImageView* m_disclosureTriangle = nullptr;
};

} // namespace gameui
