// What the component factories are built with: pointers to the long-lived objects of the
// composition root. A factory that needs one takes it from here; a null pointer means the object
// is not available (tests, tools), and the factory then reads names it cannot resolve as unknown.
#pragma once

#include "staticmodel/Forward.h"

namespace gamerules {
class MovementAbility;
}

// Presentation, behaviour and state changes.
namespace art {
class ModelResourceManager;
}

namespace components {

class ActiveChallenge;
class BehaviourTreeLookup;

struct ComponentFactoryDeps {
    // Shared.
    const staticmodel::Mod* mod = nullptr;

    // Entity links.
    staticmodel::FormationLayoutManager* formationLayouts = nullptr;
    const staticmodel::TransporterSpecManager* transporterSpecs = nullptr;

    // Placement, movement and weapons.
    staticmodel::WeaponSpecManager* weaponSpecs = nullptr;
    const gamerules::MovementAbility* landMovement = nullptr;
    const gamerules::MovementAbility* airMovement = nullptr;
    const gamerules::MovementAbility* seaMovement = nullptr;

    // Defence, quality, morale, vision and inventory.

    // Sides, scoring and deployment.
    staticmodel::SideSpecList* sideSpecs = nullptr;
    const ActiveChallenge* activeChallenge = nullptr; // the network client

    // Presentation, behaviour and state changes.
    staticmodel::ModelSpecManager* modelSpecs = nullptr;
    art::ModelResourceManager* modelResources = nullptr;
    BehaviourTreeLookup* behaviourTrees = nullptr; // behaviours::BehaviourTreeLibrary
};

} // namespace components
