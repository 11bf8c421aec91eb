// The battle screen's pictures: Quatre Bras as the British player selects, previews, fires a
// volley and a gun and wins, drawn after each step and compared with the pictures in the
// repository, at scale 1 and at scale 2; and the screen of a window resized mid-battle.
#include "BattleScreenFixture.h"

#include "core/Config.h"
#include "gameui/hud/EventLogView.h"
#include "platform/DesktopInput.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "support/PictureCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace battlescreen::pictures {

namespace {

constexpr uint32_t kSecondFrench = 41;
constexpr uint32_t kGun = 21; // British foot artillery, deployed

} // namespace

// The battle screen drawn after each step and compared with its picture in
// tests/reference/battle-screen/ (VANDREL_UPDATE_REFERENCE=1 draws them again at scale 1: look at
// each before committing it). The same screen at scale 2, halved, is the same picture.
class BattleScreenPictures : public QuatreBrasScreen {
protected:
    void drawEachStepAndCompare(const std::string& suffix)
    {
        constexpr int kLevels = 8;
        // At scale 2 text and thin outlines are drawn from twice the pixels (glyphs rasterised at
        // twice the size) and differ after halving along their edges even where nothing moved (most on
        // the pictures whose event log holds an attack's lines): one pixel in 40 may differ there. A map
        // or a control out of place by a point differs far more.
        const int kMostPixelsOff = kWidth * kHeight / (suffix.empty() ? 500 : 40);
        const std::string references = std::string(VANDREL_TEST_SOURCE_DATA) + "../reference/battle-screen/";
        const bool update = suffix.empty() && std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr;
        const std::string failures = (std::filesystem::current_path() / "battle-screen/").string();
        struct Step {
            const char* name;
            std::function<void()> act;
        };
        const Step steps[] = {
            {"selected-unit", [&] { run("selectEntity(" + std::to_string(kLineInfantry) + ");"); }},
            {"ranged-preview",
                [&] {
                    game().config().setBool("combat-analysis-enabled", true);
                    const int32_t target = frenchInRange();
                    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
                    tapHex(target);
                }},
            {"volley-result",
                [&] {
                    const size_t lines = eventLog().lines().size();
                    run("combatConfirm();");
                    settle();
                    runUntil([&] { return eventLog().lines().size() > lines; }, 600);
                }},
            {"gun-result",
                [&] {
                    const int32_t target = emptyHexAt(hexOf(kGun), 5);
                    place(kSecondFrench, target);
                    run("selectEntity(" + std::to_string(kGun) + ");");
                    tapHex(target);
                    const size_t lines = eventLog().lines().size();
                    run("combatConfirm();");
                    settle();
                    runUntil([&] { return eventLog().lines().size() > lines; }, 600);
                }},
            {"objectives-after-victory",
                [&] {
                    run("combatCancel();");
                    run("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
                    programscene::runFrames(125);
                }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            programscene::runFramesDrawingTheLast(10);
            const std::string drawn = folder.file(std::string(step.name) + suffix + ".png");
            const std::string reference = references + step.name + ".png";
            std::string error;
            const ax::NativeView* view = ax::Window::getMain().getRootView();
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(halved(view->getDrawable(), view->getDrawable().getWidth() / kWidth).savePng(drawn, error)) << error;
            // At scale 2 the art is drawn at twice the pixels and halved: its edges are compared softened.
            const int off = vdl::test::compareWithReference(drawn, reference, update, failures,
                std::string(step.name) + suffix, kLevels, suffix.empty() ? 0 : 2, kMostPixelsOff);
            EXPECT_GE(off, 0) << "no reference of the same size: " << reference;
            EXPECT_LE(off, kMostPixelsOff) << off << " pixels differ; the drawing is in " << failures;
        }
        EXPECT_TRUE(windows().isOpen("objectives"));
    }
    // The surface with each `factor` x `factor` block of pixels averaged into one.
    static ax::Drawable halved(const ax::Drawable& drawn, int factor)
    {
        ax::Drawable out;
        factor = std::max(factor, 1);
        out.resize(drawn.getWidth() / factor, drawn.getHeight() / factor);
        for (int y = 0; y < out.getHeight(); ++y)
            for (int x = 0; x < out.getWidth(); ++x) {
                int sum[4] = {};
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) {
                        const uint32_t rgba = drawn.getPixel(x * factor + dx, y * factor + dy);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += static_cast<int>((rgba >> (24 - 8 * c)) & 0xFF);
                    }
                const int n = factor * factor;
                out.setPixel(x, y, static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                    static_cast<uint8_t>((sum[2] + n / 2) / n), static_cast<uint8_t>((sum[3] + n / 2) / n));
            }
        return out;
    }
};

TEST_F(BattleScreenPictures, TheScreenMatchesItsReferencePictures)
{
    drawEachStepAndCompare("");
}

class BattleScreenPicturesAtScale2 : public BattleScreenPictures {
protected:
    ax::Screen::Options screenOptions() const override { return {2 * kWidth, 2 * kHeight, 2.0, {}}; }
};

TEST_F(BattleScreenPicturesAtScale2, TheScreenAtScale2IsTheSamePicture)
{
    drawEachStepAndCompare("-at-scale-2");
}

// The battle screen of a window resized mid-battle, 1600 x 1000 to 1200 x 700, as drawn then and
// with a unit selected, compared with its pictures in tests/reference/battle-screen/
// (VANDREL_UPDATE_REFERENCE=1 draws them again: look at each before committing it).
class ResizedBattlePictures : public BattleScreenTest {
protected:
    ax::Screen::Options screenOptions() const override { return {1600, 1000, 1.0, {}}; }
};

TEST_F(ResizedBattlePictures, TheResizedScreenMatchesItsReferencePictures)
{
    startQuatreBras();
    programscene::runFrames(2);
    ax::DesktopInput::getInstance().resized(1200, 700);
    programscene::runFrames(10);
    const std::string references = std::string(VANDREL_TEST_SOURCE_DATA) + "../reference/battle-screen/";
    const std::string failures = (std::filesystem::current_path() / "battle-screen/").string();
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"resized-1200x700", [] {}},
        {"resized-1200x700-selected-unit", [&] { run("selectEntity(10);"); }},
    };
    for (const auto& [name, act] : steps) {
        SCOPED_TRACE(name);
        act();
        programscene::runFramesDrawingTheLast(10);
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->getDrawable().getWidth(), 1200);
        ASSERT_EQ(view->getDrawable().getHeight(), 700);
        const std::string drawn = folder.file(std::string(name) + ".png");
        std::string error;
        ASSERT_TRUE(view->getDrawable().savePng(drawn, error)) << error;
        const std::string reference = references + name + ".png";
        const int off = vdl::test::compareWithReference(drawn, reference,
            std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr, failures, name, 8, 0, 1200 * 700 / 500);
        EXPECT_GE(off, 0) << "no reference of the same size: " << reference;
        EXPECT_LE(off, 1200 * 700 / 500) << off << " pixels differ; the drawing is in " << failures;
    }
}

} // namespace battlescreen::pictures
