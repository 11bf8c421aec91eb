// The program loads a battle's art behind its loading screen: starting a scenario and loading a
// saved game both hand the art to the screen, which loads a little every frame, shows its bar
// once loading has taken more than a second, and only then lets the battle begin. The widgets'
// clock moves by a fixed amount at every reading, so each frame loads a few names.
#include "BattleScreenFixture.h"

#include "2d/DrawNode.h"
#include "menuui/LoadScreen.h"
#include "state/SaveFiles.h"
#include "ui/UIClock.h"

#include <algorithm>
#include <vector>

namespace loadingscreen {

using battlescreen::BattleScreenTest;

class LoadingScreen : public BattleScreenTest {
protected:
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        ax::ui::uiclock::setClock([this] { return now += 40; });
    }
    void TearDown() override
    {
        ax::ui::uiclock::setClock(nullptr);
        BattleScreenTest::TearDown();
    }
    menuui::LoadScreen& screen() { return application.windows()->loadScreen(); }

    // What the screen showed, frame by frame, until `loaded` came.
    struct Seen {
        std::vector<size_t> pending;
        bool barShown = false;
        float fillRight = 0.0f;
        bool loaded = false;
        bool ok = false;
    };
    void runUntilLoaded(Seen& seen)
    {
        for (int frame = 0; frame < 600 && !seen.loaded; ++frame) {
            seen.pending.push_back(screen().pendingCount());
            programscene::runFrames(1);
            if (screen().outline() != nullptr && screen().outline()->isVisible() && screen().fill()->isVisible()) {
                seen.barShown = true;
                seen.fillRight = std::max(seen.fillRight, screen().fillRight());
            }
        }
    }

    int64_t now = 0;
};

TEST_F(LoadingScreen, AScenarioAndASavedGameLoadBehindItsBar)
{
    Seen start;
    game().session().startGame(battlescreen::kQuatreBras, "", state::StartOptions(),
        [&start](bool ok) { start = {start.pending, start.barShown, start.fillRight, true, ok}; });
    EXPECT_FALSE(start.loaded) << "the art comes over the following frames";
    EXPECT_FALSE(windows().isOpen("map-overlay"));
    ASSERT_GT(screen().pendingCount(), 4u) << "the battle's sheets";
    runUntilLoaded(start);
    ASSERT_TRUE(start.loaded);
    EXPECT_TRUE(start.ok);
    ASSERT_GE(start.pending.size(), 3u);
    EXPECT_GT(start.pending.front(), start.pending[start.pending.size() / 2]) << "a few names a frame";
    EXPECT_EQ(start.pending.back(), 0u);
    EXPECT_TRUE(start.barShown) << "loading took more than a second on the widgets' clock";
    EXPECT_GT(start.fillRight, screen().barLeft());
    EXPECT_LE(start.fillRight, screen().barRight());
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));

    ASSERT_NE(game().session().saveGame("loading-screen.json"), core::Session::SaveOutcome::NotSaved);
    ASSERT_TRUE(runUntil([] { return state::savedGameExists("loading-screen.json"); }));
    // Into an empty session: a saved game loaded over a running battle keeps its map and its art.
    game().session().closeGame();
    programscene::runFrames(1);
    Seen saved;
    game().session().loadSavedGame("loading-screen.json",
        [&saved](bool ok) { saved = {saved.pending, saved.barShown, saved.fillRight, true, ok}; });
    EXPECT_FALSE(saved.loaded);
    runUntilLoaded(saved);
    ASSERT_TRUE(saved.loaded);
    EXPECT_TRUE(saved.ok);
    EXPECT_GE(saved.pending.size(), 2u) << "the saved game's art came over frames too";
}

} // namespace loadingscreen
