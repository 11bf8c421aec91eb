/*
 * Builds a table of ranged weapons by cloning widgets of the layout, all within the constructor.
 * Each weapon with a default ranged profile becomes a Row; the longest profile sets the number of
 * columns, the rows are sorted, the scroll content is sized to hold them, and the template widgets
 * serve as the first row and as the models for the rest. The era decides between percentages and
 * plain numbers with an armoured line, and whether a charge column follows. Afterwards the object
 * just passes vertical wheel movement to the scroll view.
 */
#include "wincontrollers/WeaponsChartController.h"

#include "menuui/UILookup.h"
#include "staticmodel/WeaponSpecManager.h"

#include "base/Node.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace wincontrollers {

namespace weaponschart {

constexpr const char* kContext = "WeaponsChart";

struct Row {
    const staticmodel::RangedWeaponSpec* weapon;
    const staticmodel::RangedAttackProfile* profile;
};

// Ranges count from 1, so range 1 reads table[0]. Range 0 and ranges past the end give 0, which
// covers a versus-armoured table shorter than the plain one.
float at(const std::vector<float>& table, size_t range)
{
    return range >= 1 && range <= table.size() ? table[range - 1] : 0.0f;
}

ax::ui::Text* copyOf(ax::ui::Text* model, ax::Node* parent)
{
    auto* copy = static_cast<ax::ui::Text*>(model->clone());
    parent->addChild(copy);
    return copy;
}

std::string percentText(float value) { return fmt::format("{:.0f}%", value * 100.0f); }

// Eras whose weapons also fire at a charging enemy: that fire has a column of its own after the
// ranges, so that a column headed with a range shows fire at that range.
bool showsChargeFire(staticmodel::Era era)
{
    return era == staticmodel::Era::Napoleonic || era == staticmodel::Era::QSV;
}

constexpr const char* kChargeHeading = "Charge";

bool showsArmoured(staticmodel::Era era)
{
    return era == staticmodel::Era::WW2 || era == staticmodel::Era::Space || era == staticmodel::Era::Modern;
}

} // namespace weaponschart

WeaponsChartController::WeaponsChartController(ax::Node* root, scripting::CommandManager& /*commands: none registered*/,
    staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod)
    : WeaponsChartController(root, weapons, mod.getEra())
{
}

WeaponsChartController::WeaponsChartController(ax::Node* root, staticmodel::WeaponSpecManager& weapons,
    staticmodel::Era era)
    : m_root(root)
{
    using namespace weaponschart;
    ax::ui::Text* name = menuui::findChildTextOrWarn(root, "weaponNameText0", kContext);
    ax::ui::Text* heading1 = menuui::findChildTextOrWarn(root, "heading1", kContext);
    ax::ui::Text* heading2 = menuui::findChildTextOrWarn(root, "heading2", kContext);
    ax::ui::Text* vsSoft = menuui::findChildTextOrWarn(root, "vsSoftText0", kContext);
    ax::ui::Text* vsArmoured = menuui::findChildTextOrWarn(root, "vsArmouredText0", kContext);
    ax::ui::Text* cell1 = menuui::findChildTextOrWarn(root, "cell1", kContext);
    m_scrollView = menuui::findChildScrollViewOrWarn(root, "mainScrollView", kContext);
    m_slider = menuui::findChildSliderOrWarn(root, "mainSlider", kContext);
    ax::Node* table = name != nullptr ? name->getParent() : nullptr;
    // The slider is left out of this test because the table can be built without it. On an early
    // return no weapons are filled in.
    if (table == nullptr || heading1 == nullptr || heading2 == nullptr || vsSoft == nullptr || vsArmoured == nullptr ||
        m_scrollView == nullptr || cell1 == nullptr)
        return;
    if (m_slider != nullptr)
        m_slider->setVisible(false);

    std::vector<Row> rows;
    size_t columns = 0;
    for (const std::string& weaponName : weapons.listWeapons()) {
        const staticmodel::RangedWeaponSpec* weapon = weapons.getForDisplay(weaponName);
        const staticmodel::RangedAttackProfile* profile = weapon != nullptr ? weapon->defaultRangedProfile() : nullptr;
        // A weapon without a default ranged profile gets no row and does not widen the table.
        if (profile == nullptr)
            continue;
        rows.push_back({weapon, profile});
        columns = std::max(columns, profile->byRange.size());
    }

    const float step = heading2->getPositionX() - heading1->getPositionX();
    ax::Node* headings = heading1->getParent();
    float headingX = heading2->getPositionX();
    // Headings 1 and 2 come from the layout and set the spacing. With them at 200 and 240 and four
    // columns, the copies land at 280 and 320, and a charge heading at 200 + 4 * 40 = 360.
    for (size_t column = 3; column <= columns && headings != nullptr; ++column) {
        ax::ui::Text* heading = copyOf(heading1, headings);
        headingX += step;
        heading->setPosition(ax::Vec2(headingX, heading2->getPositionY()));
        heading->setString(std::to_string(column));
    }
    if (showsChargeFire(era) && headings != nullptr) {
        ax::ui::Text* heading = copyOf(heading1, headings);
        heading->setPosition(ax::Vec2(heading1->getPositionX() + static_cast<float>(columns) * step, heading2->getPositionY()));
        heading->setString(kChargeHeading);
        heading->setIgnoreSize(true); // its own width: the word is longer than a column's number
    }

    // Weapons sharing a display name keep the order of listWeapons.
    std::stable_sort(rows.begin(), rows.end(),
        [](const Row& a, const Row& b) { return a.weapon->displayName < b.weapon->displayName; });

    const float rowHeight = std::ceil(name->getContentSize().height * 2.4f);
    const ax::Size oldInner = m_scrollView->getInnerContainerSize();
    // With rows 48 high, 30 weapons need 1440; 5 need just 240, so a view 600 high gets 600 and
    // the content still fills it.
    const float innerHeight =
        std::max(static_cast<float>(rows.size()) * rowHeight, m_scrollView->getContentSize().height);
    m_scrollView->setInnerContainerSize(ax::Size(oldInner.width, innerHeight));
    // Positions count up from the bottom of the content, so when it grows the templates must rise
    // by the same amount to stay at the top. This has to happen before the loop below, which
    // places rows relative to them.
    const float growth = innerHeight - oldInner.height;
    for (ax::ui::Text* model : {name, vsSoft, vsArmoured, cell1})
        model->setPositionY(model->getPositionY() + growth);

    const ax::Vec2 armouredOffset = vsArmoured->getPosition() - vsSoft->getPosition();
    for (size_t j = 0; j < rows.size(); ++j) {
        const float down = static_cast<float>(j) * rowHeight;
        const auto place = [&](ax::ui::Text* model) {
            // Row 0 is the template itself. Its offset is 0, so it stays put and later rows can
            // still measure from it.
            ax::ui::Text* text = j == 0 ? model : copyOf(model, table);
            text->setPosition(ax::Vec2(model->getPositionX(), model->getPositionY() - down));
            return text;
        };
        ax::ui::Text* rowName = place(name);
        ax::ui::Text* rowSoft = place(vsSoft);
        ax::ui::Text* rowArmoured = place(vsArmoured);
        rowName->setString(rows[j].weapon->displayName);
        const staticmodel::RangedAttackProfile& profile = *rows[j].profile;
        for (size_t k = 1; k <= profile.byRange.size(); ++k) {
            ax::ui::Text* cell = j == 0 && k == 1 ? cell1 : copyOf(cell1, table);
            cell->setPosition(ax::Vec2(cell1->getPositionX() + static_cast<float>(k - 1) * step,
                cell1->getPositionY() - down));
            if (showsArmoured(era)) {
                cell->setString(fmt::format("{:.0f}", at(profile.byRange, k)));
                // The armoured figure stands from its cell as vsArmouredText0 stands from
                // vsSoftText0 in the layout.
                ax::ui::Text* below = copyOf(cell1, table);
                below->setPosition(cell->getPosition() + armouredOffset);
                below->setString(fmt::format("{:.0f}", at(profile.byRangeVsArmoured, k)));
            } else {
                cell->setString(percentText(at(profile.byRange, k)));
            }
        }
        if (showsChargeFire(era)) {
            ax::ui::Text* cell = copyOf(cell1, table);
            // The charge cell is placed by the widest profile, so it stays under its heading even
            // for a weapon with fewer ranges.
            cell->setPosition(ax::Vec2(cell1->getPositionX() + static_cast<float>(columns) * step, cell1->getPositionY() - down));
            cell->setString(percentText(profile.vsCharging));
        }
        if (!showsArmoured(era)) {
            rowSoft->setVisible(false);
            rowArmoured->setVisible(false);
        }
    }
}

WeaponsChartController::~WeaponsChartController() = default;

bool WeaponsChartController::mouseScrolled(const ax::Vec2&, const ax::Vec2& scroll)
{
    // A purely sideways scroll is reported as not handled, and the mouse position plays no part.
    return scroll.y != 0.0f && menuui::scrollContentBy(m_scrollView, scroll.y);
}

} // namespace wincontrollers
