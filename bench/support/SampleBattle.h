#pragma once
// Two forces of the sample mod on a generated map, with the query services, the order dispatcher
// and the order services the possible-orders list and the computer player take: the set-up the
// order and computer-player benchmarks share. Each benchmark places its own units.

#include "support/OrderStubs.h"
#include "support/SampleMod.h"
#include "support/WorldText.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/CloseWeaponComponent.h"
#include "components/EntityFactory.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "combat/CombatContext.h"
#include "combat/CombatFactory.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "orders/AIAccelerator.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderServices.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 2;
constexpr uint32_t kTurnCounter = 5;
constexpr uint32_t kActionPointsHolder = 900;

struct BattleOptions {
    int cols = 60;
    int rows = 40;
    // The world file; empty: open ground of cols x rows.
    std::string worldText;
    // Every unit's musket: the chance to hit at each range from 1 (its size is the maximum range).
    std::vector<float> musketByRange = std::vector<float>(12, 0.5f);
    float movement = 4.0f;
    // Units that can fight at close quarters (a close weapon and a defence), a turn counter with a
    // behaviour tree and action points owned by blue, and order services that predict combat:
    // what the computer player weighs.
    bool closeCombat = false;
};

struct SampleBattle {
    explicit SampleBattle(BattleOptions chosen)
        : options(std::move(chosen))
        , text(options.worldText.empty() ? openWorldText(options.cols, options.rows) : options.worldText)
        , world(staticmodel::WorldBuilder(sample.mod, staticItems).build(text, "bench.json"))
    {
        entities.attachWorld(*world);
        rules.setBehaviourQueries(trees);
        rules.scenarioLoaded(*world);
        moves.attachWorld(*world);
        musket.name = "musket";
        musket.projectile = "ball";
        const auto range = static_cast<int32_t>(options.musketByRange.size());
        staticmodel::RangedAttackProfile profile;
        profile.byRange = options.musketByRange;
        profile.maximumRange = range;
        profile.minimumRange = 1;
        profile.effective = true;
        musket.profiles[0] = profile;
        musket.minimumRange = 1;
        musket.maximumRange = range;

        auto& turn = add<components::TurnCounterComponent>(kTurnCounter);
        turn.stage = components::TurnCounterStage::Playing;
        turn.phasingSide = kBlue;
        turn.firstSide = kBlue;
        if (options.closeCombat)
            add<components::BehaviourTreeComponent>(kTurnCounter);
        for (const uint32_t side : {kBlue, kRed})
            add<components::SideComponent>(side).hexVisibility.assign(static_cast<std::size_t>(options.cols * options.rows), true);
    }

    // Called once the units stand: action points for blue, and the order services.
    void unitsPlaced()
    {
        auto& points = add<components::ActionPointsComponent>(kActionPointsHolder);
        points.points = 1000;
        if (options.closeCombat)
            points.side = kBlue;
        add<components::AllegianceComponent>(kActionPointsHolder).side = kBlue;
        dispatcher.scenarioLoaded(*world);
        services = std::make_unique<orders::OrderServices>(orders::OrderServices{entities, sample.mod, *world, combat, info,
            positions, moves, vision, trees, records, blueprints, options.closeCombat ? &combatFactory : nullptr,
            options.closeCombat ? &context : nullptr});
    }

    template <typename C>
    C& add(uint32_t id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }

    // A musket-armed unit of `side` in hex `hex`, moving by the land rule.
    void unit(uint32_t id, int hex, uint32_t side)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position = ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
        add<components::AllegianceComponent>(id).side = side;
        add<components::BehaviourTreeComponent>(id);
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.ability = &land;
        mobility.movement = options.movement;
        add<components::ObstructionComponent>(id);
        add<components::HitPointsComponent>(id).c = 4;
        if (options.closeCombat) {
            add<components::NapoleonicDefenceComponent>(id);
            add<components::CloseWeaponComponent>(id);
        }
        add<components::RangedWeaponComponent>(id).links.resize(1);
        entities.getComponent<components::RangedWeaponComponent>(id)->links[0].weapon = &musket;
    }

    BattleOptions options;
    SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    std::string text;
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    AllTrees trees;
    state::TurnRecords records;
    // The query services as the game builds them.
    logic::QueryServices rules{entities, positions, blueprints, sample.mod, events, &records};
    logic::CombatInfo& combat = rules.combat;
    logic::VisionInfo& vision = rules.vision;
    logic::EntityInfo& info = rules.entityInfo;
    logic::MoveInfo& moves = rules.moves;
    gamerules::LandMovementAbility land{entities, sample.mod.secondaryHexTerrains(), sample.mod.hexSideTerrains(), moves,
        positions, info, combat, sample.mod};
    combat::CombatContext context{sample.mod, entities, positions, combat, world.get()};
    combat::CombatFactory combatFactory{context};
    staticmodel::RangedWeaponSpec musket;
    QuietServices quiet;
    orders::AIAccelerator accelerator{entities, positions, quiet, events};
    orders::OrderDispatcher dispatcher{entities, quiet, info, accelerator, quiet, quiet, quiet, quiet, positions};
    std::unique_ptr<orders::OrderServices> services;
};

} // namespace benchsupport
