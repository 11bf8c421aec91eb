/*
 * Converts node types to their text names and back through one table, which both functions index
 * by the enum's numeric value.
 */
#include "behaviours/NodeType.h"

#include <array>

namespace behaviours {

namespace {

// Order must follow the enum values, since position is the value: index 5 is "PathMove". The extra
// slot holds "COUNT".
constexpr std::array<const char*, kNodeTypeCount + 1> kNames{"Priority", "Sequence", "HaveOrder",
    "AttackingWithTurret", "Pathfind", "PathMove", "EndTurn", "FaceTarget", "AimTurret", "RangedAttack", "StartGame",
    "Morph", "BombingRun", "LeaveGame", "FaceAttacker", "CloseAttack", "AdvanceOrRecoil", "SetBack", "GoUnformed",
    "Rout", "ImpactSupportShooting", "Load", "AutoReform", "PathFly", "UnloadAndLeave", "ReturnAndLoad", "Script",
    "RemoveByAir", "Crash", "PointsDetermination", "Join", "Unjoin", "Rally", "ForceMarchRoll", "PostForceMarchRoll",
    "PreGameDeployment", "Deployment", "GoDisrupted", "DoorOpenClose", "FaceShore", "Resign", "EndPhase",
    "OverwatchFire", "Plan", "COUNT"};

} // namespace

const char* nodeTypeName(NodeType type)
{
    const auto index = static_cast<uint32_t>(type);
    // The bounds check lets a number cast from outside the enum, such as 45, still give printable
    // text.
    return index < kNames.size() ? kNames[index] : "[Unknown NodeType]";
}

bool findNodeType(std::string_view name, NodeType& type)
{
    for (uint32_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            type = static_cast<NodeType>(i);
            return true;
        }
    }
    // On a miss `type` keeps the caller's value.
    return false;
}

} // namespace behaviours
