// The Napoleonic troop types ("napoleonictroops" of data/mod.json) and the close-combat result
// lookup of the Napoleonic rules.
#pragma once

#include "staticmodel/NameTable.h"
#include "staticmodel/TroopType.h"

#include <rapidjson/fwd.h>

#include <utility>
#include <vector>

namespace staticmodel {

enum class NapoleonicTroopKind : int {
    Infantry, Artillery, Wagons, Ships, Camps, ArmouredCavalry, HeavyCavalry, Lancers, LightCavalry
};
inline constexpr NameTable<NapoleonicTroopKind, 9> napoleonicTroopNames{"[Unknown NapoleonicTroopType]",
    {"Infantry", "Artillery", "Wagons", "Ships", "Camps", "ArmouredCavalry", "HeavyCavalry", "Lancers",
     "LightCavalry"}};

class NapoleonicTroop final : public TroopType {
public:
    static constexpr std::size_t Count = 9;

    NapoleonicTroop(int index, std::string description, std::string abbreviation, std::array<float, Count> modifiers)
        : m_index(index), m_description(std::move(description)), m_abbreviation(std::move(abbreviation)), m_modifiers(modifiers)
    {
    }

    int modifierAgainst(std::size_t other) const override
    {
        return other < Count ? static_cast<int>(m_modifiers[other]) : 0;
    }
    const std::string& abbreviation() const override { return m_abbreviation; }
    const std::string& description() const override { return m_description; }
    int index() const override { return m_index; }
    // ArmouredCavalry, HeavyCavalry, Lancers and LightCavalry.
    bool isCavalry() const { return m_index >= static_cast<int>(NapoleonicTroopKind::ArmouredCavalry); }

private:
    int m_index;
    std::string m_description;
    std::string m_abbreviation;
    std::array<float, Count> m_modifiers;
};

class NapoleonicTroopList final : public TroopList {
public:
    // Reads the value of "napoleonictroops"; null (or a non-object) gives the defaults. Throws
    // InvalidDefinition on a structural fault.
    explicit NapoleonicTroopList(const rapidjson::Value* value);

    const NapoleonicTroop* troopType(int index) const override;
    // (attacker result, defender result) for advantage `advantage`.
    static std::pair<int, int> combatResult(int advantage);

private:
    std::vector<NapoleonicTroop> m_troops;
};

} // namespace staticmodel
