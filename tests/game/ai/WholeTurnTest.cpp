// Whole computer turns of a real sample battle: Quatre Bras composed as the game composes it, every
// side played by the computer with a fixed seed, the units' trees carrying the orders out. Each
// order a computer player gives is held, at the moment it is dispatched, against the checks the
// dispatcher makes of an order received from another machine (turn, side, own unit, hexes, target,
// weapon, costs): a computer player must never give an order a peer would refuse.
#include "ai/AIPlayer.h"

#include "ai/AICache.h"
#include "ai/AIRandom.h"
#include "ai/AttackFilters.h"
#include "ai/Candidates.h"
#include "components/Blueprint.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/LineOfSight.h"
#include "logic/CombatInfo.h"
#include "orders/MoveOrder.h"
#include "orders/OrderServices.h"
#include "orders/PossibleOrders.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include "components/TurnCounterComponent.h"
#include "core/session/ComputerPlayers.h"
#include "core/session/Game.h"
#include "core/session/Session.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "orders/Order.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderOutcomeView.h"
#include "orders/OrderRecorder.h"
#include "orders/ReceivedOrderCheck.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace whole_turn_test {

const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

// Checks every dispatched order against the game's state of that moment, then records it as the
// game's own recorder does.
struct CheckingRecorder final : orders::OrderRecorder {
    void recordOrder(const orders::Order& order, uint32_t side, bool replayed) override
    {
        const std::string text = "side " + std::to_string(side) + ": " + order.describe();
        std::string reason;
        const staticmodel::World* world = game->entities().world();
        if (world == nullptr || !orders::checkReceivedOrder(order, side, game->entities(), *world, reason))
            refused.push_back(text + " (" + reason + ")");
        given.push_back(text);
        ++bySide[side][order.getType()];
        game->replaySystem().recordOrder(order, side, replayed);
    }
    int32_t getReplayMode() const override { return game->replaySystem().getReplayMode(); }

    core::Game* game = nullptr;
    std::vector<std::string> given;
    std::vector<std::string> refused;
    std::map<uint32_t, std::map<orders::OrderType, int>> bySide;
};

// The game with the computer players of the composition, except that their orders go through a
// dispatcher whose recorder checks them.
struct CheckedBattle {
    explicit CheckedBattle(uint64_t seed)
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        options.seed = seed;
        options.players = &relay;
        game = std::make_unique<core::Game>(options);
        recorder.game = game.get();
        dispatcher = std::make_unique<orders::OrderDispatcher>(game->entities(), recorder, game->entityInfo(),
            game->accelerator(), outcomes, points, costs, game->log(), game->positions());
        dispatcher->setCameraAndPlayerManager(nullptr, &game->players());
        computers = std::make_unique<core::ComputerPlayers>(core::ComputerPlayerServices{game->entities(), game->events(),
            game->mod(), game->combatFactory(), game->combatContext(), game->combat(), game->entityInfo(), game->positions(),
            game->moves(), game->vision(), game->treeQueries(), game->turnRecords(), game->blueprints(), game->timer(),
            *dispatcher, game->accelerator(), &game->offMap(), game->sharedAICache(), game->pathFinder(),
            game->aiRandom(), game->stepClock()});
        relay.setTarget(computers.get());
    }
    ~CheckedBattle()
    {
        if (game->session().isScenarioLoaded())
            game->session().closeScenario();
    }

    bool start()
    {
        game->config().setInt("game-speed", 3);
        game->players().toggleAITest(2); // every side to the computer, hard
        bool started = false;
        game->session().startGame(kQuatreBras, "", state::StartOptions(), [&](bool ok) { started = ok; });
        return started;
    }
    const components::TurnCounterComponent* counter() const
    {
        return state::turnCounter(game->entities());
    }
    // Frames until `gameTurns` more game turns have begun (or the battle ended, or `maxFrames`).
    void playTurns(int32_t gameTurns, int maxFrames)
    {
        const int32_t until = counter()->gameTurn + gameTurns;
        for (int frame = 0; frame < maxFrames && counter()->gameTurn < until &&
             counter()->stage != components::TurnCounterStage::Over;
             ++frame)
            game->frame();
    }

    vdl::test::TempFolder folder;
    core::PlayerFactoryRelay relay;
    core::GameOptions options;
    std::unique_ptr<core::Game> game;
    CheckingRecorder recorder;
    orders::NullOrderOutcomeView outcomes;
    orders::NullActionPointsDisplay points;
    orders::NullOrderCostDisplay costs;
    std::unique_ptr<orders::OrderDispatcher> dispatcher;
    std::unique_ptr<core::ComputerPlayers> computers;
};

TEST(WholeTurnTest, EveryOrderOfTheComputerSidesInTheSampleBattleIsOneAPeerWouldAccept)
{
    vdl::test::LogCapture log;
    CheckedBattle battle(1);
    ASSERT_TRUE(battle.start());
    const int32_t firstTurn = battle.counter()->gameTurn;
    battle.playTurns(2, 20000);
    EXPECT_GE(battle.counter()->gameTurn, firstTurn + 2) << "both sides ended two turns each";

    for (const std::string& order : battle.recorder.refused)
        ADD_FAILURE() << "refused: " << order;
    EXPECT_FALSE(log.contains("was not carried out")) << "a computer player's order was dropped or refused";
    for (uint32_t side : {1u, 2u}) {
        SCOPED_TRACE(side);
        const auto& kinds = battle.recorder.bySide[side];
        EXPECT_GE(kinds.count(orders::OrderType::EndTurn) ? kinds.at(orders::OrderType::EndTurn) : 0, 2);
        EXPECT_GT(kinds.count(orders::OrderType::Move) ? kinds.at(orders::OrderType::Move) : 0, 0)
            << "the side's units were given orders, not only its turns ended";
    }
}

TEST(WholeTurnTest, TheSameSeedGivesTheSameOrders)
{
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        CheckedBattle battle(3);
        ASSERT_TRUE(battle.start());
        battle.playTurns(1, 20000);
        run = battle.recorder.given;
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace whole_turn_test

namespace whole_turn_test {

// The moment the French side's first turn begins at Quatre Bras (seed 1): their voltigeurs stand
// too far from the British to fire, and a British lancer regiment has come within two hexes of
// one of the hexes they can reach.
struct FirstFrenchTurn {
    FirstFrenchTurn() : battle(1)
    {
        started = battle.start();
        for (int frame = 0; started && frame < 20000 && battle.counter()->phasingSide != kFrench; ++frame)
            battle.game->frame();
        world = battle.game->entities().world();
        if (world == nullptr)
            return;
        core::Game& game = *battle.game;
        services = std::make_unique<orders::OrderServices>(orders::OrderServices{game.entities(), game.mod(), *world,
            game.combat(), game.entityInfo(), game.positions(), game.moves(), game.vision(), game.treeQueries(),
            game.turnRecords(), game.blueprints(), &game.combatFactory(), &game.combatContext(), &game.offMap()});
        possibleOrders = std::make_unique<orders::PossibleOrders>(kFrench, *services, *battle.dispatcher);
        aiCache = std::make_unique<ai::AICache>(*world, game.entities(), game.events(), kFrench, game.combatFactory(),
            game.positions(), game.combat(), game.entityInfo(), game.mod());
        for (const uint32_t id : battle.game->entities().holdersInIdOrder(components::ComponentType::BehaviourTree)) {
            const components::Blueprint* blueprint = battle.game->entities().getBlueprint(id);
            if (blueprint != nullptr && blueprint->name() == "fr-voltigeurs") {
                voltigeurs = id;
                break;
            }
        }
    }
    // The unit's candidates as the computer player builds them: its possible orders, then staying.
    ai::Candidates candidatesOf(uint32_t unit)
    {
        core::Game& game = *battle.game;
        possibleOrders->selectEntity(static_cast<int32_t>(unit));
        ai::Candidates candidates;
        for (const ai::Candidate& candidate : possibleOrders->getOrders())
            if (ai::orderType(*candidate) != orders::OrderType::EndTurn)
                candidates.push_back(candidate);
        candidates.push_back(std::make_shared<orders::PossibleMove>(
            std::make_shared<orders::MoveOrder>(unit, game.positions().getHexIndex(unit)), orders::Allowance::Within,
            orders::FireAfterMove::Lost, 0));
        return candidates;
    }
    // Whether from `hex` the unit, in some form, reaches an enemy its side sees, with a line of sight.
    bool enemyInReachFrom(uint32_t unit, int32_t hex)
    {
        core::Game& game = *battle.game;
        std::vector<logic::FormWeapon> forms;
        game.combat().getRangedWeaponsByForm(unit, forms);
        int32_t longest = 0;
        for (const logic::FormWeapon& form : forms)
            for (const components::RangedWeaponLink& link : form.weapons->links)
                longest = std::max(longest, link.weapon != nullptr ? link.weapon->maximumRange : 0);
        const auto* side = game.entities().getComponent<components::SideComponent>(kFrench);
        gamerules::ScopedLineOfSightRule rule(game.mod(), *world, game.entities(), game.positions(),
            gamerules::LowSightBlocks::Counted, gamerules::Smoke::Ignored);
        for (const auto& [enemy, enemyHex] : aiCache->enemyPositions()) {
            const int32_t distance = world->hexAt(hex)->distanceTo(*enemyHex);
            if (distance >= 1 && distance <= longest && side->hexVisibility[static_cast<std::size_t>(enemyHex->index())] &&
                gamerules::LineOfSightRule::traceBetweenHexes(*world, hex, world->hexAt(hex)->height(),
                    enemyHex->index(), enemyHex->height(), *rule))
                return true;
        }
        return false;
    }

    static constexpr uint32_t kFrench = 2;
    CheckedBattle battle;
    bool started = false;
    const staticmodel::World* world = nullptr;
    uint32_t voltigeurs = state::kNoEntity;
    // Made once the scenario is loaded: they hold the map.
    std::unique_ptr<orders::OrderServices> services;
    std::unique_ptr<orders::PossibleOrders> possibleOrders;
    std::unique_ptr<ai::AICache> aiCache;
    ai::AIRandom random{5};
};

TEST(WholeTurnTest, AShooterOutOfRangeIsSentToTheHexFromWhichItCanFire)
{
    FirstFrenchTurn turn;
    ASSERT_TRUE(turn.started && turn.world != nullptr);
    ASSERT_EQ(turn.battle.counter()->phasingSide, FirstFrenchTurn::kFrench);
    ASSERT_NE(turn.voltigeurs, state::kNoEntity);
    const uint32_t unit = turn.voltigeurs;
    const int32_t home = turn.battle.game->positions().getHexIndex(unit);
    const ai::Candidates candidates = turn.candidatesOf(unit);

    ai::PositionForBetterAttack filter(turn.battle.game->entities(), turn.battle.game->positions(), *turn.aiCache,
        turn.battle.game->mod(), turn.random);
    std::vector<float> scores(candidates.size(), 0.0f);
    filter.evaluate(candidates, scores, unit, FirstFrenchTurn::kFrench, *turn.world);

    EXPECT_FALSE(turn.enemyInReachFrom(unit, home)) << "nothing to fire at from where the voltigeurs stand";
    std::vector<int32_t> marked;
    int32_t moves = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!ai::isMove(*candidates[i])) {
            EXPECT_EQ(scores[i], 0.0f) << "only moves can be better positions";
            continue;
        }
        ++moves;
        if (scores[i] < 0.0f)
            marked.push_back(ai::moveDestination(*candidates[i]));
    }
    ASSERT_GT(moves, 10) << "the voltigeurs can go many ways";
    // Of all those ways, only the hex two hexes from the lancers brings an enemy within their fire.
    EXPECT_EQ(marked, std::vector<int32_t>{371});
    for (const int32_t hex : marked)
        EXPECT_TRUE(turn.enemyInReachFrom(unit, hex)) << hex;
    EXPECT_GT(turn.aiCache->bestRangedResultFrom(unit, 371), 1.0f) << "a shot worth taking";
}

} // namespace whole_turn_test
