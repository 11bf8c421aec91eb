// The kinds of behaviour node, the results of a tick, and the names tree files and log lines use.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace behaviours {

enum class NodeType : uint32_t {
    Priority = 0,
    Sequence = 1,
    HaveOrder = 2,
    AttackingWithTurret = 3,
    Pathfind = 4,
    PathMove = 5,
    EndTurn = 6,
    FaceTarget = 7,
    AimTurret = 8,
    RangedAttack = 9,
    StartGame = 10,
    Morph = 11,
    BombingRun = 12,
    LeaveGame = 13,
    FaceAttacker = 14,
    CloseAttack = 15,
    AdvanceOrRecoil = 16,
    SetBack = 17,
    GoUnformed = 18,
    Rout = 19,
    ImpactSupportShooting = 20,
    Load = 21,
    AutoReform = 22,
    PathFly = 23,
    UnloadAndLeave = 24,
    ReturnAndLoad = 25,
    Script = 26,
    RemoveByAir = 27,
    Crash = 28,
    PointsDetermination = 29,
    Join = 30,
    Unjoin = 31,
    Rally = 32,
    ForceMarchRoll = 33,
    PostForceMarchRoll = 34,
    PreGameDeployment = 35,
    Deployment = 36,
    GoDisrupted = 37,
    DoorOpenClose = 38,
    FaceShore = 39,
    Resign = 40,
    EndPhase = 41,
    OverwatchFire = 42,
    Plan = 43,
    COUNT = 44,
};

constexpr uint32_t kNodeTypeCount = 44;

// Running: work is left, tick again next step. Invalid: the node could not even start; composites
// treat it like Failed unless said otherwise.
enum class NodeResult : int32_t { Invalid = 0, Running = 1, Succeeded = 2, Failed = 3 };

using NodeTypeSet = std::bitset<kNodeTypeCount>;

// "Priority" ... "Plan", "COUNT" for 44, "[Unknown NodeType]" beyond.
const char* nodeTypeName(NodeType type);

// The node type of an exact name, "COUNT" included; false when the name is none of the 45.
bool findNodeType(std::string_view name, NodeType& type);

} // namespace behaviours
