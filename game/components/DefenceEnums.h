// The enumerations that defence components spell by name in state documents, with their name
// tables (value order; a value outside a table prints as "[Unknown <EnumName>]").
#pragma once

#include "staticmodel/AncientTroopList.h"
#include "staticmodel/NameTable.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/TerrainTypes.h"

#include <cstdint>

namespace components {

// Which attacks count as flank attacks against a unit.
enum class AffectedByFlankAttacks : int32_t { None, Ranged, Close, All };
inline constexpr staticmodel::NameTable<AffectedByFlankAttacks, 4> affectedByFlankAttacksNames{
    "[Unknown AffectedByFlankAttacks]", {"None", "Ranged", "Close", "All"}};

// The troop types of the rules module serve the defence components unchanged.
using NapoleonicTroopType = staticmodel::NapoleonicTroopKind;
inline constexpr const auto& napoleonicTroopTypeNames = staticmodel::napoleonicTroopNames;
using AncientTroopType = staticmodel::AncientTroopKind;
inline constexpr const auto& ancientTroopTypeNames = staticmodel::ancientTroopNames;
using staticmodel::TerrainCover;
inline constexpr const auto& terrainCoverNames = staticmodel::terrainCoverNames;

// The formation a Napoleonic-family unit stands in.
enum class NapoleonicFormation : int32_t {
    Line, Column, Square, OpenOrder, Unformed, Cavalry, Deployed, Limbered, Artillery, Ship, Vehicle
};
inline constexpr staticmodel::NameTable<NapoleonicFormation, 11> napoleonicFormationNames{
    "[Unknown NapoleonicFormation]",
    {"Line", "Column", "Square", "OpenOrder", "Unformed", "Cavalry", "Deployed", "Limbered", "Artillery", "Ship",
     "Vehicle"}};

// A Space-family unit's protection against shaped charges.
enum class ArmourHeat : int32_t { None, BDD, ERA, Skirts, Applique, Chobham, APS };
inline constexpr staticmodel::NameTable<ArmourHeat, 7> armourHeatNames{
    "[Unknown ArmourHeat]", {"None", "BDD", "ERA", "Skirts", "Applique", "Chobham", "APS"}};

// The armour of an Ancient-family unit.
enum class ArmourType : int32_t { None, Normal, Heavy, Leather };
inline constexpr staticmodel::NameTable<ArmourType, 4> armourTypeNames{
    "[Unknown ArmourType]", {"None", "Normal", "Heavy", "Leather"}};

// The phalanx kind of an Ancient-family unit.
enum class PhalanxType : int32_t { None, Spear, Pike };
inline constexpr staticmodel::NameTable<PhalanxType, 3> phalanxTypeNames{
    "[Unknown PhalanxType]", {"None", "Spear", "Pike"}};

// How fragile an Ancient-family unit is.
enum class FragileType : int32_t { None, Normal, Very };
inline constexpr staticmodel::NameTable<FragileType, 3> fragileTypeNames{
    "[Unknown FragileType]", {"None", "Normal", "Very"}};

} // namespace components
