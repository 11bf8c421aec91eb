// Ranged fire of the modern fire-team rules (a SpaceDefence target when the mod sets
// "fireTeamCombat"): a ten-sided hit roll against a hit ability built from the firer's skill and
// fixed named modifiers, then six-sided rolls to penetrate armour or to save a soft target, then
// the consequences (destroy or suppress), and a blast that can strike other units around the
// target. The constructor evaluates the odds and the expected strength loss without a die;
// `resolve` (ModernCombatResolution.cpp) rolls, applies, reports and logs.
#pragma once

#include "combat/RangedCombat.h"
#include "combat/SpaceCombat.h"
#include "components/Forward.h"
#include "staticmodel/Forward.h"

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace combat {

struct EventReport;

enum class ModernRangedModifier : int32_t {
    Rangefinder, Cautious, Range, MovedNoStabiliser, MovedStabiliser1, MovedStabiliser2, MovedOverworked,
    AttackerElite, AttackerVeteran, AttackerGreen, DefenderElite, DefenderVeteran, DefenderGreen,
    DefenderUphillOrCover, IndirectTargetVisible, IndirectTargetNotVisible, LowAmmo, AttackerTrained,
    DefenderTrained, Smoke, Smart, ElectronicCountermeasures
};
// The modifier's name, or "[Unknown ModernRangedModifier]".
const char* modernRangedModifierName(ModernRangedModifier modifier);
// "Front", "Flank", "Rear", or "[Unknown AttackSector]".
const char* attackSectorName(AttackSector sector);

// The side of a target (hex centre, facing) that faces `attackerHex`: within π/2 of the facing
// the front, within 5π/6 the flank, beyond the rear.
AttackSector attackSector(const staticmodel::Hex& targetHex, ax::Vec2 facing, const staticmodel::Hex& attackerHex);

class ModernCombat final : public RangedCombat {
public:
    // 0 evaluates; 1 resolves; 2 resolves a shot fired with too little ammunition.
    enum class Mode { Evaluation, Resolution, LowAmmoResolution };

    // Evaluates entry `weaponIndex` of `weapons` (null: innerId's RangedWeapon component) fired by
    // `attacker` from `attackerHex` (null: none) at `target`.
    ModernCombat(uint32_t attacker, uint32_t inner, uint32_t target, int32_t weaponIndex, const CombatContext& context,
        const staticmodel::Hex* attackerHex, const components::RangedWeaponComponent* weapons, Mode mode);
    // The same from the attacker's current hex.
    ModernCombat(uint32_t attacker, uint32_t inner, uint32_t target, int32_t weaponIndex, const CombatContext& context,
        const components::RangedWeaponComponent* weapons = nullptr, Mode mode = Mode::Evaluation);

    float expectedResult() const override { return expectedLoss; }
    // The chance that the target survives the fire of the whole weapon group this weapon belongs to.
    float survivalChance(const CombatContext& context) const override;

    // What one resolution did, for the caller (the projectile system).
    struct Outcome {
        AttackSector sector = AttackSector::Front;
        bool unseen = false;
        bool noHits = false;
        float loss = 0.0f;
        std::vector<uint32_t> struck; // units a blast struck
    };
    // Rolls the attack (a blast distance of 0 for a shot; the distance from the blast centre for
    // a unit struck by a blast) and applies it; true when the target's hit points reached 0.
    static bool resolve(uint32_t attacker, uint32_t inner, uint32_t target, int32_t weaponIndex,
        const CombatContext& context, const ResolutionServices& services, const ax::Vec3& impact, int32_t blastDistance,
        bool lowAmmo, Outcome& outcome);

    // ---- Evaluation ----
    std::vector<std::pair<int32_t, int32_t>> appliedModifiers; // (modifier, amount)
    int32_t distance = 1;
    bool armouredTarget = false;
    int32_t strength = 0;
    int32_t attacks = 0;
    int32_t attackerStrength = 0;
    int32_t armourOrSave = 0;
    float penetrationChance = 0.0f;
    float destroyChance = 0.0f;
    float expectedLoss = 0.0f;
    AttackSector sector = AttackSector::Front;
    bool heatArmourUsed = false;
    int32_t baseSkill = 0;
    int32_t modifierSum = 0;
    int32_t hitAbility = 0;
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    uint32_t attacker;
    uint32_t inner;
    uint32_t target;
    bool attackerUsesHitPoints = false;
    bool guaranteedHit = false;
    int32_t fewerAttacks = 0;
    int32_t weaponIndex;
    // The chance that the target suffers no strength loss.
    float chance = 1.0f;
    bool moved = false;
    float hitChance = 0.0f;
    bool indirectUnseen = false;
    float suppressChance = 0.0f;
    float suppressionChance = 0.0f;
    float noLossChanceAfterBuffs = 0.0f;
    bool smoke = false;
    bool closeAssault = false;
    bool bomber = false;

    // The hit number: the hit ability held to 1 .. 9.
    int32_t hitNumber() const;

private:
    void evaluate(const CombatContext& context, const staticmodel::Hex* attackerHex,
        const components::RangedWeaponComponent* weapons, Mode mode);
    // ---- The steps of an evaluation, in their order ----
    // Whether the firer itself aims outside its weapons' arc from the facing it had before its
    // run of orders (or its own).
    bool firesOutsideArc(const CombatContext& context, const staticmodel::Hex* attackerHex,
        const staticmodel::Hex* targetHex, const components::RangedWeaponComponent& weapons) const;
    // The attacks: the rate of fire by strength, blast and limit, fewer after a move.
    void countAttacks(const CombatContext& context, const components::RangedWeaponLink& entry, bool outsideArc,
        const components::SpaceDefenceComponent& targetDefence);
    // Rangefinder, caution, range and firing on the move.
    void aimModifiers(const CombatContext& context, const components::RangedWeaponLink& entry,
        const staticmodel::Hex* attackerHex, const staticmodel::Hex* targetHex, bool outsideArc);
    // The line of sight and indirect fire (sets `smoke` and `indirectUnseen`).
    void sightModifiers(const CombatContext& context, const staticmodel::Hex* attackerHex,
        const staticmodel::Hex* attackerCurrentHex, const staticmodel::Hex* targetHex,
        const components::MobilityComponent* mobility);
    void qualityModifiers(const CombatContext& context);
    // The side of an armoured target the fire strikes.
    AttackSector findSector(const CombatContext& context, const components::SpaceDefenceComponent& targetDefence,
        const staticmodel::Hex* attackerHex, const staticmodel::Hex* targetHex,
        const components::MobilityComponent* mobility) const;
    // Uphill or in cover: the terrain, the hex sides and the entities of the target's hex.
    void coverModifier(const CombatContext& context, const staticmodel::Hex* attackerHex, const staticmodel::Hex* targetHex);
    // Low ammunition, and smart weapons against electronic countermeasures.
    void ammunitionAndGuidanceModifiers(const CombatContext& context, Mode mode);
    void closeAssaultOdds(const CombatContext& context, const components::RangedWeaponComponent& weapons);
    void armouredChances(const CombatContext& context);
    void softChances(const CombatContext& context, const staticmodel::Hex* targetHex);
    void outcomeChances(const CombatContext& context);
    void addModifier(ModernRangedModifier modifier, int32_t amount);

    // Resolution steps (ModernCombatResolution.cpp).
    bool closeAssaultRolls(const CombatContext& context, const ResolutionServices& services, EventReport& report) const;
    bool resolveArmouredHits(const CombatContext& context, const ResolutionServices& services, int32_t hits,
        bool& noHits, bool& suppressed, EventReport& report) const;
    bool resolveSoftHits(const CombatContext& context, const ResolutionServices& services, int32_t hits, bool& noHits,
        bool& suppressed, EventReport& report) const;
    void resolveBlast(const CombatContext& context, const ResolutionServices& services, Outcome& outcome) const;

    int32_t closeAssaultValue = -1;
};

// Suppresses the target (only when its HitPoints exert a zone of control): Suppressed, then
// Cautious, each added unless present with its "BuffAdded".
void suppressTarget(uint32_t attacker, uint32_t target, const CombatContext& context, const ResolutionServices& services);

} // namespace combat
