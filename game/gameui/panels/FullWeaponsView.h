// The expanded weapons panel ("panelFullWeaponsView"): one row per weapon of the selected unit
// (and of the units it carries) with its help icon, name, ammunition icon, its strength against
// armoured targets at a handful of ranges, against soft targets and its armour piercing; an
// indirect-fire twin ("x-indirect" beside "x-direct") with one strength at every range is shown at
// the end of its direct twin's row. The strongest weapon that outranges the others comes first;
// two short rows of one column count share a line. It then hands its weapon list to the compact
// panel. Row 0 is the layout's; later rows and columns are copies, kept and hidden when unused.
#pragma once

#include "base/Vec2.h"
#include "gameui/common/Forward.h"
#include "gameui/panels/MiniWeaponsView.h"

#include "base/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gameui {

class FullWeaponsView {
public:
    struct WeaponRow {
        ax::ui::ImageView* weaponIcon = nullptr;
        ax::ui::Text* weaponName = nullptr;
        ax::ui::ImageView* rangeIcon = nullptr;
        ax::ui::ImageView* strengthIcon = nullptr;
        ax::ui::ImageView* strengthVsSoftIcon = nullptr;
        ax::ui::ImageView* armourPiercingIcon = nullptr;
        ax::ui::ImageView* rangeIconCopy = nullptr;
        ax::ui::ImageView* strengthIconCopy = nullptr;
        ax::ui::ImageView* armourPiercingIconCopy = nullptr;
        ax::ui::ImageView* statusIcon = nullptr;
        ax::ui::Text* armourPiercingValue = nullptr;
        ax::ui::Text* armourPiercingValueCopy = nullptr;
        ax::ui::Text* strengthVsSoftValue = nullptr;
        std::vector<ax::ui::Text*> rangeValues;
        std::vector<ax::ui::Text*> strengthValues;
        ax::ui::ImageView* frame = nullptr;
        float rightEdge = 0.0f;
        int32_t columnCount = 0;
        float shift = 0.0f;
        int32_t weaponIndex = -1;

        // Every control of the row, the columns last.
        std::vector<ax::ui::Widget*> widgets() const;
    };

    FullWeaponsView(ax::Node* root, const logic::CombatInfo& combat, const state::EntityManager& entities,
        MiniWeaponsView& mini, const std::string& artFolder, const gamerules::LimitedInformation& limitedInformation);
    ~FullWeaponsView();
    FullWeaponsView(const FullWeaponsView&) = delete;
    FullWeaponsView& operator=(const FullWeaponsView&) = delete;

    // Rebuilds both panels for the unit (0xFFFFFFFF: hides this one); this one ends hidden.
    void update(uint32_t entity);
    void setVisible(bool visible);
    void setPositionY(float y);

    bool isValid() const { return m_valid; }
    ax::ui::ImageView* panel() const { return m_panel; }
    const std::vector<std::unique_ptr<WeaponRow>>& rows() const { return m_rows; }
    // The weapons the compact panel was last given, in its order.
    const std::vector<const staticmodel::RangedWeaponSpec*>& listed() const { return m_listed; }

private:
    struct Candidate;

    void addRow();
    void ensureColumn(WeaponRow& row, size_t column);
    static void moveRow(WeaponRow& row, ax::Vec2 offset);
    void fillRangedRow(WeaponRow& row, const Candidate& candidate, uint32_t entity);
    void fillMeleeRow(WeaponRow& row, const staticmodel::WeaponSpec& weapon);
    void placeRows(size_t used, float width, int32_t pairFirst, int32_t pairSecond);

    MiniWeaponsView& m_mini;
    const logic::CombatInfo& m_combat;
    const state::EntityManager& m_entities;
    WeaponsPanelArt m_art;
    ax::ui::ImageView* m_panel = nullptr;
    std::vector<std::unique_ptr<WeaponRow>> m_rows;
    bool m_valid = false;
    float m_rowHeight = 0.0f;
    float m_topMargin = 0.0f;
    float m_iconDrop = 0.0f;
    float m_nameDrop = 0.0f;
    float m_rangeValueDrop = 0.0f;
    float m_strengthValueDrop = 0.0f;
    float m_rangeIconDrop = 0.0f;
    float m_strengthIconDrop = 0.0f;
    float m_armourPiercingIconDrop = 0.0f;
    float m_armourPiercingValueDrop = 0.0f;
    float m_statusIconDrop = 0.0f;
    float m_minimumWidth = 0.0f;
    ax::ui::ImageView* m_disclosureTriangle = nullptr;
    std::vector<const staticmodel::RangedWeaponSpec*> m_listed;
};

} // namespace gameui
