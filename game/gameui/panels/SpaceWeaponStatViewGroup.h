// One weapon-group panel of the Space statistics block: the image view "weapon" + i, its weapon
// tabs ("weapon" + i + "Tab" + k, each with an icon telling primary or secondary group, fired,
// destroyed and selected), a "destroyed" overlay and the statistics panel of the chosen tab's
// weapon. Choosing a tab makes that weapon the HUD's chosen weapon. With the mod's
// "showAllWeaponsInGroup" the block has this one group, which fills up to three panels ("weapon"
// + 0, 1, 2) at once and has no touch area. Owned by the Space statistics block,
// whose `tabChosen` its touched panel calls.
#pragma once

#include "base/Vec2.h"
#include "gameui/common/Forward.h"
#include "gameui/panels/SpaceWeaponStatView.h"
#include "logic/CombatInfo.h"
#include "menuui/ScopedTouch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gameui {

class WeaponButtons;

// The layout of "map-overlay" the block sits in: the full one, or a per-device compact variant,
// whose weapon tabs are lower except on a tablet.
enum class OverlayLayout { Full, Compact };
// Whether a weapon of the group has fired this turn: its tab icons are then marked as shot.
enum class GroupFire { Unfired, Fired };
// Whether the group is the one chosen on the HUD: its panel is then highlighted.
enum class GroupChoice { Unchosen, Chosen };

class SpaceWeaponStatViewGroup {
public:
    SpaceWeaponStatViewGroup(const staticmodel::Mod& mod, ax::ui::ImageView* panel, const art::Frames& frames, int32_t index,
        bool blockCapitals, WeaponButtons* weapons, std::function<void(uint32_t group, uint32_t tab)> tabChosen, wincontrollers::TooltipCollection& tooltips,
        OverlayLayout layout);
    ~SpaceWeaponStatViewGroup();
    SpaceWeaponStatViewGroup(const SpaceWeaponStatViewGroup&) = delete;
    SpaceWeaponStatViewGroup& operator=(const SpaceWeaponStatViewGroup&) = delete;

    // Shows the weapons; the tab of `preferred` (when listed) is the chosen one. An empty list
    // switches the group off.
    void show(const std::vector<logic::WeaponRef>& refs, GroupFire fire, GroupChoice choice,
        const staticmodel::RangedWeaponSpec* preferred);
    void switchOff();
    // Chooses the tab (nothing outside the list) and tells the HUD.
    void selectTab(int32_t tab);
    void deselect();
    bool isShowingWeapons() const { return m_touchPanel != nullptr && !m_refs.empty(); }
    ax::Vec2 getPosition() const;
    // Any touch of the panel chooses the shown tab again.
    void onPanelTouched();

    int32_t selectedTab() const { return m_selectedTab; }
    const std::vector<logic::WeaponRef>& refs() const { return m_refs; }
    size_t tabCount() const { return m_tabs.size(); }
    ax::ui::Button* tab(size_t k) const { return m_tabs[k].first; }
    ax::Sprite* tabIcon(size_t k) const { return m_tabs[k].second; }

private:
    // The tab's background, size and icon for the current list; `move` places it at `position`.
    void dressTab(size_t k, bool selected, bool move, ax::Vec2 position);
    std::string iconKind(size_t k) const;
    void showPanels();

    // Null: the layout has no weapon buttons.
    WeaponButtons* m_weapons;
    const art::Frames& m_frames;
    // A tab touched on the panel goes to the block that owns the group.
    std::function<void(uint32_t group, uint32_t tab)> m_tabChosen;
    int32_t m_index;
    int32_t m_selectedTab = 0;
    SpaceWeaponStatView m_ownPanel;
    std::vector<std::unique_ptr<SpaceWeaponStatView>> m_extraPanels;
    ax::ui::ImageView* m_touchPanel = nullptr;
    ax::ui::ImageView* m_destroyedOverlay = nullptr;
    std::vector<logic::WeaponRef> m_refs;
    std::vector<std::pair<ax::ui::Button*, ax::Sprite*>> m_tabs;
    bool m_fired = false;
    OverlayLayout m_layout;
    const staticmodel::Mod& m_mod;
    // The touch panel's callback.
    menuui::ScopedTouch m_touch;
};

} // namespace gameui
