// The rule tests' battle on the 10 x 8 test map (tests/data/rules-map/world.json) with the sample
// mod: the entity store, the query services built as the game builds them (logic::QueryServices),
// and helpers that put units on hexes.
#pragma once

#include "BattleFixture.h"
#include "components/AllegianceComponent.h"
#include "components/BlueprintManager.h"
#include "components/BridgeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "logic/QueryServices.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vdl::test {

// The text of a file under tests/data/.
inline std::string testDataText(const std::string& relativePath)
{
    const char* root = std::getenv("VANDREL_TEST_DATA");
    std::ifstream in(std::string(root != nullptr ? root : "tests/data") + "/" + relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hexes of the test map.
namespace map {
constexpr int kWaterNorth = 25, kBridge = 35, kWaterSouth = 55;
constexpr int kLightWoods = 12, kDenseWoods = 13, kMarsh = 62;
constexpr int kHillTop = 37; // level 2; 27, 28, 38 and 47 are level 1
constexpr int kStream = 72, kBreastwork = 66, kFarmWall = 67;
} // namespace map

struct RulesBattle {
    explicit RulesBattle(const std::string& worldText = testDataText("rules-map/world.json"),
        const std::string& modFile = "data/mod.json")
        : worlds(modFile)
        , world(worlds.build(worldText))
        , positions(entities, mod())
        , rules(entities, positions, blueprints, mod(), events, nullptr)
        , land(entities, mod().secondaryHexTerrains(), mod().hexSideTerrains(), moves, positions, entityInfo, combat, mod())
    {
        if (world) {
            entities.attachWorld(*world);
            rules.scenarioLoaded(*world);
        }
    }

    const staticmodel::Mod& mod() { return worlds.modFixture.mod; }
    const staticmodel::InterpenetrationType* type(const std::string& name)
    {
        return mod().interpenetrationTypes().find(name);
    }

    template <typename C>
    C& add(state::EntityID id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    state::EntityID placeAt(state::EntityID id, int hex, float lift = 0.0f)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position =
            ax::Vec3{cell->centre().x, cell->centre().y, cell->z() + lift};
        return id;
    }
    // A unit of `side` on `hex` with an obstruction of interpenetration type `type` (none when empty).
    state::EntityID unitAt(state::EntityID id, int hex, uint32_t side, const std::string& type = "infantry")
    {
        placeAt(id, hex);
        add<components::AllegianceComponent>(id).side = side;
        if (!type.empty())
            add<components::ObstructionComponent>(id).interpenetration = this->type(type);
        return id;
    }
    // A fighting unit: hit points and a zone of control.
    state::EntityID soldierAt(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints = 4)
    {
        unitAt(id, hex, side);
        auto& hp = add<components::HitPointsComponent>(id);
        hp.c = hitPoints;
        hp.zoc = true;
        return id;
    }
    void makeSides(std::initializer_list<uint32_t> sides)
    {
        for (uint32_t side : sides) {
            auto& record = add<components::SideComponent>(side);
            record.hexVisibility.assign(static_cast<size_t>(world->hexCount()), true);
        }
    }

    WorldFixture worlds;
    std::unique_ptr<staticmodel::World> world;
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    state::EntityManager entities;
    logic::PositionInfo positions;
    logic::QueryServices rules;
    logic::CombatInfo& combat = rules.combat;
    logic::MoveInfo& moves = rules.moves;
    logic::VisionInfo& vision = rules.vision;
    logic::EntityInfo& entityInfo = rules.entityInfo;
    gamerules::LandMovementAbility land;
};

} // namespace vdl::test
