// Whole computer turns of a real sample battle: Quatre Bras composed as the game composes it, every
// side played by the computer with a fixed seed, the units' trees carrying the orders out. Each
// order a computer player gives is held, at the moment it is dispatched, against the checks the
// dispatcher makes of an order received from another machine (turn, side, own unit, hexes, target,
// weapon, costs): a computer player must never give an order a peer would refuse.
#include "ai/AIPlayer.h"

#include "components/TurnCounterComponent.h"
#include "core/session/ComputerPlayers.h"
#include "core/session/Game.h"
#include "core/session/Session.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "orders/Order.h"
#include "orders/OrderDispatcher.h"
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
        const staticmodel::World* world = game->entities.world();
        if (world == nullptr || !orders::checkReceivedOrder(order, side, game->entities, *world, reason))
            refused.push_back(text + " (" + reason + ")");
        given.push_back(text);
        ++bySide[side][order.getType()];
        game->replaySystem->recordOrder(order, side, replayed);
    }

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
        options.gameClock = true;
        options.players = &relay;
        game = std::make_unique<core::Game>(options);
        recorder.game = game.get();
        dispatcher = std::make_unique<orders::OrderDispatcher>(game->entities, recorder, game->entityInfo,
            *game->accelerator, game->orderOutcomes, game->actionPoints, game->orderCosts, game->log, game->positions);
        dispatcher->setCameraAndPlayerManager(nullptr, game->players.get());
        computers = std::make_unique<core::ComputerPlayers>(core::ComputerPlayerServices{game->entities, game->events,
            game->mod, *game->combatFactory, *game->combatContext, game->combat, game->entityInfo, game->positions,
            game->moves, game->vision, *game->treeQueries, *game->replaySystem, game->blueprints, game->timer,
            *dispatcher, *game->accelerator, game->offMap.get(), game->sharedAICache, game->pathFinder,
            game->aiRandom, game->stepClock});
        relay.setTarget(computers.get());
    }
    ~CheckedBattle()
    {
        if (game->session->isScenarioLoaded())
            game->session->closeScenario();
    }

    bool start()
    {
        game->config.setInt("game-speed", 3);
        game->players->toggleAITest(2); // every side to the computer, hard
        bool started = false;
        game->session->startGame(kQuatreBras, "", state::StartOptions(), [&](bool ok) { started = ok; });
        return started;
    }
    const components::TurnCounterComponent* counter() const
    {
        return game->entities.getComponent<components::TurnCounterComponent>(
            game->entities.firstHolder(components::ComponentType::TurnCounter));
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
