// The ranged fire of the Space rules family, on six-sided dice. Each attack rolls to hit against
// a skill number; each hit on a soft target then rolls to wound against its toughness and may be
// saved by the best of its armour, cover and invulnerable saves; each hit on an armoured target
// rolls to penetrate the armour of the side it struck and may be saved by cover or an
// invulnerable save. The constructor turns these steps into probabilities and an expected loss
// without drawing a die; `resolve` rolls them (in a fixed order, since the dice state is part of
// the hashed game state), removes hit points, adds buffs and lets a large blast spread.
#pragma once

#include "combat/RangedCombat.h"
#include "combat/RerollDistribution.h"
#include "components/Forward.h"
#include "staticmodel/Forward.h"

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <cstdint>
#include <vector>

namespace combat {

struct ResolutionServices;

enum class AttackSector : int32_t { Front, Flank, Rear };
enum class SaveType : int32_t { Armour, Cover, Invulnerable };

class SpaceCombat final : public RangedCombat {
public:
    // Evaluates weapon `weaponIndex` of `weapons` (null: innerId's RangedWeapon component) fired by
    // `attackerId` from `firingHex` (null: no firing hex) at `targetId`.
    SpaceCombat(uint32_t attackerId, uint32_t innerId, uint32_t targetId, int32_t weaponIndex,
        const CombatContext& context, const staticmodel::Hex* firingHex,
        const components::RangedWeaponComponent* weapons = nullptr);
    // The same from the attacker's current hex.
    SpaceCombat(uint32_t attackerId, uint32_t innerId, uint32_t targetId, int32_t weaponIndex,
        const CombatContext& context, const components::RangedWeaponComponent* weapons = nullptr);

    float expectedResult() const override { return expected; }

    // Appends one evaluation per other weapon of this weapon's group that would fire with it.
    void evaluateOtherWeapons(std::vector<SpaceCombat>& out, const CombatContext& context) const;

    // Which side of the target faces the attacker (facing a unit vector); Front without hexes.
    static AttackSector attackSector(const staticmodel::Hex* targetHex, ax::Vec2 facing,
        const staticmodel::Hex* attackerHex);

    // Rolls the attack and applies it; true when the target's hit points reached 0. Writes the
    // struck side, indirect fire (always false) and whether everything missed; unless `noSpread`,
    // a large blast also strikes nearby enemies, whose ids are appended to `furtherHits`.
    static bool resolve(uint32_t attackerId, uint32_t innerId, uint32_t targetId, int32_t weaponIndex,
        const CombatContext& context, const ResolutionServices& services, const ax::Vec3& hitPosition,
        AttackSector& sector, bool& indirectFire, bool& missed, bool noSpread, std::vector<uint32_t>& furtherHits);

    // ---- Evaluation (read by the information panels) ----
    int32_t range = 1;
    bool armouredTarget = false;
    int32_t strength = 0;
    int32_t attacks = 0;
    int32_t firerHitPoints = 0;
    int32_t armour = 0;
    int32_t toughness = 0;
    float penetrationChance = 0.0f;
    int32_t woundRoll = 4;
    int32_t armourSave = 0;
    int32_t invulnerableSave = 0;
    int32_t coverSave = 0;
    bool armourSaveAllowed = false;
    float killChance = 0.0f;
    float expected = 0.0f;
    AttackSector sector = AttackSector::Front;
    int32_t baseSkill = 0;
    int32_t skill = 0;
    const staticmodel::RangedWeaponSpec* weaponSpec = nullptr;
    uint32_t attackerId;
    uint32_t innerId;
    uint32_t targetId;
    bool firerCountsAsOne = false;
    SaveType saveType = SaveType::Armour;
    int32_t save = 0;
    bool guaranteed = false;
    int32_t lostAttacks = 0;
    int32_t weaponIndex;
    bool superHeavy = false;
    // The chance that no attack succeeds: (1 - killChance) to the power `attacks`.
    float noSuccessChance = 1.0f;
    int32_t buffModifier = 0;
    int32_t qualityModifier = 0;
    int32_t longRangeModifier = 0;
    const RerollDistribution* rerollDistribution = nullptr;

private:
    void evaluate(const CombatContext& context, const staticmodel::Hex* firingHex,
        const components::RangedWeaponComponent* weapons);
    void evaluateSoft(const CombatContext& context, const staticmodel::Hex* targetHex, bool moved);
    void evaluateArmoured(const CombatContext& context, const staticmodel::Hex* targetHex,
        const staticmodel::Hex* firingHex, bool moved);

    // Resolution steps (SpaceCombatResolution.cpp).
    int32_t rollToHit(const CombatContext& context, const ResolutionServices& services) const;
    bool resolveSoft(const CombatContext& context, const ResolutionServices& services, bool& missed) const;
    bool resolveArmoured(const CombatContext& context, const ResolutionServices& services, bool& missed) const;
    void spreadBlast(const CombatContext& context, const ResolutionServices& services, const ax::Vec3& hitPosition,
        std::vector<uint32_t>& furtherHits) const;
};

} // namespace combat
