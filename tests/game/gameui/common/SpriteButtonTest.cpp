// Sprite buttons on a map layer: the hit box with its edges, the command a tap runs, the pressed
// frame swapped once per crossing, and a button whose sprite could not be made.
#include "gameui/common/SpriteButton.h"

#include "2d/Sprite.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sprite_button_test {

using namespace gameui_test;

// Stands in for a map layer's surroundings: an overlay fixture with a layer and frames, and a real
// command manager whose one command, faceSnapping, only notes its angle. A test proves that a tap
// ran its command by reading the angles. The members are declared in the order they need each
// other, queries before the factory and the factory before the commands.
struct Buttons {
    Buttons()
    {
        commands.registerCommand("faceSnapping", [this](float angle) { angles.push_back(angle); }, "", this);
    }
    Overlays o{4, 4};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    std::vector<float> angles;
};

constexpr const char* kNormal = "core-ingame-alpha/hex-highlight.png";
constexpr const char* kPressed = "core-ingame-alpha/hex-highlight-no-shoot.png";

TEST(SpriteButtonTest, ATapInsideTheBoxEdgesIncludedRunsTheCommand)
{
    Buttons b;
    gameui::SpriteButton button(*b.o.layer, "faceSnapping(-60.0)", kNormal, kPressed, b.o.frames, b.commands);
    ASSERT_NE(button.sprite(), nullptr);
    button.setPosition({100.0f, 50.0f});
    button.sprite()->setScale(2.0f);
    // The content size leaves the scale out. At scale 2 the box reaches half the width times two,
    // one full content width, to each side of the centre at (100, 50), and one full height up and
    // down.
    const ax::Size size = button.sprite()->getContentSize();
    const float right = 100.0f + size.width; // half the width, doubled
    struct Case {
        ax::Vec2 point;
        bool hit;
    };
    for (const Case& c : {Case{{100.0f, 50.0f}, true}, Case{{right, 50.0f}, true},
             Case{{right + 0.01f, 50.0f}, false}, Case{{100.0f, 50.0f - size.height}, true},
             Case{{100.0f, 50.0f - size.height - 0.01f}, false}}) {
        EXPECT_EQ(button.tap(c.point), c.hit) << c.point.x << ", " << c.point.y;
    }
    // Three of the five points hit, so the command ran three times; the two points 0.01 outside an
    // edge added nothing.
    EXPECT_EQ(b.angles, (std::vector<float>{-60.0f, -60.0f, -60.0f}));
    button.setVisible(false);
    EXPECT_FALSE(button.tap({100.0f, 50.0f})) << "a hidden button";
}

TEST(SpriteButtonTest, HoverSwapsTheFrameOncePerCrossing)
{
    Buttons b;
    gameui::SpriteButton button(*b.o.layer, "faceSnapping(60.0)", kNormal, kPressed, b.o.frames, b.commands);
    button.setPosition({0.0f, 0.0f});
    ax::SpriteFrame* normal = b.o.frames.findFrame(kNormal);
    ax::SpriteFrame* pressed = b.o.frames.findFrame(kPressed);
    EXPECT_EQ(button.sprite()->getSpriteFrame(), normal);
    button.hover({1.0f, 1.0f});
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(button.sprite()->getSpriteFrame(), pressed);
    // Another frame set from outside stays until the pointer crosses the edge again.
    button.sprite()->setSpriteFrame(normal);
    // The pointer is still inside and the button still counts as pressed, so this hover must leave
    // the frame set from outside alone.
    button.hover({2.0f, 2.0f});
    EXPECT_EQ(button.sprite()->getSpriteFrame(), normal) << "no crossing, no change";
    button.hover({500.0f, 500.0f});
    EXPECT_FALSE(button.pressed());
    EXPECT_EQ(button.sprite()->getSpriteFrame(), normal);
    EXPECT_TRUE(b.angles.empty()) << "hovering runs nothing";
}

TEST(SpriteButtonTest, AButtonWithoutASpriteNeverClaimsATapNorChangesFrame)
{
    Buttons b;
    // The capture starts before the button is built, because the missing frame is reported during
    // construction.
    vdl::test::LogCapture log;
    gameui::SpriteButton button(*b.o.layer, "faceSnapping(60.0)", "no/such-frame.png", kPressed, b.o.frames, b.commands);
    EXPECT_EQ(button.sprite(), nullptr);
    EXPECT_TRUE(log.has("warning: Missing frame: no/such-frame.png")) << testing::PrintToString(log.lines());
    // With no sprite to show, move or measure, each of these calls must still return normally. The
    // tap is aimed at the very position given, so only the missing sprite can make it fail.
    button.setVisible(true);
    button.setPosition({0.0f, 0.0f});
    EXPECT_FALSE(button.tap({0.0f, 0.0f}));
    button.hover({0.0f, 0.0f});
    EXPECT_FALSE(button.pressed());
    EXPECT_TRUE(b.angles.empty());
}

} // namespace sprite_button_test
