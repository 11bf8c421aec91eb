/*
 * Checks the battle log by what ends up on disk: a test fires events at it or hands it order,
 * attack and roll records, ends it with logEngineExit, then unpacks the compressed file and reads
 * the records back as JSON. setup comes first, since it opens the file and connects the log to the
 * event manager. Records 0 and 1 are the opening EngineStart and TerrainLoaded, so what a test
 * adds begins at index 2, before the closing EngineExit. Upload tests swap in a fake uploader and
 * answer it by hand. The last test works on the attack summary alone.
 */
#include "support/FullDisk.h"
#include "support/Gunzip.h"
#include "replay/AttackSequenceSummary.h"
#include "replay/GameLog.h"

#include "components/BlueprintManager.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/LaunchParameters.h"
#include "core/PlayerRoster.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "logic/PositionInfo.h"
#include "net/Client.h"
#include "orders/MoveOrder.h"
#include "scripting/CommandManager.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "utils/Files.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

namespace replay {
namespace {

using scripting::EventData;
using scripting::EventTypeId;

// Posts nothing; answers each attempt as told.
class FakeUploader final : public LogUploader {
public:
    // Notes the request and keeps the completion without calling it, so the upload stays open
    // until the test answers. Only the latest completion is kept: a test has to answer one post
    // before the next replaces it.
    void post(const std::string& url, const std::string& filePath, Completion completion) override
    {
        urls.push_back(url);
        files.push_back(filePath);
        pending = std::move(completion);
    }
    std::vector<std::string> urls;
    std::vector<std::string> files;
    Completion pending;
};

// The battle log over an entity store with a turn counter, writing into a private folder.
class GameLogTest : public ::testing::Test {
protected:
    GameLogTest()
        : queries(entities, mods.config)
        , methods(queries)
        , commands(methods)
        , timer(commands)
        , positions(entities)
        , blueprints(factory)
        , log(GameLog::Context{entities, mods.mod, positions, nullptr, commands, client, blueprints, timer})
    {
        // Has to be set before setup, which works out the final name from it and opens the file.
        log.setFilePath(folder.file("gamelog-test.json"));
        // The log ends the program through the exit command; here the command only counts, so a
        // test can see that the end was asked for, and how often.
        commands.registerCommand("exit", [this] { ++exits; }, "", this);
        // The launch parameters are one global object. They are reset here and again in the
        // destructor, so an endpoint set by one test cannot send another test's log.
        core::launchParameters() = core::LaunchParameters();
    }
    ~GameLogTest() override { core::launchParameters() = core::LaunchParameters(); }

    void addTurnCounter()
    {
        ASSERT_TRUE(entities.createEntityWithId(90, 0));
        auto counter = std::make_unique<components::TurnCounterComponent>();
        counter->phasingSide = 1;
        entities.addComponent(std::move(counter), 90);
    }
    // The records of the finished, compressed log.
    rapidjson::Document finish()
    {
        // True means the program may end at once, which holds when no upload is started; a test
        // with an accepted endpoint and an uploader gets false here and cannot use finish.
        EXPECT_TRUE(log.logEngineExit());
        rapidjson::Document document;
        document.Parse(vdl::test::gunzip(log.compressedPath()).c_str());
        EXPECT_TRUE(document.IsArray());
        return document;
    }
    // Event records name their kind in eventType and order records in orderType; one list of both,
    // in file order, lets a test compare the whole run. Each record must have one of the two,
    // since the second lookup is not checked.
    static std::vector<std::string> types(const rapidjson::Document& records)
    {
        std::vector<std::string> list;
        for (const auto& record : records.GetArray()) {
            const auto found = record.HasMember("eventType") ? record.FindMember("eventType") : record.FindMember("orderType");
            list.push_back(found->value.GetString());
        }
        return list;
    }
    static OrderRecord order(int32_t type, uint32_t entity, uint32_t target = 0xFFFFFFFFu)
    {
        OrderRecord record;
        record.type = type;
        record.entity = entity;
        record.target = target;
        record.description = "an order";
        return record;
    }

    vdl::test::TempFolder folder;
    vdl::test::ModFixture mods;
    state::EntityManager entities;
    state::EntityFactory factory;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods;
    scripting::CommandManager commands;
    scripting::Timer timer;
    logic::PositionInfo positions;
    net::Client client;
    components::BlueprintManager blueprints;
    scripting::EventManager events;
    // Comes after everything its Context refers to, so those objects are built before the log and
    // outlive it.
    GameLog log;
    int exits = 0;
};

TEST_F(GameLogTest, ARunWithoutAScenarioStillFramesTheLogAndLeavesOnlyTheCompressedFile)
{
    log.setup(events);
    vdl::test::LogCapture capture;
    const rapidjson::Document records = finish();
    EXPECT_EQ(types(records), (std::vector<std::string>{"EngineStart", "TerrainLoaded", "EngineExit"}));
    EXPECT_STREQ(records[0]["hexOrientation"].GetString(), "PointsTopBottom");
    EXPECT_EQ(records[1]["secondaryHexTerrainTypes"].Size(), 9u);
    EXPECT_TRUE(std::regex_match(std::string(records[0]["dateTime"].GetString()),
        std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    EXPECT_FALSE(vdl::utils::fileExists(log.filePath()));
    EXPECT_EQ(log.compressedPath(), folder.file("gamelog-test.json.gz"));
    EXPECT_TRUE(capture.contains("Not sending AAR log as do not have AAR API endpoint parameter."));
    EXPECT_TRUE(log.logEngineExit()) << "a second exit writes nothing and lets the program end";
}

TEST_F(GameLogTest, TheMapRecordListsTheDeploymentAreasInTheWorldFilesOrder)
{
    vdl::test::WorldFixture worlds;
    // The areas test three things at once: village is left out, as its name does not begin with
    // deploy; red comes before blue although the alphabet says otherwise; and red's hexes are
    // given as 5, 4 to show that they are sorted.
    const auto world = worlds.build(vdl::test::worldText(3, 2, "",
        R"(,"areas":{"deploy-red":[5,4],"village":[2],"deploy-blue":[0,1],"deployment-reserve":[3],"deploy-air":[2]})"));
    ASSERT_NE(world, nullptr);
    log.setup(events);
    log.logScenarioLoaded(*world, "data/scenarios/test/world.json");
    const rapidjson::Document records = finish();
    // HasMember is asked first because order records carry no eventType, and operator[] on a
    // missing member is an error in RapidJSON.
    const auto map = std::find_if(records.Begin(), records.End(), [](const rapidjson::Value& record) {
        return record.HasMember("eventType") && std::string(record["eventType"].GetString()) == "MapLoaded";
    });
    ASSERT_NE(map, records.End());
    std::vector<std::string> names;
    for (const auto& area : (*map)["deploymentAreas"].GetObject())
        names.emplace_back(area.name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"deploy-red", "deploy-blue", "deployment-reserve", "deploy-air"}));
    const auto& red = (*map)["deploymentAreas"]["deploy-red"];
    ASSERT_EQ(red.Size(), 2u);
    EXPECT_EQ(red[0].GetInt(), 4) << "hexes ascending";
    EXPECT_EQ(red[1].GetInt(), 5);
}

TEST_F(GameLogTest, FileNamesCarryTheMillisecondsOfTheirCreation)
{
    const std::string name = GameLog::makeFileName();
    EXPECT_TRUE(std::regex_search(name, std::regex(R"(gamelog-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-\d{3}\.json$)"))) << name;
}

// Battles started in the same millisecond (a sweep running several at once) are given one name;
// each must keep its own log rather than write into, or compress over, another's.
TEST_F(GameLogTest, ALogNeverWritesOverAnotherOfTheSameName)
{
    struct Case {
        std::vector<std::string> present;
        std::string expected;
    };
    // A name counts as taken whether the raw or the compressed file is there. In the last row the
    // first name is taken raw and the second compressed, so the log goes on to 3.
    const std::vector<Case> cases = {
        {{}, "gamelog-test.json"},
        {{"gamelog-test.json"}, "gamelog-test-2.json"},
        {{"gamelog-test.json.gz"}, "gamelog-test-2.json"},
        {{"gamelog-test.json", "gamelog-test-2.json.gz"}, "gamelog-test-3.json"},
    };
    for (const Case& c : cases) {
        vdl::test::TempFolder here;
        for (const std::string& name : c.present)
            std::ofstream(here.file(name)) << "another run's";
        GameLog other(GameLog::Context{entities, mods.mod, positions, nullptr, commands, client, blueprints, timer});
        other.setFilePath(here.file("gamelog-test.json"));
        scripting::EventManager otherEvents;
        other.setup(otherEvents);
        EXPECT_EQ(other.filePath(), here.file(c.expected));
        for (const std::string& name : c.present) {
            std::ifstream file(here.file(name));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "another run's") << name;
        }
    }
}

// Another run's start-up tidying removes battle logs nobody holds. A log removed under its writer
// (before its lock was taken, or in the moment between closing and compressing, as happened with
// several battles run at once) still ends compressed whole, and a file another run has since made
// under the freed name is not the writer's to delete.
TEST_F(GameLogTest, ALogRemovedWhileWrittenStillEndsCompressedWhole)
{
    for (const bool anotherTakesTheName : {false, true}) {
        SCOPED_TRACE(anotherTakesTheName ? "another run takes the name" : "the name stays free");
        vdl::test::TempFolder here;
        GameLog written(GameLog::Context{entities, mods.mod, positions, nullptr, commands, client, blueprints, timer});
        written.setFilePath(here.file("gamelog-test.json"));
        scripting::EventManager writtenEvents;
        written.setup(writtenEvents);
        // Removing the file after setup means the log has already opened it; from here on its path
        // leads to nothing, or in the second round to another run's file.
        ASSERT_EQ(std::remove(written.filePath().c_str()), 0);
        if (anotherTakesTheName)
            std::ofstream(written.filePath()) << "another run's";
        writtenEvents.fire(EventData::make(EventTypeId::ActionStarted));
        ASSERT_TRUE(written.logEngineExit());

        rapidjson::Document records;
        records.Parse(vdl::test::gunzip(written.compressedPath()).c_str());
        ASSERT_TRUE(records.IsArray());
        EXPECT_EQ(types(records).back(), "EngineExit");
        std::ifstream left(written.filePath());
        // Reading a missing file gives an empty string here, so the first round expects nothing
        // left under the name, and the second expects the other run's text unharmed.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), {}), anotherTakesTheName ? "another run's" : "");
    }
}

// On a disk that is full from the start, or fills while the battle is logged, no whole battle log
// can be written: the run leaves no file of it, empty or cut short, names none and says so.
TEST_F(GameLogTest, AFullDiskLeavesNoBattleLogAndSaysThereIsNone)
{
    struct Case {
        const char* what;
        // How much room FullDisk leaves: 0 refuses the first write, 300 lets the log begin and
        // then stops it part way.
        rlim_t room;
    } cases[] = {{"full from the start", 0}, {"full after a few records", 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vdl::test::TempFolder here;
        GameLog written(GameLog::Context{entities, mods.mod, positions, nullptr, commands, client, blueprints, timer});
        written.setFilePath(here.file("gamelog-test.json"));
        scripting::EventManager writtenEvents;
        vdl::test::LogCapture capture;
        {
            // The shortage lasts only for this block, so it covers opening, writing and closing,
            // and is over before the checks look at the folder. capture lives outside the block
            // and can still be read.
            vdl::test::FullDisk full(c.room);
            written.setup(writtenEvents);
            writtenEvents.fire(EventData::make(EventTypeId::ActionStarted));
            EXPECT_TRUE(written.logEngineExit());
        }
        EXPECT_EQ(written.compressedPath(), "");
        EXPECT_TRUE(vdl::utils::listDirectory(here.path()).empty());
        EXPECT_TRUE(capture.contains("GameLog: cannot write '" + here.file("gamelog-test.json.gz") +
            "'; no battle log this run"));
    }
}

TEST_F(GameLogTest, SkipsSelectionsOfNothingAndMovesFromNowhere)
{
    log.setup(events);
    events.fire(EventData::make(EventTypeId::EntitySelected, 0xFFFFFFFFu));
    // The -1 is the hex the unit comes from; without a starting hex there is no move to write,
    // though hex 3 is a real one.
    events.fire(EventData::make(EventTypeId::ChangeHexes, uint32_t{5}, int32_t{-1}, int32_t{3}));
    // ActionStarted leaves no record either, so of the four events only the last, the selection of
    // unit 5, is in the list.
    events.fire(EventData::make(EventTypeId::ActionStarted));
    events.fire(EventData::make(EventTypeId::EntitySelected, uint32_t{5}));
    const rapidjson::Document records = finish();
    EXPECT_EQ(types(records), (std::vector<std::string>{"EngineStart", "TerrainLoaded", "EntitySelected", "EngineExit"}));
}

TEST_F(GameLogTest, ASecondaryHitHasNoFieldsAndAMissAlwaysCountsNoLoss)
{
    log.setup(events);
    events.fire(EventData::make(EventTypeId::Hit, uint32_t{1}, uint32_t{2}, "musket", int32_t{0}, uint32_t{0},
        uint32_t{0}, 0.0f, 0.0f, 0.0f, uint32_t{0}, int32_t{3}));
    events.fire(EventData::make(EventTypeId::Miss, uint32_t{1}, uint32_t{2}, uint32_t{0}, "musket"));
    const rapidjson::Document records = finish();
    ASSERT_EQ(records.Size(), 5u);
    EXPECT_STREQ(records[2]["eventType"].GetString(), "Damaged");
    // One member besides eventType is all that is written, although the event carries both units,
    // the weapon and more.
    EXPECT_EQ(records[2].MemberCount(), 2u);
    EXPECT_EQ(records[3]["deltaStrength"].GetInt(), 0);
    EXPECT_STREQ(records[3]["weapon"].GetString(), "musket");
}

// The events written by more than a line or two, each with the fields that name who and what.
TEST_F(GameLogTest, CapturesBuffsAmmunitionAndMoveEndsNameTheirUnits)
{
    log.setup(events);
    // The order of the arguments differs between events: here the control point comes first and
    // the capturing unit second, while in the three below the unit comes first.
    events.fire(EventData::make(EventTypeId::ControlPointCapture, uint32_t{7}, uint32_t{3}));
    events.fire(EventData::make(EventTypeId::BuffAdded, uint32_t{3}, uint32_t{4}, int32_t{0}));
    events.fire(EventData::make(EventTypeId::AmmoLevelChange, uint32_t{3}, uint32_t{2}, "shell"));
    events.fire(EventData::make(EventTypeId::MoveCompleted, uint32_t{3}));
    const rapidjson::Document records = finish();
    ASSERT_EQ(records.Size(), 7u);
    struct Case {
        const char* field;
        uint32_t value;
    };
    const std::vector<std::vector<Case>> expected = {
        {{"entityID", 3}, {"controlPointEntityID", 7}},
        {{"entityID", 3}},
        {{"entityID", 3}},
        {{"entityID", 3}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& record = records[static_cast<rapidjson::SizeType>(i + 2)];
        for (const Case& c : expected[i]) {
            ASSERT_TRUE(record.HasMember(c.field)) << i << " " << c.field;
            EXPECT_EQ(record[c.field].GetUint(), c.value) << i << " " << c.field;
        }
    }
    EXPECT_EQ(records[3]["attackerEntityIDs"][0].GetUint(), 4u);
    EXPECT_TRUE(records[3].HasMember("buffType"));
    EXPECT_FALSE(records[4].HasMember("ammoKey")) << "the unit holds no such ammunition";
    EXPECT_TRUE(records[5].HasMember("x1"));
}

TEST_F(GameLogTest, RemoteOrdersSilenceEverythingUntilTheNextLocalOrder)
{
    addTurnCounter();
    log.setup(events);
    // A remote order starts the silence: neither it nor the StartTurn after it is written. The
    // first local order ends it with a single RemoteOrReplayEventsCompleted record and is then
    // written itself, and the second adds only its own. Type 2 comes out as EndTurn.
    log.logOrderRecord(order(2, 90), 1, true);
    events.fire(EventData::make(EventTypeId::StartTurn));
    log.logOrderRecord(order(2, 90), 1, false);
    log.logOrderRecord(order(2, 90), 1, false);
    const rapidjson::Document records = finish();
    EXPECT_EQ(types(records), (std::vector<std::string>{"EngineStart", "TerrainLoaded", "RemoteOrReplayEventsCompleted",
                                  "EndTurn", "EndTurn", "EngineExit"}));
    EXPECT_EQ(records[2]["currentPhasingSide"].GetInt(), 1) << "turn tracking goes on while silenced";
    EXPECT_STREQ(records[3]["orderDescription"].GetString(), "an order");
    // The remote order did not use up a step: the first local one is still number 0.
    EXPECT_EQ(records[3]["stepIndex"].GetInt(), 0);
}

// The records so far reach the file at the end of each turn and at the end of the game, so a
// program that stops later without closing the log keeps them.
TEST_F(GameLogTest, TheEndOfATurnOrOfTheGamePutsTheRecordsInTheFile)
{
    addTurnCounter();
    log.setup(events);
    struct Case {
        EventTypeId event;
        uint32_t entity;
    };
    // The entity numbers differ so that the second round cannot be satisfied by the record of the
    // first.
    for (const Case& c : {Case{EventTypeId::EndTurn, 41}, Case{EventTypeId::GameOver, 42}}) {
        SCOPED_TRACE(c.entity);
        log.logOrderRecord(order(0, c.entity), 1, false);
        events.fire(EventData::make(c.event));
        // Reads the file while the log is still open, without finish: a record not yet flushed
        // would be missing.
        std::ifstream file(log.filePath());
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find("\"entityID\": " + std::to_string(c.entity)), std::string::npos);
    }
    finish();
}

// The orders of this run are counted per side and per kind; remote and replayed ones are not, nor
// is a record without a known kind (it still counts among the side's orders).
TEST_F(GameLogTest, OrdersAreCountedPerSideAndKind)
{
    addTurnCounter();
    log.setup(events);
    struct Given {
        orders::OrderType type;
        uint32_t side;
        bool remote;
    };
    const Given given[] = {
        {orders::OrderType::Move, 1, false}, {orders::OrderType::Move, 1, false},
        {orders::OrderType::Melee, 1, false}, {orders::OrderType::Charge, 2, false},
        {orders::OrderType::RangedAttack, 2, false}, {orders::OrderType::Move, 2, true},
        {orders::OrderType::EndTurn, 2, false},
    };
    for (const Given& g : given)
        log.logOrderRecord(order(static_cast<int32_t>(g.type), 7), g.side, g.remote);
    // -1 and kOrderTypeCount lie just outside the two ends of the valid kinds, so using either as
    // an index would leave the table. They are still counted for side 1.
    log.logOrderRecord(order(-1, 7), 1, false);
    log.logOrderRecord(order(orders::kOrderTypeCount, 7), 1, false);

    const auto& kinds = log.ordersBySideAndKind();
    ASSERT_EQ(kinds.size(), 2u);
    auto count = [&](uint32_t side, orders::OrderType type) {
        return kinds.at(side)[static_cast<size_t>(type)];
    };
    EXPECT_EQ(count(1, orders::OrderType::Move), 2u);
    EXPECT_EQ(count(1, orders::OrderType::Melee), 1u);
    EXPECT_EQ(count(1, orders::OrderType::Charge), 0u);
    EXPECT_EQ(count(2, orders::OrderType::Move), 0u) << "the remote move is not counted";
    EXPECT_EQ(count(2, orders::OrderType::Charge), 1u);
    EXPECT_EQ(count(2, orders::OrderType::RangedAttack), 1u);
    EXPECT_EQ(count(2, orders::OrderType::EndTurn), 1u);
    // Two moves, one melee and the two records of unknown kind make 5. Side 2 has its charge,
    // ranged attack and end of turn, 3 in all, without the remote move.
    EXPECT_EQ(log.ordersBySide().at(1), 5u);
    EXPECT_EQ(log.ordersBySide().at(2), 3u);
    finish();
}

TEST_F(GameLogTest, AnAttackerStartsOneSummaryPerTurn)
{
    addTurnCounter();
    log.setup(events);
    RangedAttackRecord attack;
    attack.attacker = 7;
    attack.defender = 8;
    attack.weapon = "rifle";
    attack.weaponDisplayName = "Rifle";
    log.logOrderRecord(order(1, 7, 8), 1, false);
    log.logRangedAttackRecord(attack);
    log.logOrderRecord(order(1, 7, 8), 1, false);
    EXPECT_FALSE(log.attackSummary()->isEmpty()) << "the second order of the turn keeps the sequence";
    events.fire(EventData::make(EventTypeId::StartTurn));
    log.logOrderRecord(order(1, 7, 8), 1, false);
    EXPECT_TRUE(log.attackSummary()->isEmpty()) << "a new turn starts it again";
    log.logRangedAttackRecord(attack);
    // Asking for both sides gives only one summary, as only side 1 has given orders.
    log.logAttackSequenceSummary(2);
    log.logAttackSequenceSummary(1);
    const rapidjson::Document records = finish();
    const auto list = types(records);
    EXPECT_EQ(std::count(list.begin(), list.end(), "AttackSequenceSummary"), 1);
    // This is the record just before EngineExit. No dice were recorded, so there is nothing
    // between the colon and the full stop.
    EXPECT_STREQ(records[records.Size() - 2]["text"].GetString(), "Attacking with 'Rifle': .");
    // Record 3 is the first attack, after the two opening records and the first order. The test
    // sets no odds in the attack, so the 1.0 does not come from a value given here.
    EXPECT_DOUBLE_EQ(records[3]["defenders"][0]["probabilityAtLeastOneLoss"].GetDouble(), 1.0);
}

TEST_F(GameLogTest, IntegerRollsWriteWholeNumbers)
{
    log.setup(events);
    RandomValuesRecord record;
    record.reset();
    record.addRandomValue("hit", 4.0f);
    log.logRandomValues(record);
    // The same record is logged again with only the flag and the value changed, so the flag
    // decides whether numbers are written whole or with decimals.
    record.floatingPoint = true;
    record.randomValues[0].value = 0.25f;
    log.logRandomValues(record);
    const rapidjson::Document records = finish();
    EXPECT_TRUE(records[2]["rangeMin"].IsInt());
    EXPECT_EQ(records[2]["rangeMax"].GetInt(), 6);
    EXPECT_EQ(records[2]["randomValues"][0]["value"].GetInt(), 4);
    EXPECT_FALSE(records[2].HasMember("rollingSideEntity"));
    EXPECT_DOUBLE_EQ(records[3]["randomValues"][0]["value"].GetDouble(), 0.25);
}

TEST_F(GameLogTest, TheLogGoesOnlyToAnHttpsEndpoint)
{
    // What passes is https followed by a host that is not empty and has no space in it. The https
    // rows that fail show this: nothing after the slashes, a path with no host, and a blank inside
    // the host.
    struct Case {
        const char* endpoint;
        bool accepted;
    } cases[] = {{"https://aar.example.org/api/", true}, {"http://aar.example.org/api/", false},
        {"file:///etc/passwd", false}, {"https://", false}, {"https:///x", false}, {"https://a b/", false},
        {"ftp://x/", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isAcceptableEndpoint(c.endpoint), c.accepted) << c.endpoint;

    FakeUploader uploader;
    log.setUploader(&uploader);
    core::launchParameters().aarEndpoint = "http://aar.example.org/api/";
    log.setup(events);
    vdl::test::LogCapture capture;
    EXPECT_TRUE(log.logEngineExit());
    EXPECT_TRUE(uploader.urls.empty());
    EXPECT_TRUE(capture.contains("must be an https:// address"));
}

TEST_F(GameLogTest, AFailedUploadIsRetriedTwiceThenTheProgramEnds)
{
    FakeUploader uploader;
    log.setUploader(&uploader);
    core::launchParameters().aarEndpoint = "https://aar.example.org/api/";
    core::launchParameters().challenge = "c 1";
    log.setup(events);
    EXPECT_FALSE(log.logEngineExit()) << "the upload has started";
    EXPECT_TRUE(log.isExiting());
    // While the upload is under way the player's commands are refused; they are taken again once
    // the last try has failed.
    EXPECT_FALSE(commands.acceptsUserCommands());
    ASSERT_EQ(uploader.urls.size(), 1u);
    EXPECT_EQ(uploader.urls[0], "https://aar.example.org/api/add?UserName=local&MultiplayerProduct=vandrel-napoleonic&ChallengeId=c%201");
    EXPECT_EQ(uploader.files[0], log.compressedPath());
    vdl::test::LogCapture capture;
    // Three rounds: the first try and two retries. Each answer is a failure, and the frames after
    // it let the wait before the next try run out. After the third no post follows and the exit
    // command runs once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(uploader.pending);
        auto completion = std::move(uploader.pending);
        // Emptied before the call, because a retry may post again and fill pending with a new
        // completion; clearing it afterwards could throw that away.
        uploader.pending = nullptr;
        completion(false, "HTTP 500");
        for (int frame = 0; frame < 120; ++frame)
            timer.tickFrameTimers();
    }
    EXPECT_EQ(uploader.urls.size(), 3u);
    EXPECT_TRUE(capture.contains("Failed to send GameLog, retries remaining: 0. Details: \"HTTP 500\""));
    EXPECT_TRUE(capture.contains("Couldn't send GameLog."));
    EXPECT_TRUE(commands.acceptsUserCommands());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(vdl::utils::fileExists(log.compressedPath())) << "the compressed log is never deleted";
    EXPECT_TRUE(log.logEngineExit());
}

// The address names a folder whether or not it ends with "/" (the test above gives one): the
// upload path is joined with one.
TEST_F(GameLogTest, TheUploadPathIsJoinedWithOneSlash)
{
    FakeUploader uploader;
    log.setUploader(&uploader);
    core::launchParameters().aarEndpoint = "https://aar.example.org/api";
    log.setup(events);
    EXPECT_FALSE(log.logEngineExit());
    ASSERT_EQ(uploader.urls.size(), 1u);
    EXPECT_EQ(uploader.urls[0], "https://aar.example.org/api/add?UserName=local&MultiplayerProduct=vandrel-napoleonic");
}

TEST_F(GameLogTest, OrderObjectsAreRecordedByKind)
{
    addTurnCounter();
    log.setup(events);
    const auto move = std::make_shared<orders::MoveOrder>(4, 12);
    // Serves the compiler only: the line stops building if GameLog can no longer be used as a
    // BattleLogSink.
    const gamerules::BattleLogSink& sink = log;
    (void)sink;
    log.logOrder(*move, 1, false);
    const rapidjson::Document records = finish();
    ASSERT_EQ(records.Size(), 4u);
    EXPECT_STREQ(records[2]["orderType"].GetString(), "Move");
    EXPECT_EQ(records[2]["orderSide"].GetUint(), 1u);
    EXPECT_EQ(records[2]["entityID"].GetUint(), 4u);
    EXPECT_FALSE(records[2].HasMember("x")) << "no world loaded: no hex position";
}

TEST(AttackSequenceSummaryTest, DescribesTheDicePerWeapon)
{
    vdl::test::LogCapture capture;
    AttackSequenceSummary summary;
    summary.start(7, 1, 8, ax::Vec3());
    RangedAttackRecord attack;
    attack.attacker = 7;
    attack.defender = 8;
    attack.weapon = "mg";
    attack.weaponDisplayName = "Machine gun";
    summary.addAttack(attack);
    summary.addAttack(attack);
    EXPECT_TRUE(capture.contains("AttackSequenceSummary: Already had an attack with weapon mg"));
    attack.defender = 9;
    summary.addAttack(attack);
    attack.attacker = 3;
    summary.addAttack(attack);
    EXPECT_TRUE(capture.contains("AttackSequenceSummary: Got attack by entity 3, expected 7"));

    // Builds one throw of dice: values lists the outcome and number of each die, while the
    // threshold defaults to 4 and the numbers to whole ones.
    const auto roll = [&](RandomValuePurpose purpose, std::vector<std::pair<const char*, float>> values,
                          float threshold = 4.0f, bool floating = false) {
        RandomValuesRecord record;
        record.purpose = purpose;
        record.threshold = threshold;
        record.floatingPoint = floating;
        for (const auto& [outcome, value] : values)
            record.addRandomValue(outcome, value);
        summary.addRandomValues(record);
    };
    // The 5 and the 6 give the 2 hits of the text, and the 1 in that throw goes unmentioned. The
    // next throw has no hit at all, so it reads as a miss with the number needed and both rolls.
    roll(RandomValuePurpose::RollToHit, {{"hit", 5}, {"miss", 1}, {"hit", 6}});
    roll(RandomValuePurpose::RollToHit, {{"miss", 1}, {"miss", 3}});
    roll(RandomValuePurpose::PenetratingHitConsequences, {{"destroy", 6}});
    // One die gives 1 loss and two dice give 2 losses: each throw has its own part in the text,
    // with singular and plural kept apart.
    roll(RandomValuePurpose::PenetratingHitConsequences, {{"destroy", 6}, {"destroy", 5}});
    // The text prints floating-point rolls with six decimals, where whole ones such as 1 and 3
    // have none.
    roll(RandomValuePurpose::RollToSave, {{"save", 0.25f}}, 0.5f, true);
    // This throw without a die and the ammunition roll after it add nothing to the text.
    roll(RandomValuePurpose::BlastEffect, {});
    roll(RandomValuePurpose::AmmoRecovery, {{"x", 1}});
    EXPECT_EQ(summary.text(), "Attacking with 'Machine gun': 2 hits; missed as needed 4 or more but rolled 1, 3; "
                              "penetrating hits cause 1 loss; penetrating hits cause 2 losses; all saved as saved on "
                              "0.500000 or more and rolled 0.250000.");
}

} // namespace
} // namespace replay
