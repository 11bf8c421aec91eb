/*
 * Turns one weapon into the texts, icons and bars of a statistics panel. The constructor looks the
 * controls up once by name and keeps the rows that exist; show and showClose then walk those rows
 * and let each row's stat type decide what it receives. The close flag given at construction
 * settles which of the two may fill the panel, and a call to the other one ends in hide. Bar
 * values are brought to a scale of 5 through the mod's maximum for the statistic, unless the mod
 * shows precise values.
 */
#include "gameui/panels/SpaceWeaponStatView.h"

#include "gameui/panels/PanelStrings.h"

#include "components/RangedWeaponComponent.h"
#include "logic/CombatInfo.h"
#include "menuui/UILookup.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace gameui {

// Binds the controls by name. Without a panel it returns early and leaves the title, the overlay
// and the rows empty, which is why the other methods test each pointer before using it.
SpaceWeaponStatView::SpaceWeaponStatView(const staticmodel::Mod& mod, ax::ui::ImageView* panel, const art::Frames& frames,
    int32_t index, bool blockCapitals, bool close, wincontrollers::TooltipCollection& tooltips)
    : m_mod(mod), m_blockCapitals(blockCapitals), m_close(close), m_panel(panel)
{
    if (panel == nullptr)
        return;
    const std::vector<staticmodel::StatTypeEntry> entries = mod.getStatTypeLists().weaponStats();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The number in the control's name is the entry's place in the mod's list, not in m_rows.
        // If entry 1 has no control, entry 2 still binds "weaponStats2" but becomes the second
        // row, so later code must tell rows apart by type and not by index.
        ax::ui::Layout* row = menuui::findChildLayout(panel, "weaponStats" + std::to_string(i));
        if (row != nullptr && (!close || entries[i].close))
            m_rows.emplace_back(row, frames, mod.getBlockCapitalUnitStats(), 5, tooltips, entries[i]);
    }
    m_title = menuui::findChildText(panel, "textWeapon" + std::string(close ? "Close" : "") + std::to_string(index) + "Title");
    m_outOfRangeOverlay = menuui::findChildImageView(panel, "weaponOutOfRangeOverlay");
}

std::string SpaceWeaponStatView::capitals(const std::string& text) const
{
    return m_blockCapitals ? vdl::utils::toUpperAscii(text) : text;
}

// With a maximum of 10, a value of 4 becomes 4 / 10 * 5 = 2 of the 5 units of a bar. The key needs
// a maximum other than zero.
float SpaceWeaponStatView::scaled(float value, const char* key) const
{
    return m_mod.showPreciseStats() ? value : value / m_mod.getStatMaximum(key) * 5.0f;
}

// Clears the title and hides the rows. If the mod shows all weapons of a group at once, the panel
// itself disappears as well; otherwise it stays visible as an empty frame.
void SpaceWeaponStatView::hide()
{
    if (m_title != nullptr)
        m_title->setString("");
    for (StatView& row : m_rows)
        row.hide();
    if (m_panel != nullptr)
        m_panel->setVisible(!m_mod.showAllWeaponsInGroup());
}

ax::Vec2 SpaceWeaponStatView::getPosition() const
{
    return m_panel != nullptr ? m_panel->getPosition() : ax::Vec2::ZERO;
}

void SpaceWeaponStatView::show(const logic::WeaponRef& ref)
{
    // A reference may hold no ranged weapon, so the weapon is tested before its profile is asked
    // for. The lambdas and cases below rely on both being present.
    const staticmodel::RangedWeaponSpec* weapon = ref.spec();
    const staticmodel::RangedAttackProfile* profile = weapon != nullptr ? weapon->defaultRangedProfile() : nullptr;
    if (weapon == nullptr || m_close || profile == nullptr) {
        hide();
        return;
    }
    if (m_title != nullptr)
        m_title->setString(capitals(weapon->displayName));
    // Gives the strength at minimum and at maximum range as one text. The casts drop the fraction:
    // 7.9 near and 4.2 far reads "7 - 4".
    const auto strengthRange = [&](bool armoured) {
        return std::to_string(static_cast<int32_t>(profile->strengthAtRange(weapon->minimumRange, armoured))) + " - "
            + std::to_string(static_cast<int32_t>(profile->strengthAtRange(weapon->maximumRange, armoured)));
    };
    // Hands the row two scaled strengths, first against soft and then against armoured targets.
    // Both are taken at minimum range, so bars show no change of strength over distance.
    const auto strengthBars = [&](StatView& row, const char* title) {
        row.setBars(translated(title), "", scaled(profile->strengthAtRange(weapon->minimumRange, false), "Strength"),
            scaled(profile->strengthAtRange(weapon->minimumRange, true), "Strength"), 5.0f);
    };
    const bool strengthRanges = m_mod.showStatStrengthRange();
    for (StatView& row : m_rows) {
        switch (row.getType()) {
        case staticmodel::StatType::Ammo: {
            char level[32];
            std::snprintf(level, sizeof level, "%f", static_cast<double>(weapon->maxAmmoLevel));
            row.setText(translated("Ammo"), translated("Available ammunition"), weapon->maxAmmoLevel < 0 ? translated("Unlimited") : level,
                translated("Available ammunition"));
            break;
        }
        case staticmodel::StatType::AntiAircraftEffectiveness:
            row.setText(translated("AA Effect"), translated("Anti-aircraft effectiveness"),
                weapon->antiAircraftEffectiveness < 1 ? "None" : std::to_string(weapon->antiAircraftEffectiveness),
                translated("Anti-aircraft effectiveness"));
            break;
        case staticmodel::StatType::APFirepower:
            row.setValue(translated("AP"), translated("Armour Piercing"), scaled(static_cast<float>(weapon->armourPiercing), "AP"), 5.0f);
            break;
        case staticmodel::StatType::DirectIndirect:
            // Every indirect fire mode other than None shares the one indirect icon.
            if (weapon->indirectFire == staticmodel::IndirectFireMode::None)
                row.setIcon("core-ingame/icon-directfire.png", translated("Direct fire"));
            else
                row.setIcon("core-ingame/icon-indirectfire.png", translated("Indirect fire"));
            break;
        case staticmodel::StatType::Range:
            row.setText(translated("Range"), translated("Range"),
                std::to_string(weapon->minimumRange) + " - " + std::to_string(weapon->maximumRange), translated("Range"));
            break;
        case staticmodel::StatType::RateOfFire:
            if (m_mod.showStatROFMoving()) {
                const int32_t rate = weapon->rateOfFire;
                // The moving rate needs the component's link for this weapon. If the component is
                // missing or the index lies outside its links, the multiplier is 1 and both
                // numbers are equal. The product is cut to a whole number: a rate of 3 with a
                // multiplier of 0.5 gives 1.5 and reads "3 / 1".
                const float multiplier = ref.component != nullptr && ref.index >= 0
                        && static_cast<size_t>(ref.index) < ref.component->links.size()
                    ? ref.component->links[static_cast<size_t>(ref.index)].moveRateMultiplier
                    : 1.0f;
                row.setText(translated("Rate of Fire"), "",
                    std::to_string(rate) + " / " + std::to_string(static_cast<int32_t>(multiplier * static_cast<float>(rate))), "");
            } else {
                row.setValue(translated("Rate of Fire"), "", scaled(static_cast<float>(weapon->rateOfFire), "ROF"), 5.0f);
            }
            break;
        case staticmodel::StatType::Special: {
            // Joins the translated names of the traits the weapon has, with a comma before each
            // one but the first, in the order of the list. A rending blast weapon gives
            // "Rending,Blast". A weapon with none of them hides the row.
            std::string traits;
            const std::pair<bool, const char*> list[] = {{weapon->airbomb, "Bomber"}, {weapon->rending, "Rending"},
                {weapon->ordnance, "Ordnance"}, {weapon->primary, "Primary"},
                {weapon->blast != staticmodel::BlastType::None, "Blast"}, {weapon->heavyBeam, "Heavy Beam"}};
            for (const auto& [has, name] : list)
                if (has)
                    traits += (traits.empty() ? "" : ",") + translated(name);
            if (traits.empty())
                row.hide();
            else
                row.setText(translated("Special"), "", traits, "");
            break;
        }
        case staticmodel::StatType::StrengthArmoured:
            if (strengthRanges)
                row.setText(translated("Str vs Arm"), "", strengthRange(true), "");
            else
                strengthBars(row, "Strength");
            break;
        case staticmodel::StatType::StrengthSoft:
            if (strengthRanges)
                row.setText(translated("Str vs Soft"), "", strengthRange(false), "");
            else
                strengthBars(row, "Str vs Soft");
            break;
        case staticmodel::StatType::StrengthArmouredAndSoft:
            if (strengthRanges)
                row.setText(translated("Strength"), "", strengthRange(true), "");
            else
                strengthBars(row, "Strength");
            break;
        default:
            break;
        }
    }
    // An earlier hide may have made the panel invisible, so it is switched on again once the rows
    // are filled.
    if (m_panel != nullptr)
        m_panel->setVisible(true);
}

// Counterpart of show for a panel built as close; on a ranged panel, or without a weapon, it only
// hides.
void SpaceWeaponStatView::showClose(const staticmodel::WeaponSpec* weapon, int32_t strength, bool outOfRange)
{
    if (weapon == nullptr || !m_close) {
        hide();
        return;
    }
    if (m_title != nullptr)
        m_title->setString(capitals(weapon->displayName));
    // The strength argument counts only for a weapon that uses its bearer's strength; otherwise
    // the weapon's own value is taken. The factor below matches scaled: strength 6 with a maximum
    // of 10 gives 6 * 5 / 10 = 3.
    float value = static_cast<float>(weapon->isUserStrength() ? strength : weapon->getStrength());
    if (!m_mod.showPreciseStats())
        value *= 5.0f / m_mod.getStatMaximum("Strength");
    // The three strength rows differ only in their title, since a close weapon has one strength
    // for soft and armoured targets alike. Rows of other types are hidden.
    for (StatView& row : m_rows) {
        switch (row.getType()) {
        case staticmodel::StatType::StrengthArmouredAndSoft:
            row.setValue(translated("Strength"), "", value, 5.0f);
            break;
        case staticmodel::StatType::StrengthSoft:
            row.setValue(translated("Str vs Soft"), "", value, 5.0f);
            break;
        case staticmodel::StatType::StrengthArmoured:
            row.setValue(translated("Str vs Arm"), "", value, 5.0f);
            break;
        default:
            row.hide();
            break;
        }
    }
    if (m_outOfRangeOverlay != nullptr)
        m_outOfRangeOverlay->setVisible(outOfRange && !m_outOfRangeOverlay->isVisible());
    if (m_panel != nullptr)
        m_panel->setVisible(true);
}

} // namespace gameui
