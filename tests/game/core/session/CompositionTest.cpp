// What the composition wires between objects built apart: the battle log's questions about units,
// and the script commands that reach the rule systems built after them.
#include "support/Gunzip.h"
#include "core/session/Game.h"

#include "net/Client.h"
#include "support/FakeService.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "behaviours/NodeServices.h"
#include "orders/Order.h"
#include "orders/OrderOutcomeView.h"
#include "scripting/EventData.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace core::composition_test {

const char* const kSampleBattle = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

// Builds a whole game whose settings, log and documents lie in a temporary folder. The member
// order matters: the folder must exist before the environment variable can point into it, and as
// members are destroyed in reverse, the game goes first while both still stand.
class ComposedGameTest : public ::testing::Test {
protected:
    // The variable is set in the initialiser list, so it already holds when the body builds the
    // game.
    ComposedGameTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        game = std::make_unique<Game>(options);
    }
    void startSampleBattle()
    {
        bool started = false;
        // The flag is checked right after the call, so this relies on the callback having run by
        // the time startGame returns. A failed assertion leaves only this helper, not the test
        // that called it.
        game->session().startGame(kSampleBattle, "", state::StartOptions(), [&](bool ok) { started = ok; });
        ASSERT_TRUE(started);
    }
    // The first unit with a behaviour tree and a blueprint other than `other`.
    uint32_t unitNotOf(const components::Blueprint* other) const
    {
        // Walking in id order makes the choice the same on each run. The unit must have an
        // allegiance as well.
        for (uint32_t id : game->entities().holdersInIdOrder(components::ComponentType::BehaviourTree)) {
            const components::Blueprint* blueprint = game->entities().getBlueprint(id);
            if (game->entities().getComponent<components::AllegianceComponent>(id) && blueprint && blueprint != other)
                return id;
        }
        // Stands for no unit found; callers must check for it before using the id.
        return 0xFFFFFFFFu;
    }

    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    GameOptions options;
    std::unique_ptr<Game> game;
};

TEST_F(ComposedGameTest, TheBattleLogTellsAircraftByTheirTrees)
{
    // The movement ability decides first: the tank carries a BombingRun tree and still counts as
    // ground. Among flyers a BombingRun tree means fixed wing, while another tree, or none, means
    // rotary wing.
    struct Case {
        const char* name;
        bool flies;
        const char* tree; // null: no tree
        const char* type;
    } cases[] = {
        {"bomber", true, R"({"type": "BombingRun"})", "unit-fixedwing"},
        {"helicopter", true, R"({"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Move"}]})", "unit-rotarwing"},
        {"transport aircraft", true, nullptr, "unit-rotarwing"},
        {"tank", false, R"({"type": "BombingRun"})", "unit-ground"},
    };
    startSampleBattle();
    // Owns the trees, since the components hold plain pointers to them. They have to live until
    // the log has been written and read.
    std::vector<std::unique_ptr<behaviours::BehaviourTree>> trees;
    std::vector<uint32_t> ids;
    for (const Case& c : cases) {
        const uint32_t id = game->entities().createEntity(false);
        auto position = std::make_unique<components::PositionComponent>();
        game->entities().addComponent(std::move(position), id);
        auto mobility = std::make_unique<components::MobilityComponent>();
        // The casts give both arms of the conditional the same type, the base that the component
        // points to.
        mobility->ability = c.flies ? static_cast<const gamerules::MovementAbility*>(&game->air())
                                    : static_cast<const gamerules::MovementAbility*>(&game->land());
        game->entities().addComponent(std::move(mobility), id);
        if (c.tree != nullptr) {
            rapidjson::Document document;
            document.Parse(c.tree);
            trees.push_back(game->behaviourTrees().buildTree(document, c.name));
            auto tree = std::make_unique<components::BehaviourTreeComponent>();
            tree->tree = trees.back().get();
            game->entities().addComponent(std::move(tree), id);
        }
        // Fired by hand once all components are on the unit, so that the log can look at a
        // complete one.
        game->events().fire(scripting::EventData::make(scripting::EventTypeId::EntitySpawned, uint32_t{id}, uint32_t{2}));
        ids.push_back(id);
    }
    // Must succeed before the compressed log is opened below.
    ASSERT_TRUE(game->log().logEngineExit());
    rapidjson::Document records;
    records.Parse(vdl::test::gunzip(game->log().compressedPath()).c_str());
    ASSERT_TRUE(records.IsArray());
    // The log may hold spawns of other units, so records are matched by id. The type stays empty
    // when no record matches, which fails the comparison. The HasMember checks come first because
    // RapidJSON doesn't allow looking up a name that isn't there.
    for (size_t i = 0; i < ids.size(); ++i) {
        std::string type;
        for (const auto& record : records.GetArray()) {
            if (record.HasMember("eventType") && std::string(record["eventType"].GetString()) == "EntitySpawned" &&
                record.HasMember("entityID") && record["entityID"].GetUint() == ids[i] && record.HasMember("entityType"))
                type = record["entityType"].GetString();
        }
        EXPECT_EQ(type, cases[i].type) << cases[i].name;
    }
}

TEST_F(ComposedGameTest, TheMorphCommandReachesTheBehaviourTrees)
{
    startSampleBattle();
    const components::Blueprint* target = game->blueprints().findBlueprint("fr-grenadiers");
    ASSERT_NE(target, nullptr);
    // Leaves out units that already have the target blueprint; with one of those the last check
    // would pass even if the command did nothing.
    const uint32_t unit = unitNotOf(target);
    ASSERT_NE(unit, 0xFFFFFFFFu);
    std::string error;
    ASSERT_TRUE(game->commands().runText("morph(" + std::to_string(unit) + ", \"fr-grenadiers\");", error)) << error;
    EXPECT_EQ(game->entities().getBlueprint(unit), target);
}

TEST_F(ComposedGameTest, AddingReservesReachesTheArmyDeployer)
{
    startSampleBattle();
    // Quatre Bras holds no undeployed reserve: the deployer finds no candidate and the command
    // goes by quietly, with or without a count.
    for (const char* command : {"addReserves(1, 2);", "addReserves(2, 0);"}) {
        // A new capture for each command keeps the warning counts apart.
        vdl::test::LogCapture log;
        std::string error;
        ASSERT_TRUE(game->commands().runText(command, error)) << error;
        EXPECT_FALSE(log.contains("addReserves: no deployer")) << command;
        EXPECT_EQ(log.warnings(), 0) << command;
    }
}

// What an event log set on the game hears: the dispatched orders and the action-point rolls.
struct RecordingEventLog final : orders::OrderOutcomeView, behaviours::EventLogNotes {
    // Counts calls and ignores their content, as the test only asks whether the game reports at
    // all.
    void describeOrderOutcome(const orders::Order&) override { ++orders; }
    void actionPointsDetermined(uint32_t, int32_t, int32_t) override { ++rolls; }
    void forceMarchRolled(uint32_t, int32_t, bool) override {}
    void postForceMarchRolled(uint32_t, int32_t) override {}
    int orders = 0;
    int rolls = 0;
};

TEST_F(ComposedGameTest, TheEventLogSetOnTheGameHearsOrdersAndRollsUntilItIsTakenAway)
{
    RecordingEventLog heard;
    // The same object is passed twice, once for each of the two interfaces it implements.
    game->setEventLog(&heard, &heard);
    game->config().setInt("game-speed", 1);
    game->players().toggleAITest(2);
    startSampleBattle();
    // Stops as soon as both kinds were heard. The limit of 5000 frames turns silence into a failed
    // check instead of an endless loop.
    for (int frame = 0; frame < 5000 && (heard.orders == 0 || heard.rolls == 0); ++frame)
        game->frame();
    EXPECT_GT(heard.orders, 0);
    EXPECT_GT(heard.rolls, 0);
    // Also needed for lifetime: the recorder is local to this test, while the game belongs to the
    // fixture and outlives it.
    game->setEventLog(nullptr, nullptr);
    // Copying the recorder keeps the counts at this moment, to compare after 200 more frames.
    const RecordingEventLog before = heard;
    for (int frame = 0; frame < 200; ++frame)
        game->frame();
    EXPECT_EQ(heard.orders, before.orders);
    EXPECT_EQ(heard.rolls, before.rolls);
}

// The program's own client, as the composition builds it, names the mod's product to the service:
// in the log-in body and in the paths that carry it.
TEST(ComposedGameServiceTest, TheClientSendsTheModsProduct)
{
    vdl::test::FakeService fake;
    // Set before the game is built, so that the client it creates finds the fake service.
    vdl::test::ScopedServiceAddress address(fake);
    fake.addUser("anna", "secret");
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"));
    GameOptions options;
    options.settingsFolder = folder.path();
    options.logFilePath = folder.file("gamelog.json");
    Game game(options);
    const std::string product = game.mod().getMultiplayerProduct();
    // With an empty product the comparisons below could pass without proving anything.
    ASSERT_FALSE(product.empty()) << "the sample mod names its product";
    net::Client& client = game.client();
    EXPECT_EQ(client.getProduct(), product);

    vdl::test::FramePump pump(fake);
    // The callbacks write to these flags by reference, so the flags must outlive the pumping that
    // waits for them.
    bool loggedIn = false;
    client.logIn("anna", "secret", "", client.getVersion(), "",
        [&](bool ok, bool, const std::string&, int) { loggedIn = ok; });
    // The log-in has to finish before the listing is asked for.
    ASSERT_TRUE(pump.runUntil([&] { return loggedIn; }));
    bool listed = false;
    client.listSyncedFiles([&](bool, const net::SyncedFileMap&) { listed = true; });
    ASSERT_TRUE(pump.runUntil([&] { return listed; }));

    const std::vector<vdl::test::FakeRequest> logIns = fake.received("GameSession/login");
    // Exactly one request is expected, which also makes reading the first entry valid.
    ASSERT_EQ(logIns.size(), 1u);
    EXPECT_EQ(logIns[0].fields.at("MultiplayerProduct"), product);
    const std::vector<vdl::test::FakeRequest> listings = fake.received("SyncedFiles/list");
    ASSERT_EQ(listings.size(), 1u);
    // The log-in carries the product as a body field, the listing as the second path segment, so
    // the count is checked before that segment is read.
    ASSERT_EQ(listings[0].segments.size(), 2u) << listings[0].target;
    EXPECT_EQ(listings[0].segments[1], product) << listings[0].target;
}

} // namespace core::composition_test
