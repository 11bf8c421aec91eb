/*
 * Shows the weapons of one group as a strip of tabs and passes the chosen one on. The list given
 * to show is copied and stays the basis for later calls: selectTab, deselect and touches all work
 * on that copy until the next show or switchOff. The selected tab is an index into it, so show has
 * to bring the index into range before the panels are filled. A touch does not select directly but
 * goes through the owner's callback, while selectTab is the step that informs the weapon buttons.
 */
#include "gameui/panels/SpaceWeaponStatViewGroup.h"

#include "base/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "gameui/panels/WeaponButtons.h"
#include "menuui/UILookup.h"
#include "staticmodel/Mod.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "utils/Log.h"
#include "utils/Platform.h"

namespace gameui {

SpaceWeaponStatViewGroup::SpaceWeaponStatViewGroup(const staticmodel::Mod& mod, ax::ui::ImageView* panel,
    const art::Frames& frames, int32_t index, bool blockCapitals, WeaponButtons* weapons, std::function<void(uint32_t group, uint32_t tab)> tabChosen,
    wincontrollers::TooltipCollection& tooltips, OverlayLayout layout)
    : m_weapons(weapons)
    , m_frames(frames)
    , m_tabChosen(std::move(tabChosen))
    , m_index(index)
    , m_ownPanel(mod, panel, frames, index, blockCapitals, false, tooltips)
    , m_layout(layout)
    , m_mod(mod)
{
    // When all weapons are shown at once there is no touch panel. The pointer then stays null, and
    // dressTab and getPosition fall back on other panels.
    m_touchPanel = mod.showAllWeaponsInGroup() ? nullptr : panel;
    m_destroyedOverlay = menuui::findChildImageView(panel, "weaponDestroyedOverlay" + std::to_string(index));
    // The lambda captures this. The touch member is declared last in the class and so is destroyed
    // first, while the callback, list and tabs that the lambda uses still exist.
    menuui::listenToTouches(m_touch, m_touchPanel, [this](ax::Object*, ax::ui::Widget::TouchEventType) { onPanelTouched(); });
    if (mod.showAllWeaponsInGroup() && panel != nullptr) {
        // The search starts at the scene because the extra panels need not lie below this group's
        // own panel. A panel that is not yet part of a scene gets no extra panels. Names that are
        // not found are skipped, so a place in m_extraPanels need not equal the number in the
        // name.
        if (ax::Node* scene = panel->getScene()) {
            for (int j = 0; j < 3; ++j)
                if (ax::ui::ImageView* extra = menuui::findChildImageView(scene, "weapon" + std::to_string(j)))
                    m_extraPanels.push_back(
                        std::make_unique<SpaceWeaponStatView>(mod, extra, frames, j, blockCapitals, false, tooltips));
        }
    }
    // The layout decides how many tabs there are: counting stops at the first number without a
    // button, so with Tab0, Tab1 and Tab3 only two are bound.
    for (int k = 0;; ++k) {
        ax::ui::Button* button = menuui::findChildButton(panel, "weapon" + std::to_string(index) + "Tab" + std::to_string(k));
        if (button == nullptr)
            break;
        ax::Sprite* icon = ax::Sprite::create();
        // The button retains the sprite as its child; m_tabs keeps plain pointers that last as
        // long as the button does.
        button->addChild(icon);
        icon->setAnchorPoint({0.5f, 0.5f});
        m_tabs.emplace_back(button, icon);
    }
}

SpaceWeaponStatViewGroup::~SpaceWeaponStatViewGroup() = default;

// A disabled weapon counts before the group's kind. Group 0 is primary, any other index secondary.
// The index must lie inside m_refs.
std::string SpaceWeaponStatViewGroup::iconKind(size_t k) const
{
    if (m_refs[k].disabled)
        return "destroyed";
    return m_index != 0 ? "secondary" : "primary";
}

// Needs k to be valid in both m_tabs and m_refs, and takes its look from the whole list: with
// three weapons a selected tab uses "core-ingame/tab-3-selected.png".
void SpaceWeaponStatViewGroup::dressTab(size_t k, bool selected, bool move, ax::Vec2 position)
{
    ax::ui::Button* button = m_tabs[k].first;
    const std::string mark = selected ? "-selected" : "";
    const std::string background = "core-ingame/tab-" + std::to_string(m_refs.size()) + mark + ".png";
    // Without the background frame there is no size to work from, so the tab keeps its former
    // image, size, place and icon.
    ax::SpriteFrame* frame = m_frames.findFrame(background);
    if (frame == nullptr) {
        logger_log(LOGGER_WARNING, "Missing weapon tab image: '%s')", background.c_str());
        return;
    }
    menuui::setButtonNormalImage(button, background);
    ax::Size size = frame->getOriginalSizeInPixels();
    if (m_layout == OverlayLayout::Compact && !vdl::utils::isIPad())
        size.height = 64.0f;
    // Without a touch panel (every weapon of the group shown) the group's own image view gives the width.
    const ax::ui::ImageView* widthSource = m_touchPanel != nullptr ? m_touchPanel : m_ownPanel.panel();
    const float width = widthSource != nullptr ? widthSource->getContentSize().width : 0.0f;
    const float x0 = m_tabs.front().first->getPositionX();
    // The first tab's x serves as the margin on both sides, and the tabs share the rest equally.
    // With a panel 300 wide, a first tab at 10 and two weapons, each is (300 - 20) / 2 = 140 wide.
    // Only the height comes from the frame.
    size.width = (width - 2.0f * x0) / static_cast<float>(m_refs.size());
    button->setContentSize(size);
    if (move)
        button->setPosition(position);
    // The parts combine in a fixed order, for example "core-ingame/icon-primary-shot-selected.png"
    // for the chosen tab of a primary group that has fired.
    const std::string iconName = "core-ingame/icon-" + iconKind(k) + (m_fired ? "-shot" : "") + mark + ".png";
    ax::Sprite* icon = m_tabs[k].second;
    if (ax::SpriteFrame* iconFrame = m_frames.findFrame(iconName)) {
        icon->setSpriteFrame(iconFrame);
        m_frames.applyScale(*icon);
    } else {
        logger_log(LOGGER_WARNING, "Missing frame '%s'", iconName.c_str());
    }
    // Centres the icon in the button's own coordinates, so this has to follow the change of the
    // button's size.
    icon->setPosition({button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f});
}

// With a single panel the selected index must be valid. With several, weapon j goes to panel j,
// spare panels are hidden and weapons beyond the last panel are not shown.
void SpaceWeaponStatViewGroup::showPanels()
{
    if (!m_mod.showAllWeaponsInGroup()) {
        m_ownPanel.show(m_refs[static_cast<size_t>(m_selectedTab)]);
        return;
    }
    for (size_t j = 0; j < m_extraPanels.size(); ++j) {
        if (j < m_refs.size())
            m_extraPanels[j]->show(m_refs[j]);
        else
            m_extraPanels[j]->hide();
    }
}

void SpaceWeaponStatViewGroup::show(const std::vector<logic::WeaponRef>& refs, GroupFire fire, GroupChoice choice,
    const staticmodel::RangedWeaponSpec* preferred)
{
    // Whether the preferred weapon is listed must be known before any tab is dressed. If it is,
    // the old index is dropped and the loop below sets the new one; if not, the tab chosen earlier
    // is kept.
    bool match = false;
    for (const logic::WeaponRef& ref : refs)
        match = match || (preferred != nullptr && ref.spec() == preferred);
    m_fired = fire == GroupFire::Fired;
    m_refs = refs;
    if (match)
        m_selectedTab = 0;
    // An empty list has to leave here: further down it would turn the selected index into -1.
    if (m_refs.empty()) {
        switchOff();
        return;
    }
    menuui::setImageViewImage(m_touchPanel,
        choice == GroupChoice::Chosen ? "core-ingame/panel-weapon-selected.png" : "core-ingame/panel-weapon.png");
    if (!m_tabs.empty()) {
        ax::Vec2 position = m_tabs.front().first->getPosition();
        for (size_t k = 0; k < m_tabs.size(); ++k) {
            ax::ui::Button* button = m_tabs[k].first;
            if (k < m_refs.size()) {
                button->setVisible(true);
                bool mark = static_cast<int32_t>(k) == m_selectedTab;
                if (match) {
                    mark = m_refs[k].spec() == preferred;
                    if (mark)
                        m_selectedTab = static_cast<int32_t>(k);
                }
                dressTab(k, mark, true, position);
            } else {
                button->setVisible(false);
            }
            // Runs after dressTab, so it adds the new width. With a first tab at 10 and tabs 140
            // wide, the second lands at 150.
            position.x += button->getContentSize().width;
        }
    }
    // A kept index can exceed a shorter list: index 2 with two weapons becomes 1. The panels and
    // the destroyed overlay below index m_refs with it.
    if (m_selectedTab >= static_cast<int32_t>(m_refs.size()))
        m_selectedTab = static_cast<int32_t>(m_refs.size()) - 1;
    showPanels();
    if (m_destroyedOverlay != nullptr)
        m_destroyedOverlay->setVisible(m_refs[static_cast<size_t>(m_selectedTab)].disabled);
}

void SpaceWeaponStatViewGroup::switchOff()
{
    menuui::setImageViewImage(m_touchPanel, "core-ingame/panel-weapon-off.png");
    for (const auto& [button, icon] : m_tabs)
        button->setVisible(false);
    // With the list empty, selectTab rejects every index and touches do nothing. The selected
    // index itself is left as it was.
    m_refs.clear();
    m_ownPanel.hide();
    if (m_destroyedOverlay != nullptr)
        m_destroyedOverlay->setVisible(false);
    for (const auto& extra : m_extraPanels)
        extra->hide();
}

// The range check also covers an empty list. Tabs are redressed in place, without moving, and the
// loop is bound by both counts because layout and weapon list vary independently.
void SpaceWeaponStatViewGroup::selectTab(int32_t tab)
{
    if (tab < 0 || tab >= static_cast<int32_t>(m_refs.size()))
        return;
    m_selectedTab = tab;
    if (m_mod.showAllWeaponsInGroup()) {
        showPanels();
    } else {
        m_ownPanel.show(m_refs[static_cast<size_t>(tab)]);
        for (size_t k = 0; k < m_tabs.size() && k < m_refs.size(); ++k)
            dressTab(k, static_cast<int32_t>(k) == tab, false, {});
    }
    const logic::WeaponRef& chosen = m_refs[static_cast<size_t>(tab)];
    if (m_weapons != nullptr)
        m_weapons->selectWeapon(static_cast<int32_t>(chosen.entity), chosen.spec());
    menuui::setImageViewImage(m_touchPanel, "core-ingame/panel-weapon-selected.png");
    if (m_destroyedOverlay != nullptr)
        m_destroyedOverlay->setVisible(chosen.disabled);
}

// Takes the highlight off the panel and the icons but keeps the list and the selected index, so a
// later touch offers the same tab again.
void SpaceWeaponStatViewGroup::deselect()
{
    menuui::setImageViewImage(m_touchPanel, m_refs.empty() ? "core-ingame/panel-weapon-off.png" : "core-ingame/panel-weapon.png");
    for (size_t k = 0; k < m_tabs.size() && k < m_refs.size(); ++k) {
        const std::string name =
            std::string("core-ingame/icon-") + (m_index != 0 ? "secondary" : "primary") + (m_fired ? "-shot" : "") + ".png";
        ax::Sprite* icon = m_tabs[k].second;
        if (ax::SpriteFrame* frame = m_frames.findFrame(name)) {
            icon->setSpriteFrame(frame);
            m_frames.applyScale(*icon);
        } else {
            logger_log(LOGGER_WARNING, "Missing frame '%s'", name.c_str());
        }
        icon->setPosition({m_tabs[k].first->getContentSize().width * 0.5f, m_tabs[k].first->getContentSize().height * 0.5f});
    }
}

// Prefers the touch panel, then the first extra panel, and gives zero when there is neither.
ax::Vec2 SpaceWeaponStatViewGroup::getPosition() const
{
    if (m_touchPanel != nullptr)
        return m_touchPanel->getPosition();
    if (!m_extraPanels.empty())
        return m_extraPanels.front()->getPosition();
    return ax::Vec2::ZERO;
}

void SpaceWeaponStatViewGroup::onPanelTouched()
{
    if (!m_refs.empty())
        m_tabChosen(static_cast<uint32_t>(m_index), static_cast<uint32_t>(m_selectedTab));
}

} // namespace gameui
