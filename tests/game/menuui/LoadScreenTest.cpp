/*
 * Runs a load screen frame by frame against a fake clock. The loader advances that clock as it
 * loads, so the time a batch takes is exact: the frame of the start loads nothing, later frames
 * load names until 100 ms have passed, and the completion runs one frame after the last load. The
 * bar's nodes become visible once a second has passed since the start.
 */
#include "menuui/LoadScreen.h"

#include "2d/DrawNode.h"
#include "menuui/ResourceLoader.h"

#include "MenuScene.h"

#include <gtest/gtest.h>

namespace loadscreentest {

// Records each load and moves the test clock by `step` milliseconds per load.
class ClockedLoader final : public menuui::ResourceLoader {
public:
    explicit ClockedLoader(int64_t& now)
        : m_now(now)
    {
    }
    void load(const std::string& name) override
    {
        loaded.push_back(name);
        m_now += step;
    }
    std::vector<std::string> loaded;
    int64_t step = 0;

private:
    // Refers to the fixture's nowMs, the same variable the widgets' clock reads, so a load is seen
    // as time passing.
    int64_t& m_now;
};

std::vector<std::string> namesOf(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("sheet" + std::to_string(i));
    return names;
}

class LoadScreenTest : public menuuitest::MenuScene {
protected:
    void TearDown() override
    {
        // The screen was built on the scene, so it goes before the director and its scene are
        // destroyed.
        screen.reset();
        MenuScene::TearDown();
    }
    void makeScreen() { screen = std::make_unique<menuui::LoadScreen>(*scene, ax::Color4B(255, 255, 255, 127), loader); }
    bool barShown() const { return screen->outline()->isVisible() && screen->fill()->isVisible(); }

    ClockedLoader loader{nowMs};
    std::unique_ptr<menuui::LoadScreen> screen;
    int done = 0;
};

TEST_F(LoadScreenTest, BarAtWidth1280FillsFromTheLeftAndShowsAfterOneSecond)
{
    makeScreen();
    screen->start(namesOf(10), [this] { ++done; });
    EXPECT_EQ(screen->barLeft(), 134.0f);
    EXPECT_EQ(screen->barRight(), 1146.0f);
    EXPECT_EQ(screen->barBottom(), 12.0f);
    EXPECT_EQ(screen->barTop(), 19.0f);
    EXPECT_FALSE(screen->outline()->isVisible());

    frame(); // the start's frame loads nothing
    EXPECT_TRUE(loader.loaded.empty());

    // 25 ms per load: a frame's batch stops once 100 ms have passed, after four.
    loader.step = 25;
    frame();
    EXPECT_EQ(loader.loaded.size(), 4u);
    // Four of ten names fill 0.4 of the 1012 between 134 and 1146: 134 + 404.8, which comes out as
    // 539.
    EXPECT_EQ(screen->fillRight(), 539.0f);
    EXPECT_FALSE(barShown()) << "not yet a second";

    // With time standing still, the six remaining names fit in one batch.
    loader.step = 0;
    nowMs = 1001;
    frame();
    EXPECT_EQ(screen->pendingCount(), 0u);
    EXPECT_EQ(screen->fillRight(), 1146.0f);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(done, 0) << "the completion waits for the next frame";

    frame();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(barShown()) << "the nodes keep their visibility";
    frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loader.loaded, namesOf(10));
}

TEST_F(LoadScreenTest, ShortLoadNeverShowsTheBar)
{
    makeScreen();
    screen->start(namesOf(3), [this] { ++done; });
    loader.step = 300; // one load a frame, the last at 900 ms
    // Five frames: one that loads nothing, three with a load each and one for the completion.
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_FALSE(barShown()) << "frame " << i;
    }
    EXPECT_EQ(done, 1);
}

TEST_F(LoadScreenTest, EmptyListCompletesOnTheNextFrame)
{
    makeScreen();
    screen->start({}, [this] { ++done; });
    EXPECT_EQ(done, 0);
    frame();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(loader.loaded.empty());
}

TEST_F(LoadScreenTest, StartDuringLoadingReplacesListAndCompletion)
{
    makeScreen();
    int first = 0;
    screen->start(namesOf(10), [&] { ++first; });
    frame();
    loader.step = 60;
    frame(); // two loads
    ASSERT_EQ(loader.loaded.size(), 2u);
    // Counted from the first start, at 0, this would be past the second and would show the bar.
    nowMs = 5000;
    screen->start({"other"}, [this] { ++done; });
    loader.step = 0;
    frame();
    EXPECT_FALSE(barShown()) << "the clock restarted with the new start";
    frame();
    frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loader.loaded.back(), "other");
    // Two names from the first list and one from the second: the other eight were dropped.
    EXPECT_EQ(loader.loaded.size(), 3u);
}

TEST_F(LoadScreenTest, CompletionMayStartAnotherLoad)
{
    makeScreen();
    screen->start({"a"}, [this] {
        ++done;
        // The completion replaces itself while it is running. Six frames cover two rounds of idle,
        // load and completion.
        screen->start({"b"}, [this] { ++done; });
    });
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(loader.loaded, (std::vector<std::string>{"a", "b"}));
}

} // namespace loadscreentest
