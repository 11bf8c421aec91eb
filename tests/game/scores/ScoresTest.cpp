/*
 * Follows a result from a finished battle to the player's saved scores. Reports are computed from
 * sides, a turn counter and control points placed straight in an entity store, then turned into a
 * score for the local side, which a collection merges by scenario, side and kind of game and
 * writes to disk as it is added. Other tests reopen that folder to check reading back, damaged
 * files, failed writes and the import of the older encrypted format. Achievements are checked
 * against the collection that the fixture names as current, so it has to be set before hard
 * completions can count.
 */
#include "scores/AchievementManager.h"
#include "scores/BattleReport.h"
#include "scores/BattleScore.h"
#include "scores/LegacyScores.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"

#include "LocalScoresFixture.h"

#include "components/AllegianceComponent.h"
#include "components/BlueprintManager.h"
#include "components/ControlPointComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerRoster.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NestedJson.h"
#include "support/TempFolder.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace scores {
namespace {

// The difficulty defaults to 1, so tests that count games at level 2 have to pass it themselves.
// The score is returned owned because a collection takes it over.
std::unique_ptr<ScenarioScore> makeScore(std::string path, uint32_t side, int32_t score, int32_t max, int32_t medals,
    bool ai, int32_t difficulty = 1)
{
    auto result = std::make_unique<ScenarioScore>();
    result->scenarioPath = std::move(path);
    result->side = side;
    result->score = score;
    result->maxScore = max;
    result->medalCount = medals;
    result->aiGame = ai;
    result->greatestDifficulty = difficulty;
    return result;
}

TEST(MedalCountTest, RoundsTheShareOfThreeAndNeverDividesByZero)
{
    // The expected count is three times the share, rounded and kept within 0 to 3: 15 of 30 gives
    // 1.5 and so 2, 45 of 60 gives 2.25 and so 2, and 50 of 10 would give 15 but stops at 3. The
    // row with 0.4 of 0.4 expects nothing although its share is whole.
    struct Case {
        float score, max;
        int32_t medals;
    } cases[] = {{15, 30, 2}, {45, 60, 2}, {30, 30, 3}, {0, 30, 0}, {10, 0, 0}, {0, 0, 0}, {0.4f, 0.4f, 0},
        {-20, 10, 0}, {50, 10, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(medalCountFor(c.score, c.max), c.medals) << c.score << " of " << c.max;
}

TEST(ScenarioScoreCollectionTest, MergesPerSideAndKind)
{
    vdl::test::LogCapture log;
    ScenarioScoreCollection collection;
    collection.add(makeScore("a", 3, 40, 100, 1, true, 0));
    // Same side and kind as the first, so the two merge field by field: the score of 40 outlasts
    // the newer 30, while medals and difficulty rise to 2.
    collection.add(makeScore("a", 3, 30, 120, 2, true, 2));
    collection.add(makeScore("a", 3, 5, 10, 0, false));
    const ScenarioScore* ai = collection.find(3, true);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->score, 40);
    EXPECT_EQ(ai->maxScore, 120) << "the newer maximum";
    EXPECT_EQ(ai->medalCount, 2);
    EXPECT_EQ(ai->greatestDifficulty, 2);
    ASSERT_NE(collection.find(3, false), nullptr);
    EXPECT_EQ(collection.find(3, false)->score, 5) << "hot-seat results stay apart";
    // Checked before the mismatched merge below, which is meant to log.
    EXPECT_EQ(log.warnings(), 0);
    // Path, side and kind all differ at once. Each has its own line in the log, so the first
    // mismatch must not cut the other checks short.
    ScenarioScore::merge(*makeScore("a", 1, 0, 0, 0, true), *makeScore("b", 2, 0, 0, 0, false));
    EXPECT_TRUE(log.contains("ScenarioScore merge: paths do not match."));
    EXPECT_TRUE(log.contains("ScenarioScore merge: sides do not match."));
    EXPECT_TRUE(log.contains("ScenarioScore merge: aiGames do not match."));
}

// The scores' folder, made before the collaborators that are given its path.
struct LocalScoresFolder {
    vdl::test::TempFolder folder;
};

// The collaborators a local player's scores need, with an empty mod, over a private folder.
class LocalScoresTest : public ::testing::Test, protected LocalScoresFolder, protected vdl::test::LocalScoresCollaborators {
protected:
    // Bases are built in the order the class lists them, so the folder already exists when its
    // path is read here. Listing the collaborators first would read it before it was made.
    LocalScoresTest()
        : vdl::test::LocalScoresCollaborators(folder.path())
    {
    }
    std::string fileText(const std::string& name) const { return vdl::utils::readTextFile(folder.file(name)); }
};

TEST_F(LocalScoresTest, SavedScoresReadBack)
{
    {
        // The inner scope ends this collection before the next one opens the folder, so what is
        // found afterwards can only come from the file.
        LocalPlayerCollection scores(context());
        scores.addScore(makeScore("data/x/state.json", 12, 40, 100, 1, true, 2));
        scores.addScore(makeScore("data/x/state.json", 3, 7, 9, 2, false));
    }
    // JSON object keys are strings, so the side number is written in quotes.
    EXPECT_NE(fileText("local-scores.json").find("\"12\": {"), std::string::npos) << fileText("local-scores.json");
    LocalPlayerCollection again(context());
    const ScenarioScoreCollection* scenario = again.find("data/x/state.json");
    ASSERT_NE(scenario, nullptr);
    ASSERT_NE(scenario->find(12, true), nullptr);
    EXPECT_EQ(scenario->find(12, true)->score, 40);
    EXPECT_EQ(scenario->find(12, true)->greatestDifficulty, 2);
    ASSERT_NE(scenario->find(3, false), nullptr);
    EXPECT_EQ(scenario->find(3, false)->medalCount, 2);
    // Only the first score is at level 2; the hot-seat one was made with the default of 1 and is
    // not an AI game. The zero for level 3 shows that a game does not count for levels above its
    // own.
    EXPECT_EQ(again.countAIGamesAtDifficulty(2), 1);
    EXPECT_EQ(again.countAIGamesAtDifficulty(3), 0);
}

TEST_F(LocalScoresTest, AnUnreadableFileIsKeptAsideNotOverwritten)
{
    const std::string broken = "{\"collection\": {\"a\": {\"ai\": {\"1\": {\"score\": 4";
    // Three ways to be unreadable: text that breaks off, valid JSON whose side key is not a
    // number, and valid JSON with an array where the object belongs.
    for (const std::string& text : {broken, std::string("{\"collection\": {\"a\": {\"ai\": {\"x\": {}}}}}"),
             std::string("[1, 2]")}) {
        // The temporary stream closes at the end of the statement, so the collection sees the
        // complete text. Opening it also empties the file that the previous round's addScore
        // wrote.
        std::ofstream(folder.file("local-scores.json")) << text;
        vdl::test::LogCapture log;
        LocalPlayerCollection scores(context());
        EXPECT_EQ(scores.find("a"), nullptr);
        EXPECT_TRUE(log.contains("kept the unreadable scores file")) << text;
        EXPECT_FALSE(vdl::utils::fileExists(folder.file("local-scores.json")));
        // Adding a score writes a fresh file under the usual name, which is why the unreadable one
        // has to be moved away first.
        scores.addScore(makeScore("b", 1, 1, 1, 3, true));
        EXPECT_NE(fileText("local-scores.json").find("\"b\""), std::string::npos);
    }
    EXPECT_EQ(fileText("local-scores.json.unreadable"), broken) << "the first unreadable file is kept as it was";
    // Later files get a numbered name, so three rounds leave the plain name, -1 and -2, and none
    // overwrites another.
    EXPECT_TRUE(vdl::utils::fileExists(folder.file("local-scores.json.unreadable-1")));
    EXPECT_TRUE(vdl::utils::fileExists(folder.file("local-scores.json.unreadable-2")));
}

// A file nested too deep to read is set aside like any unreadable one, and a syntax error is
// named by its reason and place.
TEST_F(LocalScoresTest, AnUnreadableFileIsReportedByReasonAndPlace)
{
    const std::string deep = "{\"collection\": " + vdl::test::hostileJson() + "}";
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {deep, "Nested deeper than 512 levels   line 1, col 528"},
        {"{\"collection\": {\n  \"a\": 1", "Missing a comma or '}' after an object member.   line 2, col 8"},
    };
    for (const auto& c : cases) {
        // Binary mode keeps the line break as one byte, so the text on disk and the reported place
        // match the literal.
        std::ofstream(folder.file("local-scores.json"), std::ios::binary) << c.text;
        vdl::test::LogCapture log;
        LocalPlayerCollection scores(context());
        EXPECT_TRUE(log.contains("LocalPlayer: Error parsing '" + folder.file("local-scores.json") + "': " + c.reason))
            << (log.lines().empty() ? std::string() : log.lines().front());
        EXPECT_TRUE(log.contains("kept the unreadable scores file")) << c.reason;
        EXPECT_FALSE(vdl::utils::fileExists(folder.file("local-scores.json")));
    }
    // Two files were set aside in turn, and the plain name still belongs to the first.
    EXPECT_EQ(fileText("local-scores.json.unreadable"), deep);
}

TEST_F(LocalScoresTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    LocalPlayerCollection scores(context());
    // Puts a good file on disk first, so there is something that a failed write could damage.
    scores.addScore(makeScore("a", 1, 10, 20, 2, true));
    const std::string before = fileText("local-scores.json");
    vdl::test::LogCapture log;
    {
        // Writes fail while this object lives. The scope ends before the file is read and before
        // the save that has to succeed.
        vdl::test::FullDisk full;
        // The result reports the failed write, not a refused score: the score has joined the
        // collection and waits there for the next save.
        EXPECT_FALSE(scores.addScore(makeScore("b", 1, 10, 20, 2, true)));
        EXPECT_FALSE(scores.save());
    }
    EXPECT_TRUE(log.contains("could not write '" + folder.file("local-scores.json") + "' (File too large)"));
    EXPECT_EQ(fileText("local-scores.json"), before);
    EXPECT_TRUE(scores.save()) << "the score kept in memory is saved once the disk takes it";
    // The text has to differ now, because the score for b reaches the disk only with this save.
    EXPECT_NE(fileText("local-scores.json"), before);
}

const char* const kKeyText = "an-example-key-text-for-testing!";

// Encrypts with the same routine pair that the import reverses. Binary mode matters because cipher
// bytes can have the value of a line break.
void writeLegacyFile(const std::string& path, const std::string& xml, const std::string& keyText = kKeyText)
{
    const std::vector<uint8_t> cipher = encryptLegacyScores(xml, legacyKeyBytes(keyText));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher.data()), cipher.size());
}

// The first result is complete, the second lacks side, maximum and difficulty right after one that
// has them, and the third has a path without the pack and scenario form. The alias has blanks
// around it.
const char* const kLegacyXml = R"(<?xml version="1.0"?>
<player><alias> Ney </alias><avalue n="kills" v="4"/>
<score><scenariopath>pack1/scenario12</scenariopath><sidecode>B</sidecode><points>30</points>
  <maxpoints>60</maxpoints><greatestdifficulty>5</greatestdifficulty></score>
<score><scenariopath>pack1/scenario13</scenariopath><points>10</points></score>
<score><scenariopath>loose</scenariopath><sidecode>F</sidecode><points>5</points><maxpoints>10</maxpoints>
  <greatestdifficulty>2</greatestdifficulty></score>
</player>)";

TEST(LegacyScoresTest, ParsesEveryResultWithoutCarryingFieldsOver)
{
    const LegacyScoresFile file = parseLegacyScores(kLegacyXml);
    // The blanks around the alias are trimmed.
    EXPECT_EQ(file.alias, "Ney");
    EXPECT_EQ(file.achievementValues.at("kills"), 4);
    ASSERT_EQ(file.scores.size(), 3u);
    EXPECT_EQ(file.scores[0].sideCode, "B");
    // 30 of 60 is half of three medals, 1.5, which rounds to 2.
    EXPECT_EQ(file.scores[0].medalCount, 2);
    EXPECT_EQ(file.scores[1].sideCode, "") << "a result without a side code does not inherit the previous one";
    EXPECT_EQ(file.scores[1].maxScore, 0);
    EXPECT_EQ(file.scores[1].greatestDifficulty, 0);
    EXPECT_EQ(file.scores[1].medalCount, 0) << "no maximum, no medals";
    // The scenario's number becomes a folder of its own under the pack. A path that does not have
    // that form comes back unchanged, as the next check shows.
    EXPECT_EQ(mapLegacyScenarioPath("pack1/scenario12"), "data/scenarios/pack1/12/state.json");
    EXPECT_EQ(mapLegacyScenarioPath("loose"), "loose");
}

TEST(LegacyScoresTest, ElementsNestedAMillionDeepAreWalkedWithoutExhaustingTheStack)
{
    // The same results with a million nested elements before them: read as without.
    std::string xml = kLegacyXml;
    // The nested elements go in front of the first result, so the parser has to get through them
    // and back out before it reaches any score.
    const std::size_t at = xml.find("<score>");
    const int levels = 1000000;
    std::string deep;
    // Each level needs three characters to open and four to close, so seven per level reserves the
    // whole seven million at once.
    deep.reserve(static_cast<std::size_t>(levels) * 7);
    for (int i = 0; i < levels; ++i)
        deep += "<x>";
    for (int i = 0; i < levels; ++i)
        deep += "</x>";
    xml.insert(at, deep);
    // Flattens a parsed file to one line, so two parses can be compared in full, fields left at
    // their defaults included.
    const auto described = [](const LegacyScoresFile& file) {
        std::string text = file.alias;
        for (const auto& [name, value] : file.achievementValues)
            text += " " + name + "=" + std::to_string(value);
        for (const ImportedScenarioScore& s : file.scores)
            text += " [" + s.scenarioPath + " " + s.sideCode + " " + std::to_string(s.score) + "/" +
                std::to_string(s.maxScore) + " " + std::to_string(s.medalCount) + " " + std::to_string(s.greatestDifficulty) + "]";
        return text;
    };
    const std::string plain = described(parseLegacyScores(kLegacyXml));
    // The plain result is pinned to a literal first; otherwise two parses that were wrong in the
    // same way would still agree. The second entry has two blanks in a row because its side code
    // is empty.
    EXPECT_EQ(plain, "Ney kills=4 [pack1/scenario12 B 30/60 2 5] [pack1/scenario13  10/0 0 0] [loose F 5/10 2 2]");
    EXPECT_EQ(described(parseLegacyScores(xml)), plain);
}

TEST(LegacyScoresTest, DecryptionNeedsTheRightKeyAndPadding)
{
    const std::vector<uint8_t> key = legacyKeyBytes(kKeyText);
    // Fatal on failure, since the next line reads the second byte.
    ASSERT_EQ(key.size(), 8u);
    // The key is not the text itself: its second byte is the text's second character plus one, so
    // 'n' becomes 'o'.
    EXPECT_EQ(key[1], static_cast<uint8_t>('n' + 1));
    std::string plain;
    ASSERT_TRUE(decryptLegacyScores(encryptLegacyScores("hello", key), key, plain));
    EXPECT_EQ(plain, "hello");
    // A wrong key has to be reported as a failure, not returned as garbled text.
    EXPECT_FALSE(decryptLegacyScores(encryptLegacyScores("hello", key), legacyKeyBytes("another-key-text"), plain));
    EXPECT_FALSE(decryptLegacyScores({1, 2, 3}, key, plain));
    // Five characters are too few for a key of eight bytes, and the answer is an empty key, not a
    // padded one.
    EXPECT_TRUE(legacyKeyBytes("short").empty());
}

TEST_F(LocalScoresTest, ImportsTheOlderFileOnceWithTheConfiguredKey)
{
    writeLegacyFile(folder.file("local-scores.xml"), kLegacyXml);
    {
        // Without a key nothing is imported and no new scores file is created. That second part
        // matters, because the collection opened next with the key has to find the folder as it
        // was.
        vdl::test::LogCapture log;
        LocalPlayerCollection scores(context());
        EXPECT_TRUE(log.contains("is not imported")) << "no key set: skipped with a clear line";
        EXPECT_FALSE(vdl::utils::fileExists(folder.file("local-scores.json")));
    }
    LocalPlayerCollection scores(context(kKeyText));
    // The scores are stored under the mapped path, not under the one written in the older file.
    const ScenarioScoreCollection* first = scores.find("data/scenarios/pack1/12/state.json");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->find(0, true), nullptr) << "no readable scenario: side 0";
    EXPECT_EQ(first->find(0, true)->greatestDifficulty, 1) << "an older difficulty of 5 becomes Standard";
    ASSERT_NE(scores.find("loose"), nullptr);
    // A difficulty of 2 is carried over as it is, in contrast to the 5 above.
    EXPECT_EQ(scores.find("loose")->find(0, true)->greatestDifficulty, 2);
    EXPECT_TRUE(vdl::utils::fileExists(folder.file("local-scores.xml"))) << "the older file stays";
}

TEST_F(LocalScoresTest, AchievementsFollowTheThresholds)
{
    // An award's name is the steamName followed by the threshold, so the two thresholds for
    // hussars give HUSSARS_10 and HUSSARS_50.
    rapidjson::Document document;
    document.Parse(R"({"aiUnitsDestroyed": [{"blueprint": "hussars", "steamName": "HUSSARS_", "thresholds": [10, 50]}],
        "aiDestroyedNoLoss": {"thresholds": [2], "steamName": "CLEAN_"},
        "completedScenariosHard": {"thresholds": [1, 2], "steamName": "HARD_"}})");
    const staticmodel::AchievementDefinitions defined(document);
    // A manager separate from the fixture's own, which context() still hands to the collection, so
    // the awards seen here come only from the calls made below.
    AchievementManager manager(defined, *this);
    vdl::test::LogCapture log;
    manager.checkUnitsDestroyed("hussars", 10);
    // 50 reaches both thresholds. The lower one was awarded by the call before, so it is only
    // logged again and the set grows by one.
    manager.checkUnitsDestroyed("hussars", 50);
    EXPECT_EQ(manager.awarded(), (std::set<std::string>{"HUSSARS_10", "HUSSARS_50"}));
    EXPECT_TRUE(log.contains("Achievement 'HUSSARS_10' had already been achieved."));
    manager.checkHardCompletions();
    EXPECT_EQ(manager.awarded().size(), 2u) << "no local player yet";
    LocalPlayerCollection scores(context());
    // The manager asks the fixture for the current collection, so the hard check starts to count
    // once this is set.
    currentCollection = &scores;
    // One win at level 2 and one at level 1. Only the first counts as hard, which is enough for
    // the threshold of 1 but not for 2.
    scores.addScore(makeScore("a", 1, 1, 1, 1, true, 2));
    scores.addScore(makeScore("b", 1, 1, 1, 1, true, 1));
    manager.checkHardCompletions();
    EXPECT_EQ(manager.awarded().count("HARD_1"), 1u);
    EXPECT_EQ(manager.awarded().count("HARD_2"), 0u);
}

// A roster whose local player is given.
class LocalRoster final : public core::PlayerRoster {
public:
    // Tests assign it directly, and it may name a side that is not in the battle.
    uint32_t local = kNoPlayer;
    uint32_t getLocalPlayer() const override { return local; }
};

// A battle built straight in the entity store.
class BattleReportTest : public ::testing::Test {
protected:
    // Both kinds of side get the level Hard, so whether a report shows it has to depend on the
    // roster and not on this component.
    void addSide(uint32_t id, int32_t initialVP, int32_t lossVP, float manualScore = 0.0f)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(entities.createEntityWithId(id, 0));
        auto side = std::make_unique<components::SideComponent>();
        side->initialUnitVictoryPoints = initialVP;
        side->lossesVictoryPoints = lossVP;
        side->score = manualScore;
        side->aiDifficulty = components::AIDifficulty::Hard;
        entities.addComponent(std::move(side), id);
    }
    // The counter is entity 50 by convention here, so sides and control points need other numbers.
    void addTurnCounter(uint32_t winner)
    {
        ASSERT_TRUE(entities.createEntityWithId(50, 0));
        auto counter = std::make_unique<components::TurnCounterComponent>();
        counter->winner = winner;
        counter->stage = components::TurnCounterStage::Over;
        entities.addComponent(std::move(counter), 50);
    }
    // A control point is made up of three components: its holder, its worth and the one that marks
    // it as a control point.
    void addControlPoint(uint32_t id, uint32_t side, float value)
    {
        ASSERT_TRUE(entities.createEntityWithId(id, 0));
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities.addComponent(std::move(allegiance), id);
        auto points = std::make_unique<components::VictoryPointsComponent>();
        points->value = value;
        entities.addComponent(std::move(points), id);
        entities.addComponent(std::make_unique<components::ControlPointComponent>(), id);
    }
    state::EntityManager entities;
    LocalRoster players;
};

TEST_F(BattleReportTest, StandardScoringCountsTheOpponentsLossesAndHeldPoints)
{
    addSide(1, 50, 10);
    addSide(2, 50, 20);
    addTurnCounter(2);
    addControlPoint(60, 1, 5.5f);
    // 5 plus 2.75 is 7.75 and truncates to 7. Adding both values first would give 8.25 and so 8,
    // which is how the test tells the two ways apart.
    addControlPoint(61, 1, 2.75f);
    // The entry for 2 makes the second side the computer's. Side 1 is left out and counts as a
    // person.
    players.setPlayers({{2, 2}}, {}, "");
    players.local = 1;
    const BattleReport report(entities, players, "data/x", ScoringType::Standard);
    ASSERT_EQ(report.count(), 2);
    EXPECT_EQ(report.sideReport(0)->controlPointVictoryPoints(), 7) << "truncated after each addition: 5, then 7";
    EXPECT_FLOAT_EQ(report.sideReport(0)->score(), 67.0f) << "50 - 10 + 20 lost by the other side + 7";
    // The same sum seen from the other side: 50 less its own losses of 20, plus the 10 that side 1
    // lost, with no control points.
    EXPECT_FLOAT_EQ(report.sideReport(1)->score(), 40.0f);
    EXPECT_EQ(report.localOutcome(), GameOutcome::Defeat);
    EXPECT_TRUE(report.isAIGame());
    EXPECT_EQ(report.aiDifficulty(), 2);
    const auto score = report.localScenarioScore();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->score, 67);
    // The maximum is what both sides scored together, 67 and 40. Three medals times 67 of 107 is
    // about 1.88, so the player gets 2.
    EXPECT_EQ(score->maxScore, 107);
    EXPECT_EQ(score->medalCount, 2);
    std::ostringstream text;
    text << report;
    EXPECT_NE(text.str().find("Scoring type=Standard, AI=1, localUserOutcome=Defeat, totalScore=107, difficulty=Hard, "
                              "localUserIndex=0\n Side index 0:\n  initialUnitCount=0"),
        std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find(" Side index 1:\n  difficulty=Hard\n  initialUnitCount=0"), std::string::npos)
        << "the computer's side names its level, the person's does not\n" << text.str();
    EXPECT_EQ(report.computerLevel(0), -1);
    EXPECT_EQ(report.computerLevel(1), 2);
}

TEST_F(BattleReportTest, AnyManualScoreMakesTheWholeReportManualAndZeroTotalsGiveNoMedals)
{
    addSide(1, 50, 0, 0.0f);
    // A single manual score other than zero is enough, even a negative one on the opponent's side,
    // and it overrides the scoring type asked for.
    addSide(2, 50, 0, -3.0f);
    addTurnCounter(0xFFFFFFFFu);
    players.local = 1;
    const BattleReport report(entities, players, "data/x", ScoringType::VP);
    EXPECT_EQ(report.scoringType(), ScoringType::Manual);
    EXPECT_EQ(report.localOutcome(), GameOutcome::Draw);
    // Only the manual scores are added up, 0 and -3; the initial 50 points of each side no longer
    // count.
    EXPECT_FLOAT_EQ(report.totalScore(), -3.0f);
    // No side has this number, so a new report has no local side to make a score for and returns
    // null.
    players.local = 7;
    EXPECT_EQ(BattleReport(entities, players, "data/x", ScoringType::VP).localScenarioScore(), nullptr);
}

TEST_F(BattleReportTest, OnlyASideOfTheBattleWins)
{
    addSide(1, 50, 0);
    addSide(2, 50, 0);
    addTurnCounter(0xFFFFFFFFu);
    players.local = 1;
    // Besides the two sides, the winners tried are a number without an entity and 50, which exists
    // but is the turn counter and not a side. The last row names a real side while the battle is
    // still being played, so the stage has to be checked as well.
    struct Case {
        uint32_t winner;
        components::TurnCounterStage stage;
        GameOutcome local;
    } const cases[] = {
        {1, components::TurnCounterStage::Over, GameOutcome::Victory},
        {2, components::TurnCounterStage::Over, GameOutcome::Defeat},
        {0xFFFFFFFFu, components::TurnCounterStage::Over, GameOutcome::Draw},
        {99, components::TurnCounterStage::Over, GameOutcome::Draw},
        {50, components::TurnCounterStage::Over, GameOutcome::Draw},
        {1, components::TurnCounterStage::Playing, GameOutcome::Draw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        // The counter is edited in place, and a new report is built each round to pick up the
        // change.
        auto* counter = entities.getComponent<components::TurnCounterComponent>(50);
        counter->winner = c.winner;
        counter->stage = c.stage;
        EXPECT_EQ(BattleReport(entities, players, "data/x", ScoringType::Standard).localOutcome(), c.local);
    }
}

TEST_F(BattleReportTest, AllZeroScoresGiveZeroMedalsWithoutDividing)
{
    addSide(1, 0, 0);
    addSide(2, 0, 0);
    addTurnCounter(1);
    players.local = 1;
    // A total of zero still gives a score object. Only a local user without a side gets null, so
    // callers must not take null to mean an empty result.
    const auto score = BattleReport(entities, players, "data/x", ScoringType::Standard).localScenarioScore();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->maxScore, 0);
    EXPECT_EQ(score->medalCount, 0);
}


// What a finished battle leaves to the local player, as the score screen and the headless program
// both record it: against the computer a victory only, between people every finished game; the
// hard completions are checked after every game against the computer, a defeat included.
class BattleScoreTest : public LocalScoresTest {
protected:
    // The other achievements have no thresholds, so HARD_1 is the only award that can appear and
    // its presence shows whether the hard check ran.
    BattleScoreTest()
    {
        rapidjson::Document document;
        document.Parse(R"({"aiUnitsDestroyed": [], "aiDestroyedNoLoss": {"thresholds": [], "steamName": "CLEAN_"},
            "completedScenariosHard": {"thresholds": [1], "steamName": "HARD_"}})");
        definitions = staticmodel::AchievementDefinitions(document);
    }
    // The two sides are alike and have no losses, so the cases differ only in winner, roster and
    // local user.
    void addSide(uint32_t id)
    {
        ASSERT_TRUE(battle.createEntityWithId(id, 0));
        auto side = std::make_unique<components::SideComponent>();
        side->initialUnitVictoryPoints = 10;
        side->aiDifficulty = components::AIDifficulty::Hard;
        battle.addComponent(std::move(side), id);
    }
    // Kept apart from the entity store and roster that the collaborators hold, which context()
    // passes to the collection.
    state::EntityManager battle;
    LocalRoster roster;
};

TEST_F(BattleScoreTest, KeepsTheScoresTheOutcomeAsksFor)
{
    struct Case {
        const char* name;
        bool againstComputer;
        uint32_t winner;
        uint32_t local;
        bool kept;
        bool hardChecked;
    };
    // In the last row the computer takes no part and the local user has no side. It is the one
    // case in which no score can be made at all, as opposed to one that is deliberately not kept.
    const Case cases[] = {
        {"a victory against the computer", true, 1, 1, true, true},
        {"a defeat against the computer", true, 2, 1, false, true},
        {"a draw against the computer", true, 0xFFFFFFFFu, 1, false, true},
        {"a defeat between people", false, 2, 1, true, false},
        {"a local user who played no side", false, 1, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds reuse entities 1, 2 and 50, which can be created again only once the store is
        // empty.
        battle.clear();
        addSide(1);
        addSide(2);
        ASSERT_TRUE(battle.createEntityWithId(50, 0));
        auto counter = std::make_unique<components::TurnCounterComponent>();
        counter->winner = c.winner;
        counter->stage = components::TurnCounterStage::Over;
        battle.addComponent(std::move(counter), 50);
        // Both branches spell out the map type because a conditional expression cannot take bare
        // braces.
        roster.setPlayers(c.againstComputer ? std::map<uint32_t, int32_t>{{2, 2}} : std::map<uint32_t, int32_t>{}, {}, "");
        roster.local = c.local;

        // Drops the file of the round before, or its data/x score would be read back and count as
        // kept. In the first round there is nothing to remove, which is not an error.
        std::filesystem::remove(folder.file(LocalPlayerCollection::kFileName));
        LocalPlayerCollection scores(context());
        // One hard win already meets the threshold, so HARD_1 depends only on whether the check
        // runs, even after a defeat that adds no score.
        scores.addScore(makeScore("data/earlier", 1, 1, 1, 1, true, 2)); // a hard win of before
        currentCollection = &scores;
        AchievementManager manager(definitions, *this);
        vdl::test::LogCapture log;
        const BattleReport report(battle, roster, "data/x", ScoringType::Standard);
        // The result is true for a kept score and also for the local user without a side, where
        // only the log line tells that nothing was recorded. It is false for a defeat or a draw
        // against the computer.
        EXPECT_EQ(recordBattleScore(report, &scores, manager), c.kept || c.local == 7);
        EXPECT_EQ(scores.find("data/x") != nullptr, c.kept);
        EXPECT_EQ(manager.awarded().count("HARD_1"), c.hardChecked ? 1u : 0u);
        EXPECT_EQ(log.contains("Could not create local user score."), c.local == 7);
        // The collection ends with this round, and the fixture would otherwise keep a dangling
        // pointer to it.
        currentCollection = nullptr;
    }
}

} // namespace
} // namespace scores
