// The modifier columns of the shooting odds views, one per rules family. The Napoleonic column
// lists for the shooter its firing strength, the weapon's effectiveness at the range (or, with
// action points, the minimum roll to hit), the penalty for moving and shooting, then the
// modifiers; for the target its modifiers or the word "None". The tank column lists for the
// shooter the weapon's effectiveness against the target's armour class, the modifiers, the
// modified effectiveness and the attacks lost; for the target its armour or defence, the
// modifiers and the modified value.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/combat/ModifierColumn.h"

namespace gameui {

class NapoleonicShootingModifiersColumn final : public ModifierColumn {
public:
    NapoleonicShootingModifiersColumn(ax::Node* root, art::Frames& frames, const logic::EntityInfo& entityInfo,
        const state::EntityManager& entities, bool attacker, const staticmodel::Mod& mod);

    // Rebuilds the rows; nothing when the layout lacks the first modifier row or, for the shooter,
    // one of its strength controls.
    void update(const combat::NapoleonicCombat& combat, bool textsOnLeft);
    int modifierCount() const { return m_modifierCount; }

private:
    // Appends the shooter's strength, weapon and move-and-shoot rows; false without the
    // move-and-shoot detail text.
    bool appendShooterRows(const combat::NapoleonicCombat& combat);
    // The attacker's formation name when its other formations would fire otherwise at this range.
    std::string formationQualifier(const combat::NapoleonicCombat& combat) const;

    const logic::EntityInfo& m_entityInfo;
    const state::EntityManager& m_entities;
    int m_modifierCount = 0;
    float m_defenderAmountX = 0.0f;
    const staticmodel::Mod& m_mod;
    ax::Sprite* m_baseStrengthIcon = nullptr;
    ax::ui::Text* m_baseStrengthText = nullptr;
    ax::ui::Text* m_baseStrengthDetails = nullptr;
    ax::Sprite* m_weaponIcon = nullptr;
    ax::ui::Text* m_attackStrengthText = nullptr;
    ax::ui::Text* m_strengthDetails = nullptr;
    ax::Sprite* m_moveAndShootIcon = nullptr;
    ax::ui::Text* m_moveAndShootText = nullptr;
    ax::ui::Text* m_moveAndShootDetails = nullptr;
};

class TankShootingModifiersColumn final : public ModifierColumn {
public:
    TankShootingModifiersColumn(ax::Node* root, art::Frames& frames, bool attacker);

    // Rebuilds the rows; nothing when the layout lacks the base or modified row or the first
    // modifier row.
    void update(const combat::TankCombat& combat, bool textsOnLeft);

private:
    ax::Sprite* m_baseIcon = nullptr;
    ax::ui::Text* m_baseStrengthText = nullptr;
    ax::Sprite* m_modifiedIcon = nullptr;
    ax::ui::Text* m_modifiedStrengthText = nullptr;
    ax::Sprite* m_penaltyIcon = nullptr;
    ax::ui::Text* m_penaltyText = nullptr;
    ax::ui::Text* m_baseStrengthDetails = nullptr;
    ax::ui::Text* m_modifiedStrengthDetails = nullptr;
    ax::ui::Text* m_penaltyDetails = nullptr;
};

// The name the tank rules give modifier type `type`: "PartialCover" ... "COUNT" (7), else
// "[Unknown TankModifierType]".
const char* tankModifierTypeName(int32_t type);

} // namespace gameui
