// One dice roll as the rules describe it to the battle log: why it was rolled, the range, the
// threshold and who profits from high values, the modifiers applied and every value rolled with
// its outcome. The rolling code fills it and hands it to the battle log sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

enum class RandomValuePurpose : int32_t {
    None = 0,
    AmmoRecovery = 1,
    RecoverFromSuppressed = 2,
    RollToHit = 3,
    RollToSave = 4,
    RollToDestroy = 5,
    RollForDamage = 6,
    GlancingHitConsequences = 7,
    PenetratingHitConsequences = 8,
    CloseAssaultSkillTest = 9,
    CloseAssault = 10,
    BlastEffect = 11,
    AntiAircraft = 12,
    AntiAircraftDespiteLowAmmo = 13,
    Count = 14,
};

// Whether a modifier adds to or multiplies what it modifies.
enum class ModifierOperation { Adds, Multiplies };
// What a modifier changes: the value the roll must reach, or the roll itself.
enum class ModifierTarget { Threshold, Roll };

struct RandomValuesRecord {
    struct Modifier {
        float value = 0.0f;
        bool multiplies = false;
        bool modifiesRoll = false;
        std::string description;
    };
    struct RolledValue {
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
    std::vector<RolledValue> randomValues;

    // An integer roll of 1 to 6 for no side and no purpose, with nothing rolled yet.
    void reset() { *this = RandomValuesRecord(); }
    void addModifier(float value, ModifierOperation operation, ModifierTarget target, std::string description)
    {
        modifiers.push_back({value, operation == ModifierOperation::Multiplies, target == ModifierTarget::Roll,
            std::move(description)});
    }
    void addRandomValue(std::string outcome, float value) { randomValues.push_back({value, std::move(outcome)}); }
};

} // namespace replay
