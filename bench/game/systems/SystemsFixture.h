// The battle the system benchmarks run: the sample mod (from the repository this file lives in),
// a world of the given size, an entity store telling a system manager, and the services the rule
// systems take.
#pragma once

#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "gamerules/Die.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "logic/Spawner.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/SystemManager.h"

#include "../../../tests/support/NodeServiceStandIns.h"
#include "support/SourceTree.h"
#include "support/WorldText.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <memory>
#include <string>

namespace vdl::bench {

// The sample mod without action points (so that fog of war traces), written beside the settings.
inline std::string modWithoutActionPoints(const std::string& folder)
{
    std::ifstream in(benchsupport::sourceRoot() + "data/mod.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"actionPoints\": true";
    // Matches the exact text, with one space after the colon, and changes the first place found.
    // If the mod file spells it differently, the copy is written unchanged and without an error,
    // and action points stay on.
    if (const size_t at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), "\"actionPoints\": false");
    // The name is put straight after the folder, so the folder must end with a slash.
    const std::string path = folder + "mod.json";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the path is returned and the mod reads it.
    std::ofstream(path) << text;
    return path;
}

struct SystemsBench {
    // Members are built in the order they are declared, not as listed here. Settings must stay the
    // first of them, since both the config and the changed mod file are made from it.
    SystemsBench(int cols, int rows)
        : settings(benchsupport::useSourceTree("vandrel-bench-systems"))
        , config(settings)
        , mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f, modWithoutActionPoints(settings))
    {
        std::string text = benchsupport::openWorldText(cols, rows, "\"hsttc\":14");
        world = staticmodel::WorldBuilder(mod, staticItems).build(text, "bench-world.json");
        // Positions is built from entities, so entities can only be told about it now. The next
        // line closes the same kind of circle between the system manager and the entity store.
        entities.setPositionInfo(positions);
        systems.setEntityManager(entities);
        // The world can be built only in this body, after the members that use it. They all get a
        // reference or plain pointer to it, while the unique_ptr here keeps owning it.
        entities.attachWorld(*world);
        moves.attachWorld(*world);
        spawner.setWorld(world.get());
        // Holds plain pointers to members of this struct. All of them are filled in before the
        // factory set is made from it.
        components::ComponentFactoryDeps deps;
        deps.mod = &mod;
        deps.formationLayouts = &formations;
        deps.transporterSpecs = &transporters;
        deps.weaponSpecs = &weapons;
        deps.landMovement = &land;
        deps.airMovement = &air;
        deps.seaMovement = &sea;
        deps.sideSpecs = &sides;
        deps.modelSpecs = &modelSpecs;
        deps.modelResources = &modelResources;
        deps.behaviourTrees = &behaviourTrees;
        factories = std::make_unique<components::ComponentFactorySet>(deps);
        // The entity store and the blueprint manager already refer to this entity factory. It gets
        // its component factories only here, so nothing may be created from a blueprint before
        // this point.
        factories->registerWith(entityFactory);
    }

    std::string settings;
    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
    staticmodel::StaticItemSpecManager staticItems;
    // Declared above the store, the move services and the spawner that point to it, so it is
    // destroyed after them.
    std::unique_ptr<staticmodel::World> world;
    staticmodel::WeaponSpecManager weapons;
    staticmodel::FormationLayoutManager formations;
    staticmodel::TransporterSpecManager transporters;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    gamerules::LandMovementAbility land;
    gamerules::AirMovementAbility air;
    gamerules::SeaMovementAbility sea;
    // Stands before the entity factory it is registered with, so that it outlives it.
    std::unique_ptr<components::ComponentFactorySet> factories;
    state::EntityFactory entityFactory;
    // The next members form a chain: the store takes the system manager and the factory, and
    // positions takes the store. Keep new members below whatever they are built from.
    systems::SystemManager systems;
    state::EntityManager entities{systems, entityFactory};
    logic::PositionInfo positions{entities};
    scripting::EventManager events;
    gamerules::Die die;
    core::PlayerRoster players;
    // The projectile blueprint "shell" comes from the systems' test data.
    components::BlueprintManager blueprints{entityFactory, benchsupport::sourceRoot() + "tests/data/systems/"};
    // The query services as the game builds them.
    logic::QueryServices rules{entities, positions, blueprints, mod, events, nullptr};
    // Other names for parts of rules, not copies, so attaching the world to moves also changes
    // what users of rules see. Both must stay below rules and above the spawner, which takes them.
    logic::MoveInfo& moves = rules.moves;
    logic::CombatInfo& combat = rules.combat;
    state::Spawner spawner{entities, blueprints, events, positions, moves, combat, mod};
    // The trees the blueprints name; the benchmarks tick their own.
    vdl::test::NodeServiceStandIns nodeServices{mod, die, blueprints, entities, events, rules};
    // Built last, from the services of the member above, though the constructor's body can already
    // use its address because all members exist by then.
    behaviours::BehaviourTreeLibrary behaviourTrees{nodeServices.services()};
};

} // namespace vdl::bench
