// The description of one group of dice that the rules hand to the battle log: what the roll was
// for, who rolled, against what threshold, with which modifiers, and what came up.
#pragma once

#include "staticmodel/NameTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gamerules {

enum class RandomValuePurpose : int32_t {
    None, AmmoRecovery, RecoverFromSuppressed, RollToHit, RollToSave, RollToDestroy, RollForDamage,
    GlancingHitConsequences, PenetratingHitConsequences, CloseAssaultSkillTest, CloseAssault, BlastEffect,
    AntiAircraft, AntiAircraftDespiteLowAmmo
};
inline constexpr staticmodel::NameTable<RandomValuePurpose, 14> randomValuePurposeNames{"[Unknown RandomValuePurpose]",
    {"None", "AmmoRecovery", "RecoverFromSuppressed", "RollToHit", "RollToSave", "RollToDestroy", "RollForDamage",
     "GlancingHitConsequences", "PenetratingHitConsequences", "CloseAssaultSkillTest", "CloseAssault",
     "BlastEffect", "AntiAircraft", "AntiAircraftDespiteLowAmmo"}};

struct RandomValuesRecord {
    struct Modifier {
        float value = 0.0f;
        bool multiplies = false;
        bool modifiesRoll = false;
        std::string description;
    };
    struct Value {
        float value = 0.0f;
        std::string outcome;
    };

    RandomValuePurpose purpose = RandomValuePurpose::None;
    bool floatingPoint = false;
    float rangeMin = 1.0f;
    float rangeMax = 6.0f;
    int32_t rollingSide = -1;
    bool higherAdvantagesRollingSide = true;
    float threshold = 0.0f;
    int32_t rollingSideEntity = -1;
    int32_t nonRollingSideEntity = -1;
    std::string weapon;
    std::vector<Modifier> modifiers;
    std::vector<Value> values;

    // Back to an integer roll of 1 to 6 with nothing recorded.
    void reset() { *this = RandomValuesRecord{}; }
    void addModifier(float value, bool multiplies, bool modifiesRoll, std::string description)
    {
        modifiers.push_back({value, multiplies, modifiesRoll, std::move(description)});
    }
    void addRandomValue(std::string outcome, float value) { values.push_back({value, std::move(outcome)}); }
};

} // namespace gamerules
