// Close combat of the Space rules family: one object evaluates both directions at once, the
// attack and the defender's counter-attack, each as an expected loss of hit points. Resolution
// rolls both directions before either side loses anything, so the two strike simultaneously.
// There are no saves, re-rolls or ranges; an armoured target is struck on its rear armour and a
// penetrating hit costs it two hit points.
#pragma once

#include "combat/CloseCombat.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace combat {

struct CombatContext;
struct ResolutionServices;

// One direction of a Space close combat.
struct CloseAttack {
    uint32_t strikerId = 0;
    uint32_t targetId = 0;
    const staticmodel::WeaponSpec* weaponSpec = nullptr; // null: this direction does not strike
    bool targetArmoured = false;
    int32_t attacks = 0;
    int32_t bonusAttacks = 0;
    int32_t totalAttacks = 0;
    int32_t strikerSkill = 0;
    int32_t targetSkill = 0;
    int32_t hitRoll = 0;
    int32_t strength = 0;
    int32_t toughness = 0;
    int32_t woundRoll = 0;
    int32_t armour = 0;
    float chance = 0.0f;         // expected hit points lost per attack
    float expectedLosses = 0.0f; // never more than the target's current hit points
};

class SpaceCloseCombat final : public CloseCombat {
public:
    SpaceCloseCombat(uint32_t attackerId, uint32_t defenderId, const staticmodel::WeaponSpec* attackerWeapon,
        bool charge, const CombatContext& context);

    // Rolls both directions and applies them; fires one "Hit" per side.
    static void resolve(uint32_t attackerId, uint32_t defenderId, const staticmodel::WeaponSpec* attackerWeapon,
        bool charge, bool flank, const CombatContext& context, const ResolutionServices& services);

    CloseAttack attack;
    CloseAttack counterAttack;
    bool charge = false;

private:
    static void evaluate(CloseAttack& direction, bool chargingSide, bool charge, const CombatContext& context);
    static int32_t strike(const CloseAttack& direction, const CombatContext& context, const ResolutionServices& services);
};

} // namespace combat
