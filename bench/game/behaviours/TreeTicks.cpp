// Ticking the behaviour trees of 100 units of the sample mod: idle, and each following a route.
#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/Composites.h"
#include "behaviours/Conditions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/Die.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "../../../tests/support/NodeServiceStandIns.h"
#include "../../../tests/support/SystemStandIns.h"
#include "support/SampleMod.h"
#include "support/WorldText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The units stand ten to a row, three columns and three rows apart, so 100 of them just fit: the
// last, i = 99, gets hex index 27 + 27 * 30 = 837 of 900, while i = 100 would ask for index 900,
// one past the last hex.
constexpr int kCols = 30;
constexpr int kRows = 30;
constexpr uint32_t kUnits = 100;

// The sample mod, a 30 x 30 open map and 100 infantry units on it with the mod's infantry tree.
struct Battle {
    // The initialiser list builds the world from sample, staticItems and worldSource, so those
    // three are declared before world. The body then links the services before it adds any
    // component.
    Battle()
        : worldSource(benchsupport::openWorldText(kCols, kRows, "\"hsttc\":14"))
        , world(staticmodel::WorldBuilder(sample.mod, staticItems).build(worldSource, "bench-world.json"))
    {
        entities.setPositionInfo(positions);
        entities.attachWorld(*world);
        positions.attachWorld(*world);
        context.world = world.get();
        library = std::make_unique<behaviours::BehaviourTreeLibrary>(nodeServices.services());
        tree = library->getTree("infantry");
        for (uint32_t i = 0; i < kUnits; ++i) {
            // Ids run from 100 to 199. startMoves and tickAll work them out with the same formula,
            // so change all three together.
            const uint32_t id = 100 + i;
            const staticmodel::Hex* hex = world->hexAt(static_cast<int32_t>((i % 10) * 3 + (i / 10) * 3 * kCols));
            auto position = std::make_unique<components::PositionComponent>();
            position->position = ax::Vec3{hex->centre().x, hex->centre().y, 0.0f};
            entities.addComponent(std::move(position), id);
            auto facing = std::make_unique<components::FacingComponent>();
            facing->direction = {1.0f, 0.0f};
            entities.addComponent(std::move(facing), id);
            auto move = std::make_unique<components::MoveComponent>();
            move->maxSpeed = 1.0f;
            move->maxAcceleration = 4.0f;
            entities.addComponent(std::move(move), id);
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = 1 + i % 2;
            entities.addComponent(std::move(allegiance), id);
            entities.addComponent(std::make_unique<components::MobilityComponent>(), id);
            auto component = std::make_unique<components::BehaviourTreeComponent>();
            // All the units share this one tree. What differs per unit, such as its route and the
            // running child of a sequence, is kept in its own component.
            component->tree = tree;
            entities.addComponent(std::move(component), id);
        }
    }

    // Every unit gets a route of six hexes east, as the path-finding node leaves it, with its
    // Move sequence resuming at the path-move node.
    void startMoves()
    {
        // Finds the root's child whose first child is a HaveOrder condition for order type 0. The
        // loop has no break, so the last match wins, and the tree must have one, since its node id
        // is used below.
        const behaviours::BehaviourNode* moveSequence = nullptr;
        for (const auto& child : *tree->getRoot()->children()) {
            const auto* children = child->children();
            // The order of the tests matters: children() may be null, an empty list has no first
            // child, and the static_cast holds only once type() has said HaveOrder.
            if (children != nullptr && !children->empty() && (*children)[0]->type() == behaviours::NodeType::HaveOrder &&
                static_cast<const behaviours::HaveOrderCondition&>(*(*children)[0]).orderType() == 0)
                moveSequence = child.get();
        }
        const int east = 0;
        for (uint32_t i = 0; i < kUnits; ++i) {
            const uint32_t id = 100 + i;
            auto* component = entities.getComponent<components::BehaviourTreeComponent>(id);
            auto& data = behaviours::dataByType<behaviours::PathMoveActionData>(*component, behaviours::NodeType::PathMove);
            const int32_t start = positions.getHexIndex(id);
            // The route begins with the hex the unit stands on, so it holds at most seven entries.
            // It ends early at the map's edge: from column 27 only 28 and 29 are left, which makes
            // three.
            std::vector<int32_t> route{start};
            const staticmodel::Hex* hex = world->hexAt(start);
            for (int step = 0; step < 6 && hex->neighbour(east) != nullptr; ++step) {
                hex = hex->neighbour(east);
                route.push_back(hex->index());
            }
            data.route = std::make_unique<std::vector<int32_t>>(route);
            behaviours::dataById<behaviours::SequenceSelectorData>(*component, moveSequence->nodeId()).runningIndex = 2;
        }
    }

    // Makes one pass over the units in id order, with a time step of a sixth of a second. Nothing
    // here reads the request tables the context was made over, so they are emptied after each
    // pass; otherwise whatever the ticks add would pile up over the iterations. The clearing is
    // part of the measured time.
    void tickAll()
    {
        for (uint32_t i = 0; i < kUnits; ++i) {
            const uint32_t id = 100 + i;
            auto* component = entities.getComponent<components::BehaviourTreeComponent>(id);
            benchmark::DoNotOptimize(tree->getRoot()->tick(*component, context, id, 1.0f / 6.0f));
        }
        requests.facingRequests.clear();
        requests.moveRequests.clear();
        requests.pointRequests.clear();
    }

    // Members are built in this order and destroyed in reverse, and later ones are handed earlier
    // ones: positions takes entities, rules takes positions and blueprints, nodeServices takes
    // rules. Keep each member below whatever its initialiser uses.
    benchsupport::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    std::string worldSource; // the world reads its text in place: it outlives the build
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    scripting::EventManager events;
    gamerules::Die die;
    behaviours::RequestTables requests;
    // The query services as the game builds them; no rule systems.
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    logic::QueryServices rules{entities, positions, blueprints, sample.mod, events, nullptr};
    vdl::test::NodeServiceStandIns nodeServices{sample.mod, die, blueprints, entities, events, rules};
    vdl::test::AbsentSystems absent;
    behaviours::BehaviourContext context =
        absent.contextOver(entities, positions, rules.entityInfo, rules.combat, rules.moves, events, requests);
    // Made in the constructor body from nodeServices and declared after it, so it is destroyed
    // first. tree points to what this library returned.
    std::unique_ptr<behaviours::BehaviourTreeLibrary> library;
    const behaviours::BehaviourTree* tree = nullptr;
};

void BM_TickIdleUnits(benchmark::State& state)
{
    // Built once, outside the timed loop: later passes tick the trees in whatever state earlier
    // passes left them.
    Battle battle;
    for (auto _ : state)
        battle.tickAll();
}
BENCHMARK(BM_TickIdleUnits)->Unit(benchmark::kMicrosecond);

void BM_TickMovingUnits(benchmark::State& state)
{
    Battle battle;
    battle.startMoves();
    battle.tickAll(); // builds the tracks
    for (auto _ : state)
        battle.tickAll();
}
BENCHMARK(BM_TickMovingUnits)->Unit(benchmark::kMicrosecond);

} // namespace
