// One weapon statistics panel of the Space statistics block: an image view of the layout with a
// title ("textWeapon" + index + "Title", "textWeaponClose" + index + "Title" for the close-combat
// panel) and one `StatView` row per entry of the mod's weapon stat-type list ("weaponStats" + i;
// a close panel only the entries marked close). It shows one ranged weapon or a close weapon's
// strength. Without a panel it binds nothing and only hides.
#pragma once

#include "base/Vec2.h"
#include "gameui/common/Forward.h"
#include "gameui/panels/StatView.h"

#include "base/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gameui {

class SpaceWeaponStatView {
public:
    SpaceWeaponStatView(const staticmodel::Mod& mod, ax::ui::ImageView* panel, const art::Frames& frames, int32_t index,
        bool blockCapitals, bool close, wincontrollers::TooltipCollection& tooltips);

    // The reference's ranged weapon; hides a close panel, or without a weapon or profile.
    void show(const logic::WeaponRef& ref);
    // The close weapon's strength (the unit's own when the weapon's is "user"); toggles the
    // out-of-range overlay on when asked and not already shown.
    void showClose(const staticmodel::WeaponSpec* weapon, int32_t strength, bool outOfRange);
    void hide();
    ax::Vec2 getPosition() const;

    const std::vector<StatView>& rows() const { return m_rows; }
    ax::ui::ImageView* panel() const { return m_panel; }

private:
    // x / M x 5 of the key's maximum, unless the mod shows precise values.
    float scaled(float value, const char* key) const;
    std::string capitals(const std::string& text) const;

    const staticmodel::Mod& m_mod;
    ax::ui::Text* m_title = nullptr;
    bool m_blockCapitals;
    bool m_close;
    ax::ui::ImageView* m_outOfRangeOverlay = nullptr;
    ax::ui::ImageView* m_panel;
    std::vector<StatView> m_rows;
};

} // namespace gameui
