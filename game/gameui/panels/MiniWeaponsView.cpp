/*
 * Fills the compact weapon list and provides the icon helpers it uses. The constructor finds the
 * layout's controls and measures the first row as distances from the panel's top edge. Each update
 * then fills rows in the order given, cloning the first row when it runs out, and finally resizes
 * the panel and places the rows by those distances. Surplus rows are hidden for later use. Until
 * m_valid is set at the end of the constructor's checks, the public calls that change the panel
 * return at once.
 */
#include "gameui/panels/MiniWeaponsView.h"

#include "2d/SpriteFrameCache.h"
#include "gamerules/LimitedInformation.h"
#include "logic/CombatInfo.h"
#include "menuui/UILookup.h"
#include "staticmodel/WeaponSpec.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <algorithm>

namespace gameui {

void WeaponsPanelArt::loadHelpSheet()
{
    if (m_helpLoaded)
        return;
    ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("help/help.plist");
    m_helpLoaded = true;
}

void WeaponsPanelArt::showHelpIcon(ax::ui::ImageView* icon, const std::string& helpIcon)
{
    // An empty name skips the image look-up, and otherwise the result of setting the image decides
    // whether the icon shows.
    icon->setVisible(!helpIcon.empty() && menuui::setImageViewImage(icon, "help/weapon-" + helpIcon + ".png"));
}

void WeaponsPanelArt::showAmmoIcon(uint32_t entity, const staticmodel::RangedWeaponSpec* weapon, ax::ui::ImageView* icon) const
{
    bool low = false;
    bool out = false;
    // The inventory check writes low and out, so they are read after it has succeeded; a failed
    // check hides the icon whatever they hold.
    if (!m_limitedInformation.isAmmoVisible(entity) || !m_combat.checkInventoryForWeapon(entity, weapon, low, out)
        || (!low && !out)) {
        icon->setVisible(false);
        return;
    }
    // When both flags are set, the out-of-ammunition picture wins.
    const std::string frame = m_artFolder + (out ? "/out-of-ammo-no-padding.png" : "/low-ammo-no-padding.png");
    icon->setVisible(menuui::setImageViewImage(icon, frame));
}

MiniWeaponsView::MiniWeaponsView(ax::Node* root, const logic::CombatInfo& combat, const std::string& artFolder,
    const gamerules::LimitedInformation& limitedInformation)
    : m_art(combat, limitedInformation, artFolder)
{
    m_panel = menuui::findChildImageView(root, "panelMiniWeaponsView");
    m_disclosureTriangle = menuui::findChildImageView(m_panel, "disclosureTriangle");
    Row first{menuui::findChildImageView(m_panel, "weaponIcon0"), menuui::findChildText(m_panel, "weaponName0"),
        menuui::findChildImageView(m_panel, "weaponStatusIcon0")};
    // Returning here leaves m_valid false and m_rows empty, so nothing later touches a null
    // control.
    if (m_panel == nullptr || m_disclosureTriangle == nullptr || first.icon == nullptr || first.name == nullptr
        || first.status == nullptr)
        return;
    first.icon->setVisible(false);
    first.name->setVisible(false);
    first.status->setVisible(false);
    m_rows.push_back(first);
    const float height = m_panel->getContentSize().height;
    m_rowHeight = std::max(first.icon->getContentSize().height, first.name->getContentSize().height);
    m_topMargin = height - std::max(first.icon->getTopBoundary(), first.name->getTopBoundary());
    // Drops are measured from the top because y counts upwards and the height changes: in a panel
    // 100 high an icon at y 70 has a drop of 30, and at height 140 it goes to 110.
    m_iconDrop = height - first.icon->getPositionY();
    m_nameDrop = height - first.name->getPositionY();
    m_statusDrop = height - first.status->getPositionY();
    m_panel->setIgnoreSize(false);
    m_valid = true;
    m_panel->setVisible(false);
}

void MiniWeaponsView::addRow()
{
    // This reference points into m_rows and must not be used after the push_back below, which may
    // move the rows.
    const Row& first = m_rows.front();
    Row row{static_cast<ax::ui::ImageView*>(first.icon->clone()), static_cast<ax::ui::Text*>(first.name->clone()),
        static_cast<ax::ui::ImageView*>(first.status->clone())};
    for (ax::ui::Widget* widget : {static_cast<ax::ui::Widget*>(row.icon), static_cast<ax::ui::Widget*>(row.name),
             static_cast<ax::ui::Widget*>(row.status)})
        m_panel->addChild(widget);
    row.icon->setPosition(first.icon->getPosition());
    row.name->setPosition(first.name->getPosition());
    row.status->setPosition(first.status->getPosition());
    m_rows.push_back(row);
}

void MiniWeaponsView::update(const std::vector<const staticmodel::RangedWeaponSpec*>& weapons,
    const staticmodel::WeaponSpec* closeWeapon, uint32_t entity)
{
    if (!m_valid)
        return;
    m_art.loadHelpSheet();
    if (closeWeapon == nullptr && weapons.empty()) {
        m_panel->setVisible(false);
        return;
    }
    size_t used = 0;
    const auto nextRow = [&]() -> Row& {
        // Adding a row may move the vector, so a reference handed out earlier is good just until
        // the next call.
        if (used == m_rows.size())
            addRow();
        return m_rows[used++];
    };
    for (const staticmodel::RangedWeaponSpec* weapon : weapons) {
        Row& row = nextRow();
        WeaponsPanelArt::showHelpIcon(row.icon, weapon->helpIcon);
        row.name->setString(weapon->displayName);
        row.name->setVisible(true);
        m_art.showAmmoIcon(entity, weapon, row.status);
    }
    // The default melee weapon gets no line; if it is the sole weapon, used stays 0 and the panel
    // ends hidden.
    if (closeWeapon != nullptr && closeWeapon->name != "melee-default") {
        Row& row = nextRow();
        WeaponsPanelArt::showHelpIcon(row.icon, closeWeapon->helpIcon);
        row.name->setString(closeWeapon->displayName);
        row.name->setVisible(true);
        // The row may have shown a ranged weapon's warning in an earlier update.
        row.status->setVisible(false);
    }
    // Three rows of 20 with a margin of 5 give 3 * 20 + 2 * 5 = 70.
    const float height = static_cast<float>(used) * m_rowHeight + 2.0f * m_topMargin;
    m_panel->setContentSize({m_panel->getContentSize().width, height});
    // Runs over all rows, not just the used ones, so that lines left from a longer list disappear.
    for (size_t k = 0; k < m_rows.size(); ++k) {
        Row& row = m_rows[k];
        if (k >= used) {
            row.icon->setVisible(false);
            row.name->setVisible(false);
            row.status->setVisible(false);
            continue;
        }
        const float lift = static_cast<float>(k) * m_rowHeight;
        row.icon->setPositionY(height - m_iconDrop - lift);
        row.name->setPositionY(height - m_nameDrop - lift);
        row.status->setPositionY(height - m_statusDrop - lift);
    }
    // The triangle follows the panel's new top edge.
    m_disclosureTriangle->setPositionY(height);
    m_panel->setVisible(used > 0);
}

void MiniWeaponsView::setVisible(bool visible)
{
    if (m_valid)
        m_panel->setVisible(visible);
}

void MiniWeaponsView::setPositionY(float y)
{
    if (m_valid)
        m_panel->setPositionY(y);
}

} // namespace gameui
