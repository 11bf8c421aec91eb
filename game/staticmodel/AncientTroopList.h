// The Ancient troop types ("ancienttroops" of data/mod.json) and the close-combat result lookup
// of the Ancient rules.
#pragma once

#include "staticmodel/NameTable.h"
#include "staticmodel/TroopType.h"

#include <rapidjson/fwd.h>

#include <utility>
#include <vector>

namespace staticmodel {

enum class AncientTroopKind : int {
    None, LightInfantry, MediumInfantry, HeavyInfantry, LightCavalry, MediumCavalry, HeavyCavalry, LightChariots,
    HeavyChariots, Artillery, Baggage, Beast, Monster
};
inline constexpr NameTable<AncientTroopKind, 13> ancientTroopNames{"[Unknown AncientTroopType]",
    {"None", "LightInfantry", "MediumInfantry", "HeavyInfantry", "LightCavalry", "MediumCavalry", "HeavyCavalry",
     "LightChariots", "HeavyChariots", "Artillery", "Baggage", "Beast", "Monster"}};

class AncientTroop final : public TroopType {
public:
    static constexpr std::size_t Count = 13;

    AncientTroop(int index, std::string description, std::string abbreviation, std::array<float, Count> modifiers,
        std::array<int32_t, Count> retreats, bool foot, bool terrainCapable)
        : index_(index), description_(std::move(description)), abbreviation_(std::move(abbreviation)),
          modifiers_(modifiers), retreats_(retreats), foot_(foot), terrainCapable_(terrainCapable)
    {
    }

    int modifierAgainst(std::size_t other) const override
    {
        return other < Count ? static_cast<int>(modifiers_[other]) : 0;
    }
    const std::string& abbreviation() const override { return abbreviation_; }
    const std::string& description() const override { return description_; }
    int index() const override { return index_; }
    // LightCavalry, MediumCavalry, HeavyCavalry, LightChariots, HeavyChariots, Beast and Monster.
    bool isMounted() const;
    bool isFoot() const { return foot_; }
    bool isTerrainCapable() const { return terrainCapable_; }
    // The retreat value against `defender` (0-12); another type is reported and counts as type 1.
    int32_t retreatAgainst(std::size_t defender) const;

private:
    int index_;
    std::string description_;
    std::string abbreviation_;
    std::array<float, Count> modifiers_;
    std::array<int32_t, Count> retreats_;
    bool foot_;
    bool terrainCapable_;
};

class AncientTroopList final : public TroopList {
public:
    // Reads the value of "ancienttroops"; null (or a non-object) gives the defaults. Throws
    // InvalidDefinition on a structural fault.
    explicit AncientTroopList(const rapidjson::Value* value);

    const AncientTroop* troopType(int index) const override;
    // (attacker result, defender result) for advantage `advantage`; clears `valid` when the
    // advantage is beyond 100.
    static std::pair<int, int> combatResult(int advantage, bool& valid);

private:
    std::vector<AncientTroop> troops_;
};

} // namespace staticmodel
