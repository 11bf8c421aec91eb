// The structured presentation settings of data/mod.json besides the symbol layout: the
// statistics shown by the statistics views, the army editor's spacings, the losses-meter arcs and
// the hex highlight colours.
#pragma once

#include "base/Color3B.h"
#include "staticmodel/NameTable.h"

#include <rapidjson/fwd.h>

#include <vector>

namespace staticmodel {

enum class StatType : int {
    None, Allegiance, Ammo, AntiAircraftEffectiveness, APFirepower, ArmourFront, ArmourRear, ArmourSide,
    DirectIndirect, Faction, Nightvision, Quality, Range, RateOfFire, Special, Speed, StrengthArmoured, StrengthSoft,
    StrengthArmouredAndSoft, Transport, UnitStrength, UnitToughness, UnitType, VictoryPoints
};
inline constexpr NameTable<StatType, 24> statTypeNames{"[Unknown StatType]",
    {"None", "Allegiance", "Ammo", "AntiAircraftEffectiveness", "APFirepower", "ArmourFront", "ArmourRear",
     "ArmourSide", "DirectIndirect", "Faction", "Nightvision", "Quality", "Range", "RateOfFire", "Special", "Speed",
     "StrengthArmoured", "StrengthSoft", "StrengthArmouredAndSoft", "Transport", "UnitStrength", "UnitToughness",
     "UnitType", "VictoryPoints"}};

enum class StatDisplayType : int { Bar, Icon, Text };
inline constexpr NameTable<StatDisplayType, 3> statDisplayTypeNames{"[Unknown StatDisplayType]", {"Bar", "Icon", "Text"}};

struct StatTypeEntry {
    StatType type = StatType::None;
    StatDisplayType displayType = StatDisplayType::Text;
    bool close = false;
    StatType secondPositionHidden = StatType::None;
    StatType secondPosition = StatType::None;
};

class StatTypeLists {
public:
    // Reads "weaponStatTypes" and "unitStatTypes" of the top-level object. Throws
    // InvalidDefinition on a structural fault.
    explicit StatTypeLists(const rapidjson::Value& root);

    std::vector<StatTypeEntry> weaponStats() const { return m_weapon; }
    std::vector<StatTypeEntry> unitStats() const { return m_unit; }

private:
    std::vector<StatTypeEntry> m_weapon;
    std::vector<StatTypeEntry> m_unit;
};

class WindowLayoutSpacings {
public:
    // Reads the object "windowlayouts" of the top-level object, if any.
    explicit WindowLayoutSpacings(const rapidjson::Value& root);

    float editArmyPartHeadingVSpacing() const { return m_partHeading; }
    float editArmyGroupEndVSpacing() const { return m_groupEnd; }

private:
    float m_partHeading = 0.7f;
    float m_groupEnd = 0.8f;
};

class LossesMeterArc {
public:
    // Reads one element of "lossesMeters"; throws InvalidDefinition when it is not an object.
    explicit LossesMeterArc(const rapidjson::Value& element);
    LossesMeterArc(float radius, float startAngle, float endAngle) : m_radius(radius), m_start(startAngle), m_end(endAngle) {}

    float radius() const { return m_radius; }
    float startAngle() const { return m_start; }
    float endAngle() const { return m_end; }

private:
    float m_radius = 50.0f;
    float m_start = 0.0f;
    float m_end = 180.0f;
};

enum class HexHighlightColour : int {
    Selectable, SectorFront, SectorFlank, SectorRear, Move, MoveStrategic, Attack, AttackHex, AttackWarnOutOfArc
};

// The nine hex highlight colours from the object "colours" (defaults for keys not given).
std::vector<ax::Color3B> readHexHighlightColours(const rapidjson::Value& root);

} // namespace staticmodel
