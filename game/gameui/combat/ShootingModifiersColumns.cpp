/*
 * Fills the rows that explain a shot's odds. Each column looks up its layout controls once, at
 * construction, and update() reuses them for whatever combat it is given. An update begins the
 * rows, appends the fixed rows of its side, then one row per modifier, and hides modifier rows
 * left over from a longer list. Along the way it adds the height of the shown rows to m_height, so
 * a new row has to be both appended and counted. Controls the layout lacks stay null, and either
 * end the update early or drop only their own row.
 */
#include "gameui/combat/ShootingModifiersColumns.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "combat/LeadershipTests.h"
#include "combat/NapoleonicCombat.h"
#include "combat/TankCombat.h"
#include "components/Blueprint.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gameui/panels/PanelText.h"
#include "logic/EntityInfo.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/ModifierEntry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "ui/Text.h"

#include <array>
#include <cmath>

namespace gameui {

namespace shooting_columns {

constexpr const char* kNapoleonicContext = "NapoleonicShootingModifiersColumn";
// Completed with a weapon's name or help icon and ".png" for the weapon row, and handed to
// modifierIcon as the prefix for modifier rows.
constexpr const char* kRangedIconPrefix = "core-ingame-4444-hdonly/status-ranged-";

// The frame `name` set on `sprite` when the frame cache has it.
void setFrameIfFound(const art::Frames& frames, ax::Sprite* sprite, const std::string& name)
{
    // When the cache has no such frame the sprite keeps its present picture, which may be the one
    // set by an earlier update.
    if (ax::SpriteFrame* frame = frames.findFrame(name))
        sprite->setSpriteFrame(frame);
}

// Null controls are skipped one by one, so a row whose layout has only some of its parts still
// shows or hides those.
void showRow(ax::Node* icon, ax::Node* amount, ax::Node* detail, bool visible)
{
    for (ax::Node* node : {icon, amount, detail})
        if (node != nullptr)
            node->setVisible(visible);
}

} // namespace shooting_columns

const char* tankModifierTypeName(int32_t type)
{
    // The position in the array is the type's value, so 4 gives "Veteran", and 8 or -1 gives the
    // unknown text. The tank column also builds its icon names from these strings, so renaming one
    // changes the icon that is looked up.
    static constexpr std::array<const char*, 8> kNames{
        "PartialCover", "FullCover", "Levy", "Raw", "Veteran", "Elite", "CoverFromHills", "COUNT"};
    return type >= 0 && type < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(type)]
                                                                    : "[Unknown TankModifierType]";
}

// ---- Napoleonic ----

NapoleonicShootingModifiersColumn::NapoleonicShootingModifiersColumn(ax::Node* root, art::Frames& frames,
    const logic::EntityInfo& entityInfo, const state::EntityManager& entities, bool attacker, const staticmodel::Mod& mod)
    : ModifierColumn(root, frames, attacker, "core-ingame-4444-hdonly/status-ranged-flank.png")
    , m_entityInfo(entityInfo)
    , m_entities(entities)
    , m_mod(mod)
{
    using shooting_columns::kNapoleonicContext;
    // Done before the target's branch below, which reads the first row's amount control.
    findFirstRow("text", "sprite");
    m_strengthDetails = menuui::findChildText(root, attacker ? "textAttackStrengthDetails" : "textDefenceStrengthDetails");
    if (attacker) {
        m_baseStrengthIcon = menuui::findChildSpriteOrWarn(root, "spriteAttackerBaseStrengthIcon", kNapoleonicContext);
        m_baseStrengthText = menuui::findChildText(root, "textAttackerBaseStrength");
        m_baseStrengthDetails = menuui::findChildText(root, "textAttackBaseStrengthDetails");
        m_weaponIcon = menuui::findChildSpriteOrWarn(root, "spriteAttackerWeaponIcon", kNapoleonicContext);
        m_attackStrengthText = menuui::findChildText(root, "textAttackStrength");
        m_moveAndShootIcon = menuui::findChildSprite(root, "spriteMoveAndShoot");
        m_moveAndShootText = menuui::findChildText(root, "textMoveAndShoot");
        m_moveAndShootDetails = menuui::findChildText(root, "textMoveAndShootDetails");
        for (ax::Sprite* sprite : {m_baseStrengthIcon, m_weaponIcon, m_moveAndShootIcon})
            if (sprite != nullptr)
                frames.applyScale(*sprite);
    } else if (!m_amounts.empty()) {
        // The layout's own x is kept here once, because update() moves this text aside for "None"
        // and needs the original position to put it back.
        m_defenderAmountX = m_amounts[0]->getPositionX();
    }
}

// Compares what the attacker's possible formations would fire at this distance, each through the
// first weapon of its blueprint. The first usable form sets the reference and the first one to
// differ from it settles the answer, so strengths of 4 and 4 give an empty string, while 4 and 2
// give the name of the formation the attacker is in now.
std::string NapoleonicShootingModifiersColumn::formationQualifier(const combat::NapoleonicCombat& combat) const
{
    std::vector<const components::Blueprint*> forms;
    m_entityInfo.getMorphBlueprints(combat.attacker, forms);
    bool first = true;
    float firstValue = 0.0f;
    for (const components::Blueprint* form : forms) {
        // Forms without a defence component or a first weapon are left out of the comparison
        // altogether; they do not count as zero.
        const auto* defence = form->component<components::NapoleonicDefenceComponent>();
        const auto* weapons = form->component<components::RangedWeaponComponent>();
        if (defence == nullptr || weapons == nullptr || weapons->links.empty() || weapons->links.front().weapon == nullptr)
            continue;
        const staticmodel::RangedAttackProfile* profile =
            weapons->links.front().weapon->rangedProfileFor(static_cast<int32_t>(defence->f));
        // A weapon with no profile for the formation does count as strength 0, so it differs from
        // any form that can fire at this distance. The tolerance of 0.001 below keeps float
        // rounding from passing for a difference.
        const float value = profile != nullptr ? profile->strengthAtRange(combat.distance, false) : 0.0f;
        if (first) {
            firstValue = value;
            first = false;
        } else if (std::fabs(value - firstValue) > 0.001f) {
            const auto* current = m_entities.getComponent<components::NapoleonicDefenceComponent>(combat.attacker);
            return current != nullptr ? combat::formationDisplayName(static_cast<int32_t>(current->f)) : std::string();
        }
    }
    return {};
}

// Relies on update() having checked the strength and weapon controls, which are used here without
// a null test. A false result makes update() stop before the modifier rows.
bool NapoleonicShootingModifiersColumn::appendShooterRows(const combat::NapoleonicCombat& combat)
{
    if (m_moveAndShootDetails == nullptr)
        return false;
    m_baseStrengthText->setString(fmt::format("{}", combat.strengthFactor));
    appendRow(m_baseStrengthIcon, m_baseStrengthText, m_baseStrengthDetails);
    m_height += m_iconHeight;

    const staticmodel::RangedWeaponSpec* weapon = combat.weapon;
    // With action points the weapon row stands for a die roll, so its icon does not depend on the
    // weapon. Otherwise the weapon's own icon is preferred, and its help icon is used when the
    // cache has none by that name. Without a weapon the picture stays as it is.
    if (m_mod.usesActionPoints()) {
        shooting_columns::setFrameIfFound(m_frames, m_weaponIcon, "core-ingame-4444-ui/status-ranged-die-roll.png");
    } else if (weapon != nullptr) {
        const std::string byName = shooting_columns::kRangedIconPrefix + weapon->name + ".png";
        shooting_columns::setFrameIfFound(m_frames, m_weaponIcon,
            m_frames.findFrame(byName) != nullptr ? byName : shooting_columns::kRangedIconPrefix + weapon->helpIcon + ".png");
    }
    appendRow(m_weaponIcon, m_attackStrengthText, m_strengthDetails);
    m_height += m_iconHeight + m_rowGap;

    const std::string displayName = weapon != nullptr ? weapon->displayName : std::string();
    if (m_mod.usesActionPoints()) {
        m_attackStrengthText->setString(std::to_string(combat.toHit));
        m_strengthDetails->setString(formatPrintf("minimum roll to hit at range %i", combat.distance));
    } else {
        // A rangeFactor of 0.75 reads "75%". The formation is named in the detail only when
        // formationQualifier finds that it matters.
        m_attackStrengthText->setString(fmt::format("{:.0f}%", combat.rangeFactor * 100.0f));
        const std::string qualifier = formationQualifier(combat);
        m_strengthDetails->setString(qualifier.empty()
                ? formatPrintf(translatedPrintfFormat("effectiveness of %s at range %i"), displayName.c_str(), combat.distance)
                : formatPrintf(translatedPrintfFormat("effectiveness of %s at range %i in %s"), displayName.c_str(),
                      combat.distance, qualifier.c_str()));
    }

    // A multiplier of 1 means no penalty, and the margin below 1 absorbs rounding. The row is
    // switched either way, since an earlier combat may have left it visible; 0.5 shows it as
    // "50%".
    const bool moved = combat.movingMultiplier < 0.999f;
    shooting_columns::showRow(m_moveAndShootIcon, m_moveAndShootText, m_moveAndShootDetails, moved);
    if (moved) {
        if (m_moveAndShootText != nullptr)
            m_moveAndShootText->setString(fmt::format("{:.0f}%", combat.movingMultiplier * 100.0f));
        appendRow(m_moveAndShootIcon, m_moveAndShootText, m_moveAndShootDetails);
        m_height += m_iconHeight + m_rowGap;
    }
    // With icons 30 high and a gap of 5, these rows add 30 + 35 = 65 to m_height, or 100 with the
    // moving penalty; the first row takes no gap.
    return true;
}

void NapoleonicShootingModifiersColumn::update(const combat::NapoleonicCombat& combat, bool textsOnLeft)
{
    m_textsOnLeft = textsOnLeft;
    if (!hasRowTemplate())
        return;
    // Only the shooter's side looks these controls up, apart from the strength details, so the
    // target's column must not be held to them.
    if (m_attacker && (m_baseStrengthIcon == nullptr || m_baseStrengthText == nullptr || m_baseStrengthDetails == nullptr ||
                          m_weaponIcon == nullptr || m_attackStrengthText == nullptr || m_strengthDetails == nullptr))
        return;
    beginRows(m_margin);
    if (m_attacker && !appendShooterRows(combat))
        return;

    // The shooter lists what makes the hit easier, the target what makes it harder.
    const auto& modifiers = m_attacker ? combat.easierModifiers : combat.harderModifiers;
    for (size_t i = 0; i < modifiers.size(); ++i) {
        // Has to precede the indexing below: the layout supplies just the first row, and further
        // ones are made as the list grows.
        ensureModifierRow(i);
        const staticmodel::RangedModifierEntry& modifier = *modifiers[i];
        if (ax::SpriteFrame* frame = modifierIcon(shooting_columns::kRangedIconPrefix, modifier.icon, true))
            m_icons[i]->setSpriteFrame(frame);
        // The sign is always written, so 2 reads "+2" and -1 reads "-1".
        m_amounts[i]->setString(fmt::format("{:+.0f}", modifier.amount));
        m_details[i]->setString(modifier.description);
        shooting_columns::showRow(m_icons[i], m_amounts[i], m_details[i], true);
        m_height += m_rowGap + m_iconHeight;
        appendRow(m_icons[i], m_amounts[i], m_details[i]);
    }
    m_modifierCount = static_cast<int>(modifiers.size());

    size_t firstUnused = modifiers.size();
    if (!m_attacker) {
        if (!modifiers.empty()) {
            // Undoes the shift that an earlier "None" may have left on this text.
            m_amounts[0]->setPositionX(m_defenderAmountX);
        } else {
            // "None" takes the place of the first row's icon.
            m_amounts[0]->setVisible(true);
            m_amounts[0]->setString(vdl::utils::translate("None"));
            m_icons[0]->setVisible(false);
            m_details[0]->setVisible(false);
            appendRow(m_icons[0], m_amounts[0], m_details[0]);
            setDetailsShown(false);
            m_height += m_iconHeight;
            // The word moves left by one and a half icon heights to cover the hidden icon's place:
            // with x at 100 and icons 40 high it stands at 40. The offset is taken from the stored
            // x, so repeated updates do not drift.
            m_amounts[0]->setPositionX(m_defenderAmountX - 1.5f * m_iconHeight);
            // Row 0 now carries "None" and must survive the hiding below, although m_modifierCount
            // stays 0. A shooter without modifiers gets no such word, and its row 0 is hidden.
            firstUnused = 1;
        }
    }
    hideModifierRowsFrom(firstUnused);
    m_height += m_margin;
}

// ---- Tank ----

TankShootingModifiersColumn::TankShootingModifiersColumn(ax::Node* root, art::Frames& frames, bool attacker)
    : ModifierColumn(root, frames, attacker, "core-ingame-4444-hdonly/status-ranged-modified-attack-effectiveness.png")
{
    findFirstRow("text", "sprite");
    // Spliced into the control names, as in "textAttackStrengthDetails" or
    // "textModifiedDefenceStrength"; the modified row's sprite is named after side() instead.
    const std::string kind = attacker ? "Attack" : "Defence";
    m_baseStrengthDetails = menuui::findChildText(root, "text" + kind + "StrengthDetails");
    m_modifiedStrengthText = menuui::findChildText(root, "textModified" + kind + "Strength");
    m_modifiedStrengthDetails = menuui::findChildText(root, "textModified" + kind + "StrengthDetails");
    m_modifiedIcon = menuui::findChildSprite(root, std::string("sprite") + side() + "ModifiedStrength");
    // The penalty controls are looked up for the shooter alone. They stay null for the target,
    // which is how update() comes to skip the penalty row there.
    if (attacker) {
        m_baseIcon = menuui::findChildSprite(root, "spriteAttackerWeaponIcon");
        m_baseStrengthText = menuui::findChildText(root, "textAttackStrength");
        m_penaltyIcon = menuui::findChildSprite(root, "spriteAttacksPenalty");
        m_penaltyText = menuui::findChildText(root, "textAttacksPenalty");
        m_penaltyDetails = menuui::findChildText(root, "textAttacksPenaltyDetails");
    } else {
        m_baseIcon = menuui::findChildSprite(root, "spriteDefenderArmourIcon");
        m_baseStrengthText = menuui::findChildText(root, "textDefenceStrength");
    }
    for (ax::Sprite* sprite : {m_baseIcon, m_modifiedIcon, m_penaltyIcon})
        if (sprite != nullptr)
            frames.applyScale(*sprite);
}

void TankShootingModifiersColumn::update(const combat::TankCombat& combat, bool textsOnLeft)
{
    m_textsOnLeft = textsOnLeft;
    if (m_baseIcon == nullptr || m_baseStrengthText == nullptr || m_modifiedIcon == nullptr ||
        m_modifiedStrengthText == nullptr || m_baseStrengthDetails == nullptr || m_modifiedStrengthDetails == nullptr ||
        !hasRowTemplate())
        return;
    // The rows begin at 0 and the top margin is added together with the base row's height further
    // down, whereas the Napoleonic column passes its margin to beginRows.
    beginRows(0.0f);
    appendRow(m_baseIcon, m_baseStrengthText, m_baseStrengthDetails);

    // The rules keep the weapon's strength and the armour met; the modified values add the
    // modifiers' fractions to them.
    const auto& modifiers = m_attacker ? combat.attackerModifiers : combat.defenderModifiers;
    // The fractions are added together, not multiplied in turn: a strength of 8 with +0.25 and
    // -0.5 gives a sum of -0.25 and a modified value of 6.
    float sum = 0.0f;
    for (const staticmodel::ModifierEntry* modifier : modifiers)
        sum += modifier->amount;
    const float base = m_attacker ? combat.strength : combat.armour;
    // The target's value comes ready from the combat, so the sum plays no part in it.
    const float modified = m_attacker ? combat.strength * (1.0f + sum) : combat.defenceValue;

    if (m_attacker) {
        if (m_penaltyDetails == nullptr)
            return;
        if (combat.weapon != nullptr)
            shooting_columns::setFrameIfFound(
                m_frames, m_baseIcon, "core-ingame-4444-hdonly/status-ranged-weapon-" + combat.weapon->helpIcon + ".png");
        m_baseStrengthText->setString(fmt::format("{:.0f}", base));
        const std::string displayName = combat.weapon != nullptr ? combat.weapon->displayName : std::string();
        // The target's class picks the last word, "armoured" or "soft"; a combat without a weapon
        // leaves the weapon's name blank.
        m_baseStrengthDetails->setString(formatPrintf(translatedPrintfFormat("effectiveness of %s at range %i vs %s"),
            displayName.c_str(), combat.distance, vdl::utils::translate(combat.armouredTarget ? "armoured" : "soft")));
    } else {
        m_baseStrengthText->setString(fmt::format("{:.0f}", base));
        m_baseStrengthDetails->setString(vdl::utils::translate(combat.armouredTarget ? "Armour" : "Defence"));
    }
    m_height += m_margin + m_iconHeight;

    for (size_t i = 0; i < modifiers.size(); ++i) {
        ensureModifierRow(i);
        const staticmodel::ModifierEntry& modifier = *modifiers[i];
        // The icon is looked up by the type's name here, not by an icon name stored in the
        // modifier as in the Napoleonic column.
        if (ax::SpriteFrame* frame =
                modifierIcon(shooting_columns::kRangedIconPrefix, tankModifierTypeName(modifier.type), false))
            m_icons[i]->setSpriteFrame(frame);
        // Amounts are fractions of the base value, so 0.25 reads "+25%".
        m_amounts[i]->setString(fmt::format("{:+.0f}%", modifier.amount * 100.0f));
        m_details[i]->setString(modifier.description);
        shooting_columns::showRow(m_icons[i], m_amounts[i], m_details[i], true);
        m_height += m_rowGap + m_iconHeight;
        appendRow(m_icons[i], m_amounts[i], m_details[i]);
    }
    // An empty list hides the first row too; this column has no "None".
    hideModifierRowsFrom(modifiers.size());

    // The comparison is exact and made before rounding. No modifiers, or +0.25 with -0.25, leave
    // the shooter's value equal to the base and hide the row, while 8 raised to 8.4 shows it
    // although both print as "8".
    const bool changed = modified != base;
    shooting_columns::showRow(m_modifiedIcon, m_modifiedStrengthText, m_modifiedStrengthDetails, changed);
    if (changed) {
        m_modifiedStrengthText->setString(fmt::format("{:.0f}", modified));
        // Only the target's caption is set here; the shooter's keeps the text it already has.
        if (!m_attacker)
            m_modifiedStrengthDetails->setString(
                vdl::utils::translate(combat.armouredTarget ? "Modified armour" : "Modified defence"));
        appendRow(m_modifiedIcon, m_modifiedStrengthText, m_modifiedStrengthDetails);
        m_height += m_rowGap + m_iconHeight;
    }

    if (m_penaltyIcon != nullptr && m_penaltyText != nullptr) {
        // Attacks lost are the attacker's strength less its shots: strength 6 with 4 shots shows
        // "-2". Equal or larger shot counts hide the row.
        const int lost = combat.attackerStrength - combat.shots;
        shooting_columns::showRow(m_penaltyIcon, m_penaltyText, m_penaltyDetails, lost >= 1);
        if (lost >= 1) {
            m_penaltyText->setString(fmt::format("{}", -lost));
            // An unobserved target takes precedence as the stated cause; any other loss is put
            // down to shooting after moving.
            const bool indirect = combat.unobserved;
            m_penaltyDetails->setString(vdl::utils::translate(
                indirect ? "Fewer attacks: Indirect fire" : "Fewer attacks: Shoot after moving"));
            shooting_columns::setFrameIfFound(m_frames, m_penaltyIcon,
                indirect ? "core-ingame-4444-ui/status-ranged-indirect-fire.png"
                         : "core-ingame-4444-hdonly/status-ranged-shoot-after-moving.png");
            appendRow(m_penaltyIcon, m_penaltyText, m_penaltyDetails);
            m_height += m_rowGap + m_iconHeight;
        }
    }
    // With a margin of 10, icons 30 high and a gap of 5, two modifiers and a changed value without
    // lost attacks add 10 + 30 + 70 + 35 + 10 = 155 to m_height.
    m_height += m_margin;
}

} // namespace gameui
