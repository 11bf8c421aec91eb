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
        : m_index(index), m_description(std::move(description)), m_abbreviation(std::move(abbreviation)),
          m_modifiers(modifiers), m_retreats(retreats), m_foot(foot), m_terrainCapable(terrainCapable)
    {
    }

    int modifierAgainst(std::size_t other) const override
    {
        return other < Count ? static_cast<int>(m_modifiers[other]) : 0;
    }
    const std::string& abbreviation() const override { return m_abbreviation; }
    const std::string& description() const override { return m_description; }
    int index() const override { return m_index; }
    // LightCavalry, MediumCavalry, HeavyCavalry, LightChariots, HeavyChariots, Beast and Monster.
    bool isMounted() const;
    bool isFoot() const { return m_foot; }
    bool isTerrainCapable() const { return m_terrainCapable; }
    // The retreat value against `defender` (0-12); another type is reported and counts as type 1.
    int32_t retreatAgainst(std::size_t defender) const;

private:
    int m_index;
    std::string m_description;
    std::string m_abbreviation;
    std::array<float, Count> m_modifiers;
    std::array<int32_t, Count> m_retreats;
    bool m_foot;
    bool m_terrainCapable;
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
    std::vector<AncientTroop> m_troops;
};

} // namespace staticmodel
