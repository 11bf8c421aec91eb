// The 48 component types. The number is the bit in an entity's component mask, the index into
// every per-type array and, through the name table, the component's JSON key.
#pragma once

#include <cstdint>
#include <string_view>

namespace components {

enum class ComponentType : uint32_t {
    Position = 0,
    Facing,
    ModelDraw,
    Move,
    Side,
    Allegiance,
    BehaviourTree,
    Mobility,
    Obstruction,
    TurnCounter,
    RangedWeapon,
    CloseWeapon,
    HitPoints,
    Projectile,
    SightBlock,
    ScriptUI,
    Camera,
    Objective,
    VictoryPoints,
    Selectable,
    ControlPoint,
    Vision,
    TankDefence,
    Quality,
    StaticDraw,
    Cover,
    ChildLinks,
    ParentLink,
    Morphable,
    Bridge,
    Emitters,
    Sound,
    Remnant,
    NapoleonicDefence,
    SpaceDefence,
    Buff,
    AI,
    CoreForce,
    ActionPoints,
    MoralePoints,
    ScenarioPoints,
    Deployment,
    Inventory,
    AncientDefence,
    AirSupport,
    SymbolDraw,
    ElectronicWarfare,
    Plan,
    COUNT, // 48: ends the list, not a type
};

constexpr uint32_t kComponentTypeCount = static_cast<uint32_t>(ComponentType::COUNT);

// The mask bit of a type.
constexpr uint64_t componentBit(ComponentType type)
{
    return uint64_t{1} << static_cast<uint32_t>(type);
}

// The name (JSON key) of a type; "COUNT" for 48, "[Unknown ComponentType]" past it.
const char* componentTypeName(ComponentType type);

// The type of an exact, case-sensitive name; false when there is none ("COUNT" included).
bool findComponentType(std::string_view name, ComponentType& type);

} // namespace components
