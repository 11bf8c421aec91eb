/*
 * Lays out the rows that explain a close combat's odds for one side: the attacker's opening rows,
 * one row per modifier, then the total. The constructor looks up the layout's controls, and update
 * refills them for each combat, making modifier rows as needed and hiding surplus ones. The
 * opening rows depend on the mod: dice and minimum roll with action points, otherwise the two
 * troop types and their base factor. Row positions build up in m_height, so rows must be appended
 * in display order after beginRows.
 */
#include "gameui/combat/CloseCombatModifiersColumn.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "combat/CloseCombat.h"
#include "gameui/panels/PanelText.h"
#include "menuui/UILookup.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TroopType.h"
#include "ui/Text.h"

#include <fmt/format.h>

#include <initializer_list>

namespace gameui {

namespace close_column {

constexpr const char* kContext = "CloseCombatModifiersColumn";

std::string signedAmount(int amount)
{
    // The sign is always written: 2 gives "+2", 0 gives "+0" and -1 gives "-1".
    return fmt::format("{:+d}", amount);
}

} // namespace close_column

CloseCombatModifiersColumn::CloseCombatModifiersColumn(ax::Node* root, art::Frames& frames, bool attacker,
    const staticmodel::TroopList& troopList, const staticmodel::Mod& mod)
    : ModifierColumn(root, frames, attacker,
          mod.usesActionPoints() ? "core-ingame-4444-ui/modifier-close.png" : "core-ingame-4444-hdonly/modifier-veteran.png")
    , m_troopList(troopList)
    , m_mod(mod)
{
    // The defender's column has no opening rows, so these pointers stay null there and only the
    // attacker's side may use them.
    if (attacker) {
        m_troopTypesText = menuui::findChildText(root, "textCloseTroopTypes");
        m_troopTypesDetails = menuui::findChildText(root, "textCloseTroopTypesDetails");
        m_attackerTypeText = menuui::findChildText(root, "textCloseAttackerType");
        m_defenderTypeText = menuui::findChildText(root, "textCloseDefenderType");
        m_attackerTypeBackground = menuui::findChildSprite(root, "spriteCloseAttackerTypeBackground");
        m_defenderTypeBackground = menuui::findChildSprite(root, "spriteCloseDefenderTypeBackground");
        if (m_attackerTypeBackground != nullptr) {
            // The type texts sit on their backgrounds and keep their own size.
            frames.applyScale(*m_attackerTypeBackground);
            // Dividing by the background's scale cancels it for what sits on the background: at s
            // = 0.5 a text gets scale 2 and so appears at 1. Positions are divided for the same
            // reason, an x of 40 becoming 80 so that it still appears as 40.
            const float s = m_attackerTypeBackground->getScaleX();
            for (ax::ui::Text* text : {m_troopTypesText, m_troopTypesDetails, m_attackerTypeText, m_defenderTypeText})
                if (text != nullptr)
                    text->setScale(1.0f / s);
            if (ax::Sprite* symbol = menuui::findChildSprite(root, "spriteAttackerAttackSymbol"))
                symbol->setPositionX(symbol->getPositionX() / s);
            if (m_defenderTypeBackground != nullptr)
                m_defenderTypeBackground->setPositionX(m_defenderTypeBackground->getPositionX() / s);
        }
        // With action points the strength and minimum roll rows stand in for the troop types,
        // whose controls are therefore hidden below.
        if (mod.usesActionPoints()) {
            m_strengthDetails = menuui::findChildText(root, "textCloseAttackerStrengthDetails");
            m_strengthText = menuui::findChildText(root, "textCloseAttackerStrength");
            m_strengthIcon = menuui::findChildSprite(root, "spriteCloseAttackerStrengthIcon");
            m_minRollDetails = menuui::findChildText(root, "textAttackerMinRollDetails");
            m_minRollText = menuui::findChildText(root, "textAttackerMinRoll");
            m_minRollIcon = menuui::findChildSprite(root, "spriteAttackerMinRollIcon");
            for (ax::Sprite* icon : {m_strengthIcon, m_minRollIcon})
                if (icon != nullptr)
                    frames.applyScale(*icon);
            // The list type is spelled out because texts and sprites are mixed, and a plain braced
            // list needs one common type.
            for (ax::Node* node : std::initializer_list<ax::Node*>{m_troopTypesText, m_troopTypesDetails,
                     m_attackerTypeText, m_defenderTypeText, m_attackerTypeBackground, m_defenderTypeBackground})
                if (node != nullptr)
                    node->setVisible(false);
        }
    }
    // Finds the layout's first modifier row, the model from which further rows are made.
    findFirstRow("textClose", "spriteClose");
    const std::string side = this->side();
    // Both sides have a total row, and update shows nothing unless all three of its controls were
    // found.
    m_totalText = menuui::findChildTextOrWarn(root, "textClose" + side + "ModifierTotal", close_column::kContext);
    m_totalDetails = menuui::findChildTextOrWarn(root, "textClose" + side + "ModifierTotalDetails", close_column::kContext);
    m_totalIcon = menuui::findChildSpriteOrWarn(root, "spriteClose" + side + "ModifierIcon", close_column::kContext);
}

// Called for the attacker only. The action point rows check their own controls, but the troop type
// row uses its six controls unchecked and relies on update having found them all.
void CloseCombatModifiersColumn::appendAttackRows(const combat::CloseCombat& combat)
{
    if (m_mod.usesActionPoints()) {
        // A layout without one of a row's controls leaves that row out.
        if (m_strengthIcon != nullptr && m_strengthText != nullptr && m_strengthDetails != nullptr) {
            appendRow(m_strengthIcon, m_strengthText, m_strengthDetails);
            m_strengthText->setString(std::to_string(combat.getAttackerDice()));
            m_height += m_iconHeight + m_rowGap;
        }
        if (m_minRollIcon != nullptr && m_minRollText != nullptr && m_minRollDetails != nullptr) {
            appendRow(m_minRollIcon, m_minRollText, m_minRollDetails);
            m_minRollDetails->setString("Minimum roll to hit");
            m_minRollText->setString(std::to_string(combat.getAttackerToHit()));
            m_height += m_iconHeight + m_rowGap;
        }
        return;
    }
    appendRow(m_attackerTypeBackground, m_troopTypesText, m_troopTypesDetails);
    std::string descriptions[2];
    // Index 0 is the attacker and 1 the defender in all three arrays, which the "attacking"
    // sentence below depends on.
    ax::ui::Text* typeTexts[2] = {m_attackerTypeText, m_defenderTypeText};
    const int32_t types[2] = {combat.getAttackerTroopType(), combat.getDefenderTroopType()};
    for (int i = 0; i < 2; ++i) {
        const staticmodel::TroopType* type = m_troopList.troopType(types[i]);
        // A type that is not in the troop list still gets a row, with "?" as its abbreviation and
        // "unknown" as its description.
        typeTexts[i]->setString(type != nullptr ? type->abbreviation() : std::string("?"));
        descriptions[i] = type != nullptr ? type->description() : std::string("unknown");
    }
    m_troopTypesText->setString(close_column::signedAmount(combat.getBaseFactor()));
    m_troopTypesDetails->setString(descriptions[0] + " attacking " + descriptions[1]);
    m_height += m_iconHeight + m_rowGap;
}

void CloseCombatModifiersColumn::update(const combat::CloseCombat& combat, bool textsOnLeft)
{
    m_textsOnLeft = textsOnLeft;
    const bool troopTypes = m_troopTypesText != nullptr && m_troopTypesDetails != nullptr && m_attackerTypeText != nullptr &&
        m_defenderTypeText != nullptr && m_attackerTypeBackground != nullptr && m_defenderTypeBackground != nullptr;
    // Returning here leaves the column as it was, with the rows of the last combat that could be
    // shown.
    if ((m_attacker && !troopTypes) || m_totalText == nullptr || m_totalDetails == nullptr || m_totalIcon == nullptr)
        return;
    beginRows(m_margin);
    if (m_attacker)
        appendAttackRows(combat);

    const combat::CloseCombat::Modifiers modifiers =
        m_attacker ? combat.getAttackerModifiers() : combat.getDefenderModifiers();
    // Without the layout's whole first row there is nothing to copy rows from.
    const size_t shown = hasRowTemplate() ? modifiers.size() : 0;
    for (size_t i = 0; i < shown; ++i) {
        // This must come before the row's icon, amount and details are used, since it makes sure
        // that index i exists in all three lists.
        ensureModifierRow(i);
        const staticmodel::CloseModifier& modifier = *modifiers[i];
        // If no frame is found, the icon keeps the one it has, which on a reused row may come from
        // an earlier combat's modifier.
        if (ax::SpriteFrame* frame = modifierIcon("core-ingame-4444-hdonly/modifier-", modifier.icon(), true)) {
            m_icons[i]->setSpriteFrame(frame);
            m_icons[i]->setAnchorPoint(ax::Vec2::ZERO);
        }
        // Amounts are rounded to whole numbers for display only, so the rows need not add up
        // exactly to the total.
        m_amounts[i]->setString(close_column::signedAmount(nearestInt(modifier.amount())));
        m_details[i]->setString(modifier.description());
        m_amounts[i]->setVisible(true);
        m_details[i]->setVisible(true);
        m_icons[i]->setVisible(true);
        m_height += m_rowGap + m_iconHeight;
        appendRow(m_icons[i], m_amounts[i], m_details[i]);
    }
    // Rows are kept between combats: after one with 5 modifiers, one with 2 hides those from index
    // 2 on. Without a row template shown is 0 and every modifier row is hidden.
    hideModifierRowsFrom(shown);

    // The total is asked of the combat rather than summed from the rows, so it is right even when
    // no modifier row could be shown.
    m_totalText->setString(close_column::signedAmount(
        m_attacker ? combat.getAttackerModifierTotal() : combat.getDefenderModifierTotal()));
    appendRow(m_totalIcon, m_totalText, m_totalDetails);
    m_height += m_rowGap + m_iconHeight + m_margin;
}

} // namespace gameui
