// The long-lived game objects the battle screen is built over, as the composition hands them to the
// in-game UI. The in-game UI alone holds this record; it hands each of its parts only the services
// that part uses, in the part's own record (`BattleScopeServices`, `TurnFlowServices`, ...).
#pragma once

#include "gameui/common/Forward.h"

#include <array>
#include <functional>

namespace gameui {

// The long-lived game objects the battle screen works with; every one outlives the in-game UI.
struct InGameUIServices {
    const staticmodel::Mod& mod;
    state::EntityManager& entities;
    // The six map layers: 1 the in-game UI's own overlay node's parent; 2 and 3 the move arrows;
    // 4 the outcome markers; 5 fog and off-screen arrows; 6 selection rings, join highlight, radar.
    std::array<ax::Node*, 6> layers;
    vdl::utils::ShaderManager& shaders;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    core::PlayerManager& players;
    menuui::WindowManager& windows;
    CameraHandler& camera;
    const CombatServices& combat;
    logic::MoveInfo& moves;
    art::Frames& mapFrames;
    art::Frames& hudFrames;
    core::Config& config;
    scripting::Timer& timer;
    FacingView& facing;
    systems::ReplaySystem& replay;
    art::FrameAnimationManager& animations;
    ActionPointsView& actionPoints;
    StackManager& stacks;
    // How the run was launched (for a challenge the launcher waits for).
    const core::LaunchParameters& launch;
    systems::OffMapEntitySystem& offMap;
    systems::PlanViewSystem& plan;
    replay::GameLog& log;
    // Made once for the process by the composition; bound and unbound here with each battle.
    EventLogView& eventLog;
    // The Space outcome texts the event log and the combat analysis panel share.
    const SpaceRangedAnalysis& rangedAnalysis;
    const SpaceCloseAnalysis& closeAnalysis;
    DeploymentView& deployment;
    HelpUnitImages& helpImages;
    staticmodel::BlueprintHelp& blueprintHelp;
    const gamerules::LimitedInformation& limitedInformation;
    // The map art of the loaded battle; null outside one.
    std::function<const staticview::WorldRepresentation*()> worldRepresentation;
    // Null: the battle plays silently.
    sound::SoundPlayer* sounds = nullptr;
};

} // namespace gameui
