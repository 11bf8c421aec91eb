// The battle screen with a saved battle: a game loaded over the running battle shows the loaded
// battle alone (its side's points, flag and event log, no unit selected and none of a unit's
// controls, in either side's turn), and a computer side-turn played on the
// screen from a saved game gives the orders the same side-turn gives played headless from it.
#include "BattleScreenFixture.h"

#include "2d/Sprite.h"
#include "components/ActionPointsComponent.h"
#include "components/SideComponent.h"
#include "menuui/UILookup.h"
#include "staticmodel/SideSpec.h"
#include "state/SaveFiles.h"
#include "state/TurnCounter.h"
#include "systems/PresentationSystems.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace savedbattlescreen {

using battlescreen::BattleScreenTest;

class SavedBattleScreen : public BattleScreenTest {
protected:
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
        local = game().players().getLocalPlayer();
        for (const uint32_t side : game().entities().holdersInIdOrder(components::ComponentType::Side))
            if (side != local)
                other = side;
    }
    // Moves the first of the local side's units that has a move up the map, and waits for it.
    void moveAUnit()
    {
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::Allegiance)) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(unit);
            if (allegiance == nullptr || allegiance->side != local || unit == moved || hexOf(unit) < 0)
                continue;
            ui().selectEntity(static_cast<int32_t>(unit), gameui::SelectMode::Fresh);
            const int32_t to = moveAhead(unit);
            if (to < 0)
                continue;
            const auto offered = ui().hexOrders().find(to);
            ui().possibleOrders()->issueOrder(offered->second->order, {});
            moved = unit;
            settle();
            return;
        }
        ADD_FAILURE() << "no unit of the local side could move";
    }
    ax::Node* overlay() { return windows().controllerOf("map-overlay")->getRootNode(); }
    // The pips of the points row that are shown.
    int shownPips()
    {
        int shown = 0;
        for (int k = 0; k < 7; ++k) {
            const ax::Node* pip = menuui::findChildByName(overlay(), "ap" + std::to_string(k));
            shown += pip != nullptr && pip->isVisible() ? 1 : 0;
        }
        return shown;
    }
    // The flag the phasing-side icon shows is `side`'s.
    bool showsFlagOf(uint32_t side)
    {
        auto* icon = dynamic_cast<ax::Sprite*>(menuui::findChildByName(overlay(), "phasingPlayerIcon"));
        const auto* component = game().entities().getComponent<components::SideComponent>(side);
        if (icon == nullptr || component == nullptr || component->sideSpec == nullptr)
            return false;
        const std::string& sheet = game().mod().getSideFlagsTexture();
        return icon->getSpriteFrame() ==
            ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(sheet + "/flag-" + component->sideSpec->code + ".png");
    }
    uint32_t pointsOf(uint32_t side) { return game().entities().getSideActionPoints(side)->points; }
    // The controls of the selected unit that show, and the weapons panels that show.
    std::vector<std::string> shownUnitControls()
    {
        std::vector<std::string> shown;
        for (const char* name : battlescreen::kUnitControls) {
            const ax::Node* node = menuui::findChildByName(overlay(), name);
            if (node != nullptr && node->isVisible())
                shown.emplace_back(name);
        }
        for (const char* name : {"panelMiniWeaponsView", "panelFullWeaponsView"}) {
            const ax::Node* node = menuui::findChildByName(overlay(), name);
            if (node != nullptr && node->isVisible())
                shown.emplace_back(name);
        }
        return shown;
    }
    // The first of the local side's units on the map other than `besides`.
    uint32_t ownUnit(uint32_t besides = UINT32_MAX)
    {
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::Allegiance)) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(unit);
            if (allegiance != nullptr && allegiance->side == local && unit != besides && hexOf(unit) >= 0)
                return unit;
        }
        ADD_FAILURE() << "the local side has no unit on the map";
        return 0;
    }
    gameui::EventLogView& eventLog() { return application.windows()->battle().eventLog(); }

    uint32_t local = 0;
    uint32_t other = 0;
    uint32_t moved = 0;
};

// Saved in the computer's side-turn and loaded over the local side's next turn, after a move of
// theirs: the pips are the computer side's points, the flag its flag, no unit is selected, and the
// event log holds the lines it held when the game was saved, none of the turn played since.
TEST_F(SavedBattleScreen, AGameLoadedOverTheBattleShowsOnlyTheLoadedBattle)
{
    moveAUnit();
    run("endTurn();");
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide == other && !game().session().isQuiet(); }));
    game().session().saveGame("computer-turn.json");
    ASSERT_TRUE(runUntil([&] { return !game().session().hasPendingSave(); }));
    ASSERT_TRUE(state::savedGameExists("computer-turn.json"));
    const std::vector<std::string> savedLines = eventLog().lines();
    const uint32_t savedPoints = pointsOf(other);
    const int32_t savedTurn = turn().gameTurn;

    ASSERT_TRUE(runUntil([&] { return turn().phasingSide == local && turn().gameTurn > savedTurn; }, 3000));
    moveAUnit();
    ASSERT_EQ(shownPips(), static_cast<int>(std::min(pointsOf(local), 7u)));
    ASSERT_NE(eventLog().lines(), savedLines);
    const uint64_t loadsBefore = game().session().savedGamesLoaded();

    bool loaded = false;
    game().session().loadSavedGame("computer-turn.json", [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(game().session().savedGamesLoaded(), loadsBefore + 1);
    EXPECT_EQ(turn().phasingSide, other);
    EXPECT_EQ(pointsOf(other), savedPoints);
    EXPECT_EQ(shownPips(), static_cast<int>(std::min(savedPoints, 7u))) << "the loaded side's points";
    EXPECT_TRUE(showsFlagOf(other)) << "the loaded side's flag";
    EXPECT_EQ(ui().selectedEntity(), gameui::kNoSelection);
    EXPECT_EQ(eventLog().lines(), savedLines) << "the loaded battle's log";
}

// Saved in the local side's own turn with a unit selected, loaded after a move and another unit
// selected: the loaded battle has nothing selected, so none of the unit's controls, its weapon label
// or its weapons panels show, and the pips are the loaded battle's points.
TEST_F(SavedBattleScreen, AGameLoadedInTheLocalSidesOwnTurnShowsNoUnitsControls)
{
    ASSERT_EQ(turn().phasingSide, local);
    const uint32_t first = ownUnit();
    ui().selectEntity(static_cast<int32_t>(first), gameui::SelectMode::Fresh);
    programscene::runFrames(2);
    ASSERT_FALSE(shownUnitControls().empty()) << "a selected unit shows its controls";
    game().session().saveGame("own-turn.json");
    ASSERT_TRUE(runUntil([&] { return !game().session().hasPendingSave(); }));
    ASSERT_TRUE(state::savedGameExists("own-turn.json"));
    const uint32_t savedPoints = pointsOf(local);

    moveAUnit();
    ui().selectEntity(static_cast<int32_t>(ownUnit(first)), gameui::SelectMode::Fresh);
    programscene::runFrames(2);
    ASSERT_NE(ui().selectedEntity(), gameui::kNoSelection);
    ASSERT_FALSE(shownUnitControls().empty());
    ASSERT_NE(pointsOf(local), savedPoints) << "the move spent points, so the loaded pips differ";
    ASSERT_EQ(shownPips(), static_cast<int>(std::min(pointsOf(local), 7u)));

    bool loaded = false;
    game().session().loadSavedGame("own-turn.json", [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    programscene::runFrames(2);
    EXPECT_EQ(turn().phasingSide, local);
    EXPECT_EQ(ui().selectedEntity(), gameui::kNoSelection);
    EXPECT_EQ(shownUnitControls(), std::vector<std::string>{}) << "no unit is selected in the loaded battle";
    EXPECT_EQ(pointsOf(local), savedPoints);
    EXPECT_EQ(shownPips(), static_cast<int>(std::min(savedPoints, 7u))) << "the loaded battle's points";
}

// Every counter drawn after a load is the loaded battle's, where the save had it: saved games of the
// same scenario loaded over the running battle in turn, with units destroyed, brought back and
// moved since each was saved. A unit gone in the loaded battle leaves no counter behind, one
// gone only from the running battle is drawn again, a moved one stands where it was saved.
TEST_F(SavedBattleScreen, EveryCounterAfterALoadIsTheLoadedBattles)
{
    // Each unit's counter (shown or not) and where it is drawn.
    using Drawn = std::map<uint32_t, std::pair<bool, ax::Vec2>>;
    const auto drawn = [&] {
        Drawn counters;
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::Allegiance)) {
            if (const ax::Sprite* sprite = game().symbols().spriteOf(unit))
                counters[unit] = {sprite->isVisible(), sprite->getPosition()};
        }
        return counters;
    };
    const auto save = [&](const std::string& name) {
        game().session().saveGame(name);
        EXPECT_TRUE(runUntil([&] { return !game().session().hasPendingSave(); }));
        programscene::runFrames(2);
        return drawn();
    };
    const auto remove = [&](uint32_t unit) {
        run("removeEntity(" + std::to_string(unit) + ");");
        programscene::runFrames(2);
    };
    const uint32_t first = ownUnit();
    const uint32_t second = ownUnit(first);
    std::map<std::string, Drawn> saved;
    saved["start.json"] = save("start.json");
    ASSERT_TRUE(saved["start.json"].count(first) && saved["start.json"].count(second));
    remove(first);
    saved["one-gone.json"] = save("one-gone.json");
    ASSERT_EQ(saved["one-gone.json"].count(first), 0u);

    struct Load {
        const char* what;
        std::function<void()> since; // what the running battle does before the load
        const char* name;
    };
    const Load loads[] = {
        {"a unit destroyed since the save is drawn again", [] {}, "start.json"},
        {"a unit the save lost leaves no counter", [] {}, "one-gone.json"},
        {"a unit destroyed since, another the save lost", [&] { remove(second); }, "one-gone.json"},
        {"a unit moved since stands where it was saved", [&] { moveAUnit(); }, "start.json"},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.what);
        load.since();
        bool loaded = false;
        game().session().loadSavedGame(load.name, [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
        programscene::runFrames(2);
        const Drawn& expected = saved[load.name];
        const Drawn now = drawn();
        for (const auto& [unit, counter] : expected) {
            const auto found = now.find(unit);
            ASSERT_NE(found, now.end()) << "unit " << unit << " of the save is drawn";
            EXPECT_EQ(found->second.first, counter.first) << "unit " << unit;
            EXPECT_EQ(found->second.second, counter.second) << "unit " << unit;
        }
        for (const uint32_t unit : {first, second}) {
            if (expected.count(unit) == 0) {
                const ax::Sprite* ghost = game().symbols().spriteOf(unit);
                EXPECT_TRUE(ghost == nullptr || !ghost->isVisible()) << "unit " << unit << " is not in the loaded battle";
            }
        }
    }
}

// The computer's side-turn from a saved game, played on the screen (the program's own composition,
// its frames drawn) and played headless by a game of its own with no seed, ends in the same state
// at the same step: what the computer decides depends on the battle and its dice alone.
TEST_F(SavedBattleScreen, AComputerSideTurnFromASaveIsTheSameOnTheScreenAndHeadless)
{
    moveAUnit();
    run("endTurn();");
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide == other; }));
    game().session().saveGame("side-turn.json");
    ASSERT_TRUE(runUntil([&] { return !game().session().hasPendingSave(); }));
    ASSERT_TRUE(state::savedGameExists("side-turn.json"));
    // The step at which the side-turn ends, and the state then.
    const auto playSideTurn = [&](core::Game& played, const std::function<void()>& frame) {
        uint64_t steps = 0;
        std::optional<std::pair<uint64_t, uint64_t>> ended;
        played.afterStep = [&] {
            ++steps;
            const auto* counter = state::turnCounter(played.entities());
            if (!ended && counter != nullptr && counter->phasingSide != other)
                ended = std::pair{steps, played.stateHash()};
        };
        bool loaded = false;
        played.session().loadSavedGame("side-turn.json", [&](bool ok) { loaded = ok; });
        EXPECT_TRUE(loaded);
        for (int frames = 0; frames < 6000 && !ended; ++frames)
            frame();
        played.afterStep = nullptr;
        EXPECT_TRUE(ended.has_value()) << "the side-turn ended";
        return ended.value_or(std::pair<uint64_t, uint64_t>{0, 0});
    };
    // Different speeds, so that the steps fall into frames differently.
    game().config().setInt("game-speed", 3);
    const auto onScreen = playSideTurn(game(), [] { programscene::runFrames(1); });
    ASSERT_GT(onScreen.first, 0u);

    core::GameOptions options;
    std::filesystem::create_directories(folder.file("headless/"));
    options.settingsFolder = folder.file("headless/");
    options.logFilePath = folder.file("headless-gamelog.json");
    core::Game headless(options);
    ASSERT_TRUE(headless.isBuilt());
    headless.config().setInt("game-speed", 1);
    EXPECT_EQ(playSideTurn(headless, [&] { headless.frame(); }), onScreen);
}

} // namespace savedbattlescreen
