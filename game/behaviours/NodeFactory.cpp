#include "behaviours/NodeFactory.h"

#include "behaviours/Composites.h"
#include "behaviours/CombatActions.h"
#include "behaviours/Conditions.h"
#include "behaviours/FlightActions.h"
#include "behaviours/FacingActions.h"
#include "behaviours/FireSupportActions.h"
#include "behaviours/JoinActions.h"
#include "behaviours/MoraleActions.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/PathfindAction.h"
#include "behaviours/RoutAction.h"
#include "behaviours/MorphAction.h"
#include "behaviours/TransportActions.h"
#include "behaviours/TurnActions.h"

#include <rapidjson/document.h>

namespace behaviours {

// Tells an absent key from a badly typed one: absence is normal and yields the fallback silently,
// while a present value of another type, such as 1 or null, also yields the fallback but records
// an error, which makes makeNode return null.
bool NodeParameters::flag(const char* key, bool fallback)
{
    // FindMember requires the value to be a JSON object, so this must hold before any reader is
    // called.
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd())
        return fallback;
    if (!member->value.IsBool()) {
        // Keeps the first fault: with two bad keys in one node, the message names the one read
        // first.
        if (error.empty())
            error = std::string("\"") + key + "\" is not a bool";
        return fallback;
    }
    return member->value.GetBool();
}

// Has no fallback, so absence counts as a fault just like a wrong type.
bool NodeParameters::requiredFlag(const char* key)
{
    const auto member = object.FindMember(key);
    // The end test must come first, because the end iterator has no value to inspect.
    if (member == object.MemberEnd() || !member->value.IsBool()) {
        if (error.empty())
            error = std::string("\"") + key + "\" is missing or not a bool";
        // This false looks the same as a real false in the file; only the error text tells them
        // apart.
        return false;
    }
    return member->value.GetBool();
}

// An empty text in the file is accepted without an error, so an empty result alone does not mean
// failure.
std::string NodeParameters::requiredText(const char* key)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        if (error.empty())
            error = std::string("\"") + key + "\" is missing or not a text";
        return {};
    }
    // Copied into a std::string, so the result does not depend on the JSON document staying alive.
    return member->value.GetString();
}

// The caller should pass parameters with an empty error text for each node, since a message left
// from an earlier one would make this return null too. Keys that the chosen type does not read are
// ignored without a message.
std::unique_ptr<BehaviourNode> makeNode(NodeType type, uint32_t nodeId, NodeParameters& parameters,
    const NodeServices& services)
{
    std::unique_ptr<BehaviourNode> node;
    switch (type) {
    case NodeType::Priority:
        node = std::make_unique<PrioritySelector>(nodeId);
        break;
    case NodeType::Sequence:
        node = std::make_unique<SequenceSelector>(nodeId, parameters.flag("ignoreChildSequenceFailure", false));
        break;
    case NodeType::Script:
        node = std::make_unique<ScriptCondition>(nodeId, parameters.requiredText("command"));
        break;
    case NodeType::HaveOrder: {
        // With a missing order the lookup below still runs, on an empty text; its result does not
        // matter, as the recorded error discards the node.
        const std::string order = parameters.requiredText("order");
        node = std::make_unique<HaveOrderCondition>(nodeId, orderTypeFromName(order.c_str()));
        break;
    }
    case NodeType::AttackingWithTurret:
        node = std::make_unique<AttackingWithTurretCondition>(nodeId, parameters.requiredFlag("turret"));
        break;
    case NodeType::StartGame:
        node = std::make_unique<StartGameAction>(nodeId, services);
        break;
    case NodeType::EndTurn:
        node = std::make_unique<EndTurnAction>(nodeId, services);
        break;
    case NodeType::EndPhase:
        node = std::make_unique<EndPhaseAction>(nodeId, services);
        break;
    case NodeType::PointsDetermination:
        node = std::make_unique<PointsDeterminationAction>(nodeId, services);
        break;
    case NodeType::PreGameDeployment:
        node = std::make_unique<PreGameDeploymentAction>(nodeId, services);
        break;
    case NodeType::Deployment:
        node = std::make_unique<DeploymentAction>(nodeId, services);
        break;
    case NodeType::Resign:
        node = std::make_unique<ResignAction>(nodeId);
        break;
    case NodeType::LeaveGame:
        node = std::make_unique<LeaveGameAction>(nodeId);
        break;
    case NodeType::Morph:
        // Only two of the morph modes can be chosen from a tree file: "unformed": true gives
        // kUnformed, and false or no key gives kOwnTarget. The temporary argument keeps its
        // default of 0.
        node = std::make_unique<MorphAction>(
            nodeId, services, parameters.flag("unformed", false) ? MorphAction::kUnformed : MorphAction::kOwnTarget);
        break;
    case NodeType::Plan:
        node = std::make_unique<PlanAction>(nodeId);
        break;
    case NodeType::FaceTarget:
        node = std::make_unique<FaceTargetAction>(nodeId, services);
        break;
    case NodeType::FaceAttacker:
        node = std::make_unique<FaceAttackerAction>(nodeId, services);
        break;
    case NodeType::FaceShore:
        node = std::make_unique<FaceShoreAction>(nodeId);
        break;
    case NodeType::SetBack:
        node = std::make_unique<SetBackAction>(nodeId);
        break;
    case NodeType::Pathfind:
        node = std::make_unique<PathfindAction>(nodeId, services);
        break;
    case NodeType::PathMove:
        node = std::make_unique<PathMoveAction>(nodeId, services, parameters.flag("minesweeper", false));
        break;
    case NodeType::GoUnformed:
        node = std::make_unique<GoUnformedAction>(nodeId, services, parameters.flag("acceptDisrupted", false));
        break;
    case NodeType::GoDisrupted:
        node = std::make_unique<GoDisruptedAction>(nodeId, services);
        break;
    case NodeType::AutoReform:
        node = std::make_unique<AutoReformAction>(nodeId, services);
        break;
    case NodeType::Rally:
        node = std::make_unique<RallyAction>(nodeId);
        break;
    case NodeType::ForceMarchRoll:
        node = std::make_unique<ForceMarchRollAction>(nodeId, services);
        break;
    case NodeType::PostForceMarchRoll:
        node = std::make_unique<PostForceMarchRollAction>(nodeId, services);
        break;
    case NodeType::RangedAttack:
        node = std::make_unique<RangedAttackAction>(nodeId, services);
        break;
    case NodeType::CloseAttack:
        node = std::make_unique<CloseAttackAction>(nodeId);
        break;
    case NodeType::DoorOpenClose:
        node = std::make_unique<DoorOpenCloseAction>(nodeId, parameters.requiredFlag("open"));
        break;
    case NodeType::AdvanceOrRecoil:
        // The one optional flag here that defaults to true: a file must say "recoil": false to
        // turn it off.
        node = std::make_unique<AdvanceOrRecoilAction>(nodeId, services, parameters.flag("recoil", true));
        break;
    case NodeType::Join:
        node = std::make_unique<JoinAction>(nodeId, services);
        break;
    case NodeType::Unjoin:
        node = std::make_unique<UnjoinAction>(nodeId, services);
        break;
    case NodeType::PathFly:
        node = std::make_unique<PathFlyAction>(nodeId, services);
        break;
    case NodeType::Rout:
        node = std::make_unique<RoutAction>(nodeId, services);
        break;
    case NodeType::RemoveByAir:
        node = std::make_unique<RemoveByAirAction>(nodeId, parameters.flag("airSupport", false));
        break;
    case NodeType::AimTurret:
        node = std::make_unique<AimTurretAction>(nodeId);
        break;
    case NodeType::OverwatchFire:
        node = std::make_unique<OverwatchFireAction>(nodeId, services);
        break;
    case NodeType::ImpactSupportShooting:
        node = std::make_unique<ImpactSupportShootingAction>(nodeId, services);
        break;
    case NodeType::BombingRun:
        node = std::make_unique<BombingRunAction>(nodeId, services);
        break;
    case NodeType::Load:
        node = std::make_unique<LoadAction>(nodeId, services);
        break;
    case NodeType::UnloadAndLeave:
        node = std::make_unique<UnloadAndLeaveAction>(nodeId);
        break;
    case NodeType::ReturnAndLoad:
        node = std::make_unique<ReturnAndLoadAction>(nodeId);
        break;
    case NodeType::Crash:
        node = std::make_unique<CrashAction>(nodeId, services);
        break;
    default:
        // Leaves the error text as it was, so a newly added node type needs its own case above to
        // be buildable.
        return nullptr;
    }
    // Must follow the switch, since the readers run inside it. For example, a DoorOpenClose node
    // without "open" is first built with false, then destroyed here as its unique_ptr goes out of
    // scope.
    if (!parameters.error.empty())
        return nullptr;
    return node;
}

} // namespace behaviours
