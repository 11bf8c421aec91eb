/*
 * Maps component types to names and back through one table. A type's number is its index there, so
 * the entries must keep the enum's order. The extra last entry lets the end marker be printed,
 * though it cannot be looked up.
 */
#include "components/ComponentType.h"

#include <array>
#include <string_view>

namespace components {

namespace {

// Views, so looking a name up compares lengths first instead of measuring each name.
constexpr std::array<std::string_view, kComponentTypeCount + 1> kNames{
    "Position", "Facing", "ModelDraw", "Move", "Side", "Allegiance", "BehaviourTree", "Mobility", "Obstruction",
    "TurnCounter", "RangedWeapon", "CloseWeapon", "HitPoints", "Projectile", "SightBlock", "ScriptUI", "Camera",
    "Objective", "VictoryPoints", "Selectable", "ControlPoint", "Vision", "TankDefence", "Quality", "StaticDraw",
    "Cover", "ChildLinks", "ParentLink", "Morphable", "Bridge", "Emitters", "Sound", "Remnant",
    "NapoleonicDefence", "SpaceDefence", "Buff", "AI", "CoreForce", "ActionPoints", "MoralePoints",
    "ScenarioPoints", "Deployment", "Inventory", "AncientDefence", "AirSupport", "SymbolDraw",
    "ElectronicWarfare", "Plan", "COUNT",
};

} // namespace

const char* componentTypeName(ComponentType type)
{
    const auto index = static_cast<uint32_t>(type);
    // Index 48 still gives "COUNT"; 49 and up give the fallback. data() ends in a null because
    // each view covers a string literal.
    return index < kNames.size() ? kNames[index].data() : "[Unknown ComponentType]";
}

bool findComponentType(std::string_view name, ComponentType& type)
{
    // Stopping at kComponentTypeCount instead of kNames.size() keeps "COUNT" from matching.
    for (uint32_t i = 0; i < kComponentTypeCount; ++i) {
        if (name == kNames[i]) {
            type = static_cast<ComponentType>(i);
            return true;
        }
    }
    // On a miss `type` keeps the caller's value.
    return false;
}

} // namespace components
