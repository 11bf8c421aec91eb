// The army session over a whole game: armies of the next game for each side, carried-over forces of
// a campaign, and the proof that a battle between two built computer armies replays exactly.
#include "armies/ArmyHistory.h"
#include "armies/ArmySession.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/FixedArmies.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/CoreForceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "armies/Deployer.h"
#include "armies/EntityGroup.h"
#include "logic/PositionInfo.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "state/SaveFiles.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "utils/Files.h"

#include "ArmyGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// The nations that the side's holders of an allegiance name (the event log names a side's roll by them).
std::set<std::string> nationsNamedOn(core::Game& game, uint32_t side)
{
    std::set<std::string> codes;
    for (const uint32_t id : game.entities().holdersInIdOrder(components::ComponentType::Allegiance)) {
        const auto* allegiance = game.entities().getComponent<components::AllegianceComponent>(id);
        if (allegiance->side == side && allegiance->sideSpec != nullptr)
            codes.insert(allegiance->sideSpec->code);
    }
    return codes;
}


const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
const char* const kLigny = "data/data-packs/core/scenarios/standard/ligny/state.json";

TEST(ArmySession, NextChoicesGiveEachSideItsArmy)
{
    vdl::test::ArmyGame army;
    core::Game& game = *army.game;
    // The scenario gives side 1 Britain and side 2 France; army i goes to the i-th side, so the
    // second makes side 2 Prussian and the third finds no side.
    game.armySession().setNextArmySpecChoice({{"", "napoleonic/gb", 40}, {"", "napoleonic/pr", 40}, {"", "napoleonic/fr", 40}}, nullptr);
    vdl::test::LogCapture log;
    ASSERT_TRUE(army.start());
    EXPECT_TRUE(log.contains("ArmySession: No side for army 2: the scenario has 2 sides"));
    EXPECT_TRUE(log.contains("Deploying AI side army \"Temporary AI choice\" (\"napoleonic/gb\"), side 1"));
    EXPECT_TRUE(log.contains("Deploying AI side army \"Temporary AI choice\" (\"napoleonic/pr\"), side 2"));
    EXPECT_EQ(game.entities().getComponent<components::SideComponent>(2)->sideSpec->code, "pr");
    EXPECT_EQ(nationsNamedOn(game, 2), std::set<std::string>{"pr"}) << "what named the scenario's nation names the army's";
    EXPECT_GT(army.units(1).size(), 4u);
    EXPECT_GT(army.units(2).size(), 4u);
    EXPECT_TRUE(game.armySession().nextChoices().empty()) << "used once";
    EXPECT_TRUE(game.deployer().deployed());

    // The next game without choices keeps the scenario's own sides and deploys nothing.
    game.session().closeScenario();
    ASSERT_TRUE(army.start());
    EXPECT_EQ(game.entities().getComponent<components::SideComponent>(2)->sideSpec->code, "fr");
    EXPECT_EQ(nationsNamedOn(game, 2), std::set<std::string>{"fr"});
    EXPECT_TRUE(army.units(1).empty()) << "the crossroads has no units but the armies'";
    EXPECT_FALSE(game.deployer().deployed());
}

TEST(ArmySession, HumanArmyFilesWinOverSpecsAndMissingOnesAreSkipped)
{
    vdl::test::ArmyGame army;
    core::Game& game = *army.game;
    const armies::ArmySpec* gb = game.armySpecs().getSpec("napoleonic/gb");
    ASSERT_NE(gb, nullptr);
    const std::string folder = vdl::utils::getLibraryDirectory() + "armies/";
    vdl::utils::makeDirectory(vdl::utils::getLibraryDirectory());
    armies::ArmySpecChoice mine("Mine", *gb, 30, game.armySpecs().playerFolder());
    ASSERT_TRUE(mine.save());
    game.armySession().setNextArmySpecChoice({{"Mine", "napoleonic/fr", 40}, {"Lost", "", 0}}, nullptr);
    vdl::test::LogCapture log;
    ASSERT_TRUE(army.start());
    EXPECT_TRUE(log.contains("Deploying human player army \"Mine\" (\"napoleonic/gb\"), side 1"));
    EXPECT_TRUE(log.contains("ArmySession: Can't find human choice 'Lost', side 2"));
    EXPECT_EQ(army.units(1).size(), 7u) << "the default British army: Wellington, 1st Brigade, Militia";
    EXPECT_TRUE(army.units(2).empty());
    vdl::utils::removeFile(folder + "Mine.json");
}

// An army file changed to break the rules of its army list after the armies list let it be used is
// not deployed: the side is skipped with a warning, as a missing file is.
TEST(ArmySession, AHumanArmyThatBreaksItsArmyRulesIsNotDeployed)
{
    vdl::test::ArmyGame army;
    core::Game& game = *army.game;
    vdl::utils::makeDirectory(vdl::utils::getLibraryDirectory());
    vdl::utils::makeDirectory(vdl::utils::getLibraryDirectory() + "armies/");
    const std::string path = vdl::utils::getLibraryDirectory() + "armies/Hostile.json";
    std::ofstream(path) << R"({"spec": "napoleonic/gb", "maxPointsSize": 60, "state": [{"value": 1}, {"value": 1},
        {"value": 1}, {"value": 1}, {"value": 1}, {"value": 2}, {"value": 0}, {"value": 0}, {"value": 0}]})";
    game.armySession().setNextArmySpecChoice({{"Hostile", "", 0}, {"", "napoleonic/fr", 40}}, nullptr);
    vdl::test::LogCapture log;
    ASSERT_TRUE(army.start());
    EXPECT_TRUE(log.contains("ArmySession: Not deploying army 'Hostile', side 1: it takes both 'Guards Brigade' and "
                             "'Highland Brigade', which are alternatives"));
    EXPECT_TRUE(army.units(1).empty());
    EXPECT_FALSE(army.units(2).empty()) << "the other side's army is deployed";
    vdl::utils::removeFile(path);
}

TEST(ArmySession, CampaignStartsAndTheHistoryOfSurvivors)
{
    vdl::test::ArmyGame army;
    core::Game& game = *army.game;
    armies::ArmySession& session = game.armySession();
    // Carried units left from another campaign go when the campaign's first scenario starts.
    session.setCarryOverForces(armies::CarriedUnits{}, std::nullopt, "");
    ASSERT_TRUE(army.start(kQuatreBras));
    EXPECT_FALSE(session.coreInUse().has_value());
    EXPECT_EQ(army.units(1).size(), 13u) << "a core list alone is no carry-over: the scenario's own units";
    game.session().closeScenario();

    // The campaign's first scenario with Picton's Division as its core force.
    armies::CarriedUnits picton;
    armies::carriedUnitsFromFixedArmy(picton, *game.fixedArmies().get("Picton's Division"));
    ASSERT_EQ(picton.size(), 4u);
    session.setCarryOverForces(picton, armies::CarriedUnits{}, "");
    ASSERT_TRUE(army.start(kQuatreBras));
    ASSERT_EQ(army.units(1).size(), 13u + 4u);
    const armies::CarriedUnits survivors = armies::survivingCoreForce(game.entities(), 1);
    ASSERT_EQ(survivors.size(), 4u);
    EXPECT_STREQ(vdl::utils::StringPool::c_str(survivors[1].place), "picton-2");

    // The first scenario won with the rifles at 1 hit point: the history keeps that, under the save.
    armies::CarriedUnits afterBattle = survivors;
    afterBattle[3].hitPoints = 1;
    afterBattle.erase(afterBattle.begin());
    session.gameSaved("campaign-save", false);
    session.recordCoreForce(afterBattle, kQuatreBras);
    ASSERT_TRUE(state::campaignExists("campaign-save"));
    game.session().closeScenario();

    // The second scenario: the survivors of the first are the core list in use.
    ASSERT_TRUE(army.start(kLigny));
    ASSERT_TRUE(session.coreInUse().has_value());
    ASSERT_EQ(session.coreInUse()->size(), 3u);
    EXPECT_EQ((*session.coreInUse())[2].hitPoints, 1);
    EXPECT_FALSE(session.optionalInUse().has_value());
    game.session().closeScenario();

    // The campaign screen hands them over with the optional forces: Ligny starts with them, the
    // rifles back to 2 against the Hard French (who give nothing back).
    const armies::ArmyHistory history(state::campaignPath("campaign-save"), game.blueprints());
    ASSERT_NE(history.find(kQuatreBras), nullptr);
    session.setCarryOverForces(*history.find(kQuatreBras), armies::CarriedUnits{}, "campaign-save");
    const size_t before = [&] {
        vdl::test::ArmyGame plain;
        EXPECT_TRUE(plain.start(kLigny));
        return plain.units(1).size();
    }();
    ASSERT_TRUE(army.start(kLigny));
    EXPECT_EQ(army.units(1).size(), before + 3u);
    const armies::CarriedUnits arrived = armies::survivingCoreForce(game.entities(), 1);
    ASSERT_EQ(arrived.size(), 3u);
    for (size_t i = 0; i < arrived.size(); ++i) {
        EXPECT_EQ(arrived[i].blueprint, afterBattle[i].blueprint);
        EXPECT_EQ(arrived[i].place, afterBattle[i].place);
        EXPECT_EQ(arrived[i].hitPoints, afterBattle[i].hitPoints) << "Hard: no recovery";
    }
}

TEST(ArmySession, AutosavesWriteTheHistoryOnlyWhenItChanged)
{
    vdl::test::ArmyGame army;
    armies::ArmySession& session = army.game->armySession();
    session.setSaveName("named");
    session.recordCoreForce({}, kQuatreBras);
    ASSERT_TRUE(state::campaignExists("named"));
    vdl::utils::removeFile(state::campaignPath("named"));
    session.gameSaved("autosave.json", true);
    EXPECT_FALSE(state::campaignExists("autosave.json")) << "an autosave never writes the history by itself";
    session.autosaved();
    EXPECT_FALSE(state::campaignExists("autosave.json")) << "nothing changed since it was written";
    session.setSaveName("autosave.json");
    session.autosaved();
    EXPECT_TRUE(state::campaignExists("autosave.json"));
}

// The forces carried on that could not be written stay to be written: the next autosave tries
// again, and says why while the disk still takes nothing.
TEST(ArmySession, AHistoryThatCouldNotBeWrittenIsWrittenByTheNextAutosave)
{
    vdl::test::ArmyGame army;
    armies::ArmySession& session = army.game->armySession();
    session.setSaveName("named");
    {
        vdl::test::FullDisk full;
        vdl::test::LogCapture log;
        session.recordCoreForce({}, kQuatreBras);
        EXPECT_TRUE(log.contains("ArmySession: the forces carried on are not saved yet: File too large"));
        const vdl::utils::Written again = session.autosaved();
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(again.why, "File too large");
    }
    EXPECT_FALSE(state::campaignExists("named"));
    EXPECT_TRUE(session.autosaved().ok);
    EXPECT_TRUE(state::campaignExists("named")) << "written once the disk takes it";
}

// The crossroads starts with both armies placing their units; the army of the first choice (the
// player's, against the computer) places last, and the side that ends the placing moves first.
TEST(ArmyBattle, TheFirstArmyDeploysLastAndMovesFirst)
{
    vdl::test::ArmyGame army(5);
    core::Game& game = *army.game;
    game.armySession().setNextArmySpecChoice({{"", "napoleonic/gb", 60}, {"", "napoleonic/fr", 60}}, nullptr);
    ASSERT_TRUE(army.start());
    ASSERT_EQ(army.turnCounter()->stage, components::TurnCounterStage::Pregame);
    std::vector<uint32_t> placing = {army.turnCounter()->phasingSide};
    game.players().toggleAITest(2);
    for (int frame = 0; frame < 20000 && army.turnCounter()->stage == components::TurnCounterStage::Pregame; ++frame) {
        game.frame();
        if (army.turnCounter()->stage == components::TurnCounterStage::Pregame && army.turnCounter()->phasingSide != placing.back())
            placing.push_back(army.turnCounter()->phasingSide);
    }
    ASSERT_EQ(army.turnCounter()->stage, components::TurnCounterStage::Playing);
    EXPECT_EQ(placing, (std::vector<uint32_t>{2, 1})) << "the computer's army places first";
    EXPECT_EQ(army.turnCounter()->firstSide, 1u);
    EXPECT_EQ(army.turnCounter()->phasingSide, 1u) << "the first army has the first turn";
    EXPECT_EQ(army.turnCounter()->gameTurn, 1);
}

// Each army's objective names the other army by the edge it comes from, as the map shows them:
// north is up the map (larger y), and the side whose units stand further north has that home edge.
TEST(ArmyBattle, EachArmysObjectiveNamesTheOtherArmysEdge)
{
    vdl::test::ArmyGame army(5);
    core::Game& game = *army.game;
    game.armySession().setNextArmySpecChoice({{"", "napoleonic/gb", 60}, {"", "napoleonic/fr", 60}}, nullptr);
    ASSERT_TRUE(army.start());
    game.players().toggleAITest(2);
    for (int frame = 0; frame < 20000 && army.turnCounter()->stage == components::TurnCounterStage::Pregame; ++frame)
        game.frame();
    ASSERT_EQ(army.turnCounter()->stage, components::TurnCounterStage::Playing);
    std::map<uint32_t, float> meanY;
    for (const uint32_t side : {1u, 2u}) {
        float sum = 0.0f;
        int placed = 0;
        for (const uint32_t unit : army.units(side)) {
            if (game.positions().getHexIndex(unit) < 0)
                continue;
            sum += game.entities().getComponent<components::PositionComponent>(unit)->position.y;
            ++placed;
        }
        ASSERT_GT(placed, 0);
        meanY[side] = sum / static_cast<float>(placed);
    }
    const uint32_t south = meanY[1] < meanY[2] ? 1u : 2u;
    for (const uint32_t id : game.entities().holdersInIdOrder(components::ComponentType::Objective)) {
        const uint32_t side = game.entities().getComponent<components::AllegianceComponent>(id)->side;
        const std::string& text = game.entities().getComponent<components::ObjectiveComponent>(id)->text;
        SCOPED_TRACE("side " + std::to_string(side) + ": " + text);
        EXPECT_EQ(text.rfind(side == south ? "Break the northern army" : "Break the southern army", 0), 0u);
        const auto edge = game.entities().getComponent<components::SideComponent>(side)->homeEdge;
        if (edge != components::HomeEdge::Unset)
            EXPECT_EQ(edge, side == south ? components::HomeEdge::South : components::HomeEdge::North);
    }
}

// A nation keeps its colour (its alliance's, as the scenario gives it) on whichever side its army
// fights; a nation the scenario does not name takes the colour left; two armies of one nation
// keep the sides' own colours, so that the sides can still be told apart.
TEST(ArmySession, ANationKeepsItsColourOnWhicheverSideItFights)
{
    struct Case {
        const char* first;
        const char* second;
        const char* firstAlliance;
        const char* secondAlliance;
    };
    const Case cases[] = {
        {"napoleonic/fr", "napoleonic/gb", "Empire", "Coalition"},
        {"napoleonic/gb", "napoleonic/fr", "Coalition", "Empire"},
        {"napoleonic/pr", "napoleonic/fr", "Coalition", "Empire"},
        {"napoleonic/fr", "napoleonic/pr", "Empire", "Coalition"},
        {"napoleonic/fr", "napoleonic/fr", "Coalition", "Empire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " against " + c.second);
        vdl::test::ArmyGame army;
        core::Game& game = *army.game;
        game.armySession().setNextArmySpecChoice({{"", c.first, 60}, {"", c.second, 60}}, nullptr);
        ASSERT_TRUE(army.start());
        EXPECT_EQ(game.entities().getComponent<components::SideComponent>(1)->alliance, c.firstAlliance);
        EXPECT_EQ(game.entities().getComponent<components::SideComponent>(2)->alliance, c.secondAlliance);
    }
    // The scenarios' France is blue; so is the army builder's.
    vdl::test::ArmyGame plain;
    ASSERT_TRUE(plain.start(kQuatreBras));
    const std::string scenarioFrance = plain.game->entities().getComponent<components::SideComponent>(2)->alliance;
    vdl::test::ArmyGame built;
    built.game->armySession().setNextArmySpecChoice({{"", "napoleonic/fr", 60}, {"", "napoleonic/gb", 60}}, nullptr);
    ASSERT_TRUE(built.start());
    const std::string builtFrance = built.game->entities().getComponent<components::SideComponent>(1)->alliance;
    EXPECT_EQ(built.game->mod().getAllianceColour(builtFrance), plain.game->mod().getAllianceColour(scenarioFrance));
}

// The person's army is whole from purchase to map: every unit bought is spawned, and every one the
// deployer held back (in reserve, or arriving from off a map that keeps no units off it) is on the
// map once its side's third turn has begun, whichever units the die held back.
TEST(ArmyBattle, EveryUnitBoughtReachesTheMap)
{
    struct Purchase {
        const char* what;
        std::vector<const char*> parts; // besides Ney and the 1st Division, which every army has
    };
    const Purchase purchases[] = {
        {"voltigeurs, cuirassiers, foot batteries", {"Voltigeurs", "Cuirassiers", "Foot Batteries"}},
        {"voltigeurs, old guard, foot batteries", {"Voltigeurs", "Old Guard", "Foot Batteries"}},
        {"grenadiers, cuirassiers, horse battery", {"Grenadiers", "Cuirassiers", "Horse Battery"}},
        {"voltigeurs, horse battery", {"Voltigeurs", "Horse Battery"}},
    };
    size_t cameLater = 0;
    for (const Purchase& purchase : purchases) {
        for (const uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(purchase.what) + ", seed " + std::to_string(seed));
            vdl::test::ArmyGame army(seed);
            core::Game& game = *army.game;
            const armies::ArmySpec& france = *game.armySpecs().getSpec("napoleonic/fr");
            armies::ArmySpecChoice choice("Bought", france, 100, game.armySpecs().playerFolder());
            for (const char* part : purchase.parts)
                for (int32_t i = 0; i < france.groupCount(); ++i)
                    if (france.groupAt(i)->name == part)
                        ASSERT_TRUE(choice.toggle(i)) << part;
            vdl::utils::makeDirectory(vdl::utils::getLibraryDirectory());
            ASSERT_TRUE(choice.save());
            size_t bought = 0;
            for (int32_t i = 0; i < france.groupCount(); ++i)
                if (choice.stateAt(i) != 0)
                    bought += static_cast<size_t>(france.groupAt(i)->entityGroup->unitCount());
            game.armySession().setNextArmySpecChoice({{"Bought", "", 100}, {"", "napoleonic/gb", 100}}, nullptr);
            ASSERT_TRUE(army.start());
            const std::vector<uint32_t> units = army.units(1);
            ASSERT_EQ(units.size(), bought);
            EXPECT_TRUE(std::any_of(units.begin(), units.end(), [&](uint32_t id) {
                return game.entities().getBlueprint(id)->name() == "fr-general";
            })) << "the general is bought with every army";
            std::set<uint32_t> waiting;
            for (const uint32_t id : units)
                if (!game.entities().getComponent<components::DeploymentComponent>(id)->deployed)
                    waiting.insert(id);
            game.players().toggleAITest(2);
            for (int frame = 0; frame < 200000 && !(army.turnCounter()->gameTurn == 3 && army.turnCounter()->phasingSide == 1) &&
                 army.turnCounter()->stage != components::TurnCounterStage::Over;
                 ++frame)
                game.frame();
            ASSERT_EQ(army.turnCounter()->gameTurn, 3);
            for (const uint32_t id : army.units(1)) {
                EXPECT_GE(game.positions().getHexIndex(id), 0)
                    << game.entities().getBlueprint(id)->name() << " (unit " << id << ") is not on the map";
                cameLater += waiting.count(id);
            }
        }
    }
    EXPECT_GT(cameLater, 0u) << "some of these armies had units held back";
}

// The battle's end settles both objectives: the winner's attained, the other failed, both failed
// at a draw; at nightfall the units standing decide.
TEST(ArmyBattle, TheObjectivesAreSettledWhenTheBattleEnds)
{
    using State = components::ObjectiveState;
    struct Case {
        std::vector<armies::PlayerChoice> armies;
        uint32_t winner;
        State north, south;
    };
    // A British army of 100 points stands more units than a French one of 50 (at most Ney, the
    // 1st Division and two more).
    const Case cases[] = {
        {{{"", "napoleonic/gb", 100}, {"", "napoleonic/fr", 50}}, 1, State::Attained, State::Failed},
        {{{"", "napoleonic/fr", 50}, {"", "napoleonic/gb", 100}}, 2, State::Failed, State::Attained},
        {{}, 4294967295u, State::Failed, State::Failed},
    };
    for (const Case& c : cases) {
        vdl::test::ArmyGame army;
        core::Game& game = *army.game;
        game.armySession().setNextArmySpecChoice(c.armies, nullptr);
        ASSERT_TRUE(army.start());
        for (const uint32_t side : {1u, 2u})
            game.deployer().addReserves(side, 1000);
        const auto standing = [&](uint32_t side) {
            size_t n = 0;
            for (const uint32_t id : army.units(side))
                n += game.positions().getHexIndex(id) >= 0 ? 1 : 0;
            return n;
        };
        ASSERT_EQ(standing(1) > standing(2), c.winner == 1) << standing(1) << " against " << standing(2);
        ASSERT_EQ(standing(2) > standing(1), c.winner == 2) << standing(1) << " against " << standing(2);
        army.turnCounter()->stage = components::TurnCounterStage::Playing;
        army.turnCounter()->gameTurn = 8;
        game.events().fire(scripting::EventData(scripting::EventTypeId::EndGameTurn));
        EXPECT_EQ(army.turnCounter()->stage, components::TurnCounterStage::Over);
        EXPECT_EQ(army.turnCounter()->winner, c.winner);
        EXPECT_EQ(game.entities().getComponent<components::ObjectiveComponent>(80)->state, c.north) << c.winner;
        EXPECT_EQ(game.entities().getComponent<components::ObjectiveComponent>(81)->state, c.south) << c.winner;
    }
}

// The sides place their armies in turn before the game; the game's first turn starts once, with
// one roll of the first side's action points.
TEST(ArmyBattle, TheFirstTurnStartsOnce)
{
    vdl::test::ArmyGame army(5);
    core::Game& game = *army.game;
    game.armySession().setNextArmySpecChoice({{"", "napoleonic/fr", 60}, {"", "napoleonic/gb", 60}}, nullptr);
    size_t starts = 0;
    game.events().subscribe(scripting::EventTypeId::StartGame, &starts, [&] { ++starts; });
    vdl::test::LogCapture log;
    ASSERT_TRUE(army.start());
    game.players().toggleAITest(2);
    for (int frame = 0; frame < 20000 && army.turnCounter()->stage == components::TurnCounterStage::Pregame; ++frame)
        game.frame();
    ASSERT_EQ(army.turnCounter()->stage, components::TurnCounterStage::Playing);
    game.events().unsubscribe(scripting::EventTypeId::StartGame, &starts);
    EXPECT_EQ(starts, 1u);
    size_t rolls = 0;
    for (const std::string& line : log.lines())
        rolls += line.find("Rolled:") != std::string::npos;
    EXPECT_EQ(rolls, 1u) << "the placing handed on rolled no points";
}

// ---- The proof: a seeded battle of two computer armies replays step for step ----

struct ArmyBattle {
    std::vector<uint64_t> hashes;
    size_t unitsAtStart = 0;
    bool ended = false;
};

ArmyBattle playArmyBattle(uint64_t seed, size_t stepLimit)
{
    vdl::test::ArmyGame army(seed);
    core::Game& game = *army.game;
    game.armySession().setNextArmySpecChoice({{"", "napoleonic/gb", 60}, {"", "napoleonic/fr", 60}}, nullptr);
    ArmyBattle battle;
    game.afterStep = [&] { battle.hashes.push_back(game.stateHash()); };
    if (!army.start())
        return battle;
    game.players().toggleAITest(2);
    battle.unitsAtStart = army.units(1).size() + army.units(2).size();
    while (battle.hashes.size() < stepLimit && army.turnCounter()->stage != components::TurnCounterStage::Over)
        game.frame();
    battle.ended = army.turnCounter()->stage == components::TurnCounterStage::Over;
    game.session().closeScenario();
    return battle;
}

TEST(ArmyBattle, TwoComputerArmiesFightToTheEndTheSameWayTwice)
{
    const ArmyBattle first = playArmyBattle(11, 200000);
    ASSERT_GT(first.unitsAtStart, 10u) << "both armies were deployed";
    ASSERT_TRUE(first.ended) << "the battle ended within the limit, after " << first.hashes.size() << " steps";
    const ArmyBattle second = playArmyBattle(11, 200000);
    EXPECT_EQ(second.unitsAtStart, first.unitsAtStart);
    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    EXPECT_EQ(second.hashes, first.hashes);
    const ArmyBattle other = playArmyBattle(12, 50);
    EXPECT_NE(other.hashes, std::vector<uint64_t>(first.hashes.begin(), first.hashes.begin() + 50))
        << "another seed deploys other armies";
}

} // namespace
