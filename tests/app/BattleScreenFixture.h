// The program's battle screen on the sample mod: the application launched as on the device with
// the sample art and the compiled layouts, Quatre Bras started with a fixed die and fixed computer
// draws (Britain the local side, France the computer's), and helpers that tap hexes, run command
// lines and input lines and run frames until something holds.
#pragma once

#include "AppController.h"
#include "AppDelegate.h"
#include "BattleScreen.h"
#include "DrawnPoints.h"
#include "ProgramScene.h"
#include "ProgramWindows.h"

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/InGameUI.h"
#include "gameui/input/InputHandler.h"
#include "gameui/selection/MapTaps.h"
#include "menuui/UILookup.h"
#include "menuui/WindowController.h"
#include "orders/PossibleOrders.h"
#include "platform/DirectorCaller.h"
#include "replay/GameLog.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/Screen.h"
#include "core/session/Game.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace battlescreen {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
// The controls that act for the selected unit and show only with one: its weapons and their
// label, rally, force march, merge, join.
constexpr const char* kUnitControls[] = {"weaponButton0", "weaponButton1", "weaponButton2", "weaponButton3",
    "nextWeaponButton", "weaponInfoBackground", "weaponInfoLabel", "rallyButton", "forceMarchButton",
    "leaderMergeButton", "leaderSelectButton", "unitJoinButton0", "unitJoinButton1"};

// The sample art first on the search paths, as the program finds it beside itself.
class SampleArtPath {
public:
    SampleArtPath() : m_saved(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_ART) + "sd/",
            ax::FileUtils::SearchPathPosition::Front);
    }
    ~SampleArtPath() { ax::FileUtils::getInstance()->setSearchPaths(m_saved); }
    SampleArtPath(const SampleArtPath&) = delete;
    SampleArtPath& operator=(const SampleArtPath&) = delete;

private:
    std::vector<std::string> m_saved;
};

class BattleScreenTest : public ::testing::Test {
protected:
    static constexpr uint64_t kComputerSeed = 1;

    BattleScreenTest() : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/")) {}
    void SetUp() override
    {
        // Frames other tests of this process left in the cache would stand in for the sample art's.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        const ax::Screen::Options screen = screenOptions();
        ASSERT_TRUE(ax::Screen::getMain().configure(screen));
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        controller = std::make_unique<AppController>(application);
        ASSERT_EQ(controller->didFinishLaunching(ax::Size(static_cast<float>(screen.pixelWidth / screen.scale),
                      static_cast<float>(screen.pixelHeight / screen.scale))),
            0);
        ax::AppState::getInstance().becomeActive();
        ASSERT_NE(application.windows(), nullptr);
        // The launch chose the search paths; the sample art goes first, as beside the program.
        art = std::make_unique<SampleArtPath>();
        // The computer's own draws fixed too: what France does in its turns is the same in every run.
        game().session().setDieSeed(1);
        game().aiRandom().setSeed(kComputerSeed);
        game().events().subscribe(scripting::EventTypeId::ActionStarted, this, [this] { ++started; });
        game().events().subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { ++completed; });
    }
    void TearDown() override
    {
        game().events().unsubscribe(scripting::EventTypeId::ActionStarted, this);
        game().events().unsubscribe(scripting::EventTypeId::ActionCompleted, this);
        ax::InputQueue::getMain().clear();
        ax::DirectorCaller::getInstance()->stopMainLoop();
        ax::FontFNT::purgeCachedData();
        art.reset();
        // Nor may the battle's frames stand in for the art of the tests that follow.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // The device's screen the application launches on: 1024 x 768 pixels at scale 1.
    virtual ax::Screen::Options screenOptions() const { return {kWidth, kHeight, 1.0, {}}; }

    core::Game& game() { return *application.game(); }
    menuui::WindowManager& windows() { return application.windows()->manager(); }
    gameui::InGameUI& ui() { return application.windows()->battle().inGameUI(); }
    const staticmodel::World& world() { return *game().session().world(); }
    components::TurnCounterComponent& turn()
    {
        return *game().entities().getComponent<components::TurnCounterComponent>(
            game().entities().firstHolder(components::ComponentType::TurnCounter));
    }

    // Starts Quatre Bras and runs frames until the local side may act.
    void startQuatreBras()
    {
        run("startGame(\"" + std::string(kQuatreBras) + "\");");
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); })) << "the battle's own window";
        run("objectivesContinue();");
        ASSERT_TRUE(runUntil([&] {
            return turn().stage == components::TurnCounterStage::Playing && ui().possibleOrders() != nullptr &&
                   turn().phasingSide == game().players().getLocalPlayer();
        }));
    }
    void run(const std::string& commands)
    {
        std::string error;
        EXPECT_TRUE(game().commands().runText(commands, error)) << commands << ": " << error;
        programscene::runFrames(1);
    }
    template <typename Done>
    bool runUntil(Done done, uint32_t limit = 2400)
    {
        for (uint32_t i = 0; i < limit && !done(); ++i)
            programscene::runFrames(1);
        return done();
    }
    // Runs frames until no unit is carrying out an order.
    void settle() { runUntil([&] { return started == completed; }, 1200); }
    // The map point (map pixels) of a hex's centre and of a unit's position.
    ax::Vec2 hexPoint(int32_t hex)
    {
        const ax::Vec2 c = world().hexAt(hex)->centre();
        const ax::Vec2 spacing = game().mod().getPointsPerMapUnit();
        return {c.x * spacing.x, c.y * spacing.y};
    }
    int32_t hexOf(uint32_t entity) { return game().positions().getHexIndex(entity); }
    // Puts a unit on a hex's centre; both sides' sight and the zones of control follow.
    void place(uint32_t entity, int32_t hex)
    {
        auto* position = game().entities().getComponent<components::PositionComponent>(entity);
        const int32_t old = hexOf(entity);
        const ax::Vec2 c = world().hexAt(hex)->centre();
        position->position = ax::Vec3(c.x, c.y, position->position.z);
        game().positions().markDirty();
        game().moves().rebuild(); // they follow completed actions otherwise
        game().events().fire(scripting::EventData::make(scripting::EventTypeId::ChangeHexes, entity, old, hex));
    }
    void tapHex(int32_t hex, gameui::TouchSource source = gameui::TouchSource::Finger)
    {
        ui().taps().mapTouched(hexPoint(hex), gameui::TouchMotion::Stayed, source, 0.1f);
    }

    // A hex at `distance` from `from` with nobody on it, towards the French (up the map).
    int32_t emptyHexAt(int32_t from, int distance)
    {
        const staticmodel::Hex& origin = *world().hexAt(from);
        int32_t best = -1;
        float bestDx = 0.0f;
        for (int32_t i = 0; i < world().hexCount(); ++i) {
            const staticmodel::Hex& hex = *world().hexAt(i);
            const float dx = std::abs(hex.centre().x - origin.centre().x);
            if (origin.distanceTo(hex) == distance && hex.centre().y > origin.centre().y &&
                game().positions().isHexEmpty(i) && (best < 0 || dx < bestDx)) {
                best = i;
                bestDx = dx;
            }
        }
        EXPECT_GE(best, 0);
        return best;
    }
    // An empty hex two hexes up the map (towards the French) from `from`.
    int32_t emptyHexTwoAhead(int32_t from)
    {
        const staticmodel::Hex& origin = *world().hexAt(from);
        for (int32_t i = 0; i < world().hexCount(); ++i) {
            const staticmodel::Hex& hex = *world().hexAt(i);
            if (origin.distanceTo(hex) == 2 && hex.centre().y > origin.centre().y + 1.5f && game().positions().isHexEmpty(i))
                return i;
        }
        ADD_FAILURE() << "no empty hex two ahead of " << from;
        return -1;
    }
    // A hex next to `unit` (the selected unit), up the map, that it may move to; -1 when none.
    int32_t moveAhead(uint32_t unit)
    {
        const staticmodel::Hex& from = *world().hexAt(hexOf(unit));
        for (const auto& [hex, entry] : ui().hexOrders()) {
            const staticmodel::Hex& to = *world().hexAt(hex);
            if (entry->order->getType() == orders::OrderType::Move && from.distanceTo(to) == 1 &&
                to.centre().y > from.centre().y)
                return hex;
        }
        return -1;
    }
    // The kinds of the order records of one side in the battle log's file so far.
    std::vector<std::string> loggedOrdersOf(uint32_t side)
    {
        std::ifstream file(game().log().filePath());
        std::stringstream text;
        text << file.rdbuf();
        const std::string log = text.str();
        static const std::regex record(R"re("orderType": "(\w+)",\s*"dateTime": "[^"]*",\s*"orderSide": (\d+))re");
        std::vector<std::string> kinds;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), record); it != std::sregex_iterator(); ++it)
            if (std::stoul((*it)[2]) == side)
                kinds.push_back((*it)[1]);
        return kinds;
    }

    // ---- Touches as the platform's input queue delivers them ----
    // The point of the view (points, y downwards) under a point of the drawing (design units, y up).
    static ax::Vec2 viewPointOf(ax::Vec2 drawn)
    {
        return drawnpoints::framePixel(drawn) / ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor();
    }
    // Where a hex's centre is drawn, in the view's points.
    ax::Vec2 viewPointOfHex(int32_t hex) { return viewPointOf(application.windows()->battle().input().mapToScreen(hexPoint(hex))); }

    void post(const std::string& line)
    {
        std::string error;
        ASSERT_TRUE(ax::InputQueue::getMain().postLine(line, error)) << line << ": " << error;
    }
    static std::string touchLine(const char* phase, ax::Vec2 p)
    {
        std::ostringstream line;
        line << "touch " << phase << " 1 " << p.x << ' ' << p.y;
        return line.str();
    }
    // Runs frames until every queued line was delivered, and one more for what they started.
    void deliver()
    {
        ASSERT_TRUE(runUntil([] { return ax::InputQueue::getMain().isEmpty(); }, 60));
        programscene::runFrames(1);
    }
    void tapAt(ax::Vec2 p)
    {
        post(touchLine("began", p));
        post("wait 1");
        post(touchLine("ended", p));
        deliver();
    }
    // A tap on the middle of a button of "map-overlay".
    void tapButton(const char* name)
    {
        wincontrollers::WindowController* overlay = windows().controllerOf("map-overlay");
        ASSERT_NE(overlay, nullptr);
        ax::ui::Button* button = menuui::findChildButton(overlay->getRootNode(), name);
        ASSERT_NE(button, nullptr) << name;
        const ax::Size size = button->getContentSize();
        tapAt(viewPointOf(button->convertToWorldSpace(ax::Vec2(size.width / 2, size.height / 2))));
    }


    // Frames are drawn only where a check reads the picture.
    programscene::ScopedDrawing drawing{programscene::Drawing::Discarded};
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    programscene::LayoutSearchPath layouts;
    // Atlases the windows' labels took, released once the application is gone.
    struct FontAtlasesPurgedAtEnd {
        ~FontAtlasesPurgedAtEnd() { ax::FontAtlasCache::purgeCachedData(); }
    } fontAtlases;
    AppDelegate application;
    std::unique_ptr<SampleArtPath> art;
    std::unique_ptr<AppController> controller;
    int started = 0;
    int completed = 0;
};

// The battle screen on the sample Quatre Bras, started, with the units the tests drive.
class QuatreBrasScreen : public BattleScreenTest {
protected:
    static constexpr uint32_t kLineInfantry = 10; // British line infantry, musket
    static constexpr uint32_t kFrenchLine = 40;

    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
    }
    // The French line two hexes from the British line, in its sight.
    int32_t frenchInRange()
    {
        const int32_t hex = emptyHexAt(hexOf(kLineInfantry), 2);
        place(kFrenchLine, hex);
        return hex;
    }
    gameui::EventLogView& eventLog() { return application.windows()->battle().eventLog(); }
};

} // namespace battlescreen
