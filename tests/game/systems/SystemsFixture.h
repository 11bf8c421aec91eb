// A small battle for the system tests: a world built from a text with the sample mod, an entity
// store that tells a system manager about removals, the position index, the event bus and the
// die, with helpers that put units on hexes and record fired events.
#pragma once

#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "game/logic/BattleFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gamerules/Die.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "platform/FileUtils.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/SystemManager.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vdl::test {

// The sample mod's text with each (from, to) replacement made.
inline std::string sampleModText(const std::vector<std::pair<std::string, std::string>>& edits)
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::ifstream file(std::string(root != nullptr ? root : "") + "data/mod.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// The folder of the systems tests' own blueprints (its data/blueprints/).
inline std::string systemsData()
{
    const char* root = std::getenv("VANDREL_TEST_DATA");
    return std::string(root != nullptr ? root : "tests/data/") + "systems/";
}

// While it lives, the systems tests' own files (models, blueprints) are found before the sample
// mod's.
class ModelSearchPath {
public:
    ModelSearchPath()
        : m_saved(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        ax::FileUtils::getInstance()->addSearchPath(systemsData(), ax::FileUtils::SearchPathPosition::Front);
    }
    ~ModelSearchPath() { ax::FileUtils::getInstance()->setSearchPaths(m_saved); }
    ModelSearchPath(const ModelSearchPath&) = delete;
    ModelSearchPath& operator=(const ModelSearchPath&) = delete;

private:
    std::vector<std::string> m_saved;
};

// The sample mod without action points, so that fog of war and losses work as in most mods.
inline const std::vector<std::pair<std::string, std::string>> kNoActionPoints{{"\"actionPoints\": true", "\"actionPoints\": false"}};

struct SystemsBattle {
    // A world of `cols` x `rows` hexes; `special` as for hexList, `extra` more world members;
    // the sample mod with `modEdits` made.
    explicit SystemsBattle(int cols, int rows, const std::map<int, std::string>& special = {}, const std::string& extra = "",
        const std::vector<std::pair<std::string, std::string>>& modEdits = kNoActionPoints)
        : modText(sampleModText(modEdits))
        , modFixture(modText.path())
    {
        std::string text = worldText(cols, rows, hexList(cols, rows, special), extra);
        world = staticmodel::WorldBuilder(modFixture.mod, staticItems).build(text, "test-world.json");
        entities.setPositionInfo(positions);
        systems.setEntityManager(entities);
        if (world) {
            entities.attachWorld(*world);
            positions.attachWorld(*world);
        }
    }

    const staticmodel::Mod& mod() { return modFixture.mod; }

    template <typename C>
    C& add(state::EntityID id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    // An entity at the centre of `hex`, `lift` above its ground.
    state::EntityID placeAt(state::EntityID id, int hex, float lift = 0.0f)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position = ax::Vec3{cell->centre().x, cell->centre().y, cell->z() + lift};
        positions.markDirty();
        return id;
    }
    // An entity of `side` at the centre of `hex`.
    state::EntityID unitAt(state::EntityID id, int hex, uint32_t side, float lift = 0.0f)
    {
        placeAt(id, hex, lift);
        add<components::AllegianceComponent>(id).side = side;
        return id;
    }
    components::SideComponent& side(state::EntityID id) { return add<components::SideComponent>(id); }
    components::TurnCounterComponent& turnCounter(state::EntityID id = 900) { return add<components::TurnCounterComponent>(id); }

    // Records every fired event from now on (type and first two unsigned values).
    void recordEvents()
    {
        events.addGlobalListener([this](const scripting::EventData& e) {
            fired.push_back({e.id(), e.unsignedAt(0), e.unsignedAt(1)});
        });
    }
    struct Fired {
        scripting::EventTypeId id;
        uint32_t first;
        uint32_t second;
        bool operator==(const Fired& o) const { return id == o.id && first == o.first && second == o.second; }
    };
    std::vector<Fired> firedOf(scripting::EventTypeId id) const
    {
        std::vector<Fired> result;
        for (const Fired& f : fired)
            if (f.id == id)
                result.push_back(f);
        return result;
    }

    ModText modText;
    ModFixture modFixture;
    staticmodel::StaticItemSpecManager staticItems;
    std::unique_ptr<staticmodel::World> world;
    state::EntityFactory entityFactory;
    systems::SystemManager systems;
    state::EntityManager entities{systems, entityFactory};
    logic::PositionInfo positions{entities};
    scripting::EventManager events;
    gamerules::Die die;
    std::vector<Fired> fired;
};

// The 48 component factories registered with a battle's entity factory, so that blueprint files
// can be read.
struct ComponentFactories {
    explicit ComponentFactories(SystemsBattle& battle)
        : nodeServices(battle.mod())
        , behaviourTrees(nodeServices.services())
        , factories(deps(battle))
    {
        factories.registerWith(battle.entityFactory);
    }
    components::ComponentFactoryDeps deps(SystemsBattle& battle)
    {
        components::ComponentFactoryDeps d;
        d.mod = &battle.mod();
        d.formationLayouts = &formations;
        d.transporterSpecs = &transporters;
        d.weaponSpecs = &weapons;
        d.landMovement = &land;
        d.airMovement = &air;
        d.seaMovement = &sea;
        d.sideSpecs = &battle.modFixture.sides;
        d.modelSpecs = &modelSpecs;
        d.modelResources = &modelResources;
        d.behaviourTrees = &behaviourTrees;
        return d;
    }

    staticmodel::WeaponSpecManager weapons;
    staticmodel::FormationLayoutManager formations;
    staticmodel::TransporterSpecManager transporters;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    // The trees the blueprints name only to be read here; a test that ticks them hands them to its
    // own tree system.
    DetachedNodeServices nodeServices;
    behaviours::BehaviourTreeLibrary behaviourTrees;
    gamerules::LandMovementAbility land;
    gamerules::AirMovementAbility air;
    gamerules::SeaMovementAbility sea;
    components::ComponentFactorySet factories;
};

// What a behaviour-tree system is built over in these tests: the query services as the game builds
// them, and the systems' services as absent systems answer them.
struct TreeSystemServices {
    TreeSystemServices(SystemsBattle& battle, components::BlueprintManager& blueprints)
        : battle(battle), blueprints(blueprints), rules(battle.entities, battle.positions, blueprints, battle.mod(), battle.events, nullptr)
        , nodeServices(battle.mod(), battle.die, blueprints, battle.entities, battle.events, rules)
    {
    }
    systems::BehaviourTreeSystem system(scripting::CommandManager& commands)
    {
        return systems::BehaviourTreeSystem{battle.entities, battle.events, rules, battle.mod(), library, commands, blueprints,
            absent.records, absent.animations, absent.routeSearch};
    }

    SystemsBattle& battle;
    components::BlueprintManager& blueprints;
    logic::QueryServices rules;
    NodeServiceStandIns nodeServices;
    behaviours::BehaviourTreeLibrary library{nodeServices.services()};
    AbsentSystems absent;
};

} // namespace vdl::test
