// The HUD buttons over a small battle built in code: a running view with the sample art's HUD
// sheets, the orders' battle with its query services, a command manager, a root node standing for
// the "map-overlay" window, and the HUD's signals heard, and recording fakes of the windows and
// (from game/gameui/PortStubs.h) the local player's possible orders.
#pragma once

#include "2d/Sprite.h"
#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "game/orders/OrdersFixture.h"
#include "gameui/common/HudPorts.h"
#include "menuui/TooltipCollection.h"
#include "orders/Order.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace gameui_test {

// The HUD's signals with a listener on each that writes down what was told, in order.
struct HeardSignals {
    HeardSignals()
    {
        signals.unitPicked.listen([this](int32_t entity) { calls.push_back("select " + std::to_string(entity)); });
        signals.unitDone.listen([this](int32_t entity) { calls.push_back("clear " + std::to_string(entity)); });
        signals.turnEnding.listen([this] { calls.push_back("prepareEndTurn"); });
        signals.facingDragged.listen([this](ax::Vec2 facing) {
            calls.push_back("facing hexes");
            facings.push_back(facing);
        });
        signals.facingDragEnded.listen([this] { calls.push_back("clear facing hexes"); });
    }
    HeardSignals(const HeardSignals&) = delete;
    HeardSignals& operator=(const HeardSignals&) = delete;

    gameui::HudSignals signals;
    std::vector<std::string> calls;
    std::vector<ax::Vec2> facings;
};

// What the windows are told, written down.
struct FakeWindows final : gameui::HudWindows {
    FakeWindows()
    {
        showWindow.listen([this](const std::string& name) { calls.push_back("show " + name); });
        closeWindow.listen([this](const std::string& name) { calls.push_back("close " + name); });
        setControlText.listen([this](const std::string& window, const std::string& control, const std::string& text) {
            calls.push_back(window + "/" + control + " = " + text);
            lastText = text;
        });
        showUnitInfo.listen([this](uint32_t unit) { calls.push_back("unit info " + std::to_string(unit)); });
        offerObjectivesContinue.listen([this] { calls.push_back("offer continue"); });
        showMainMenu.listen([this](bool, bool) { calls.push_back("main menu"); });
        closeResignWindows.listen([this] { calls.push_back("close resign windows"); });
        showForces.listen([this](uint32_t side, gameui::ForcesShown) { calls.push_back("forces of " + std::to_string(side)); });
    }
    FakeWindows(const FakeWindows&) = delete;
    FakeWindows& operator=(const FakeWindows&) = delete;

    std::vector<std::string> calls;
    std::string lastText;
};

struct Hud {
    static constexpr uint32_t kBlue = 1;
    static constexpr uint32_t kRed = 2;

    explicit Hud(int cols = 8, int rows = 8, const std::map<int, std::string>& hexes = {}, const std::string& extra = "")
        : view(1024.0f, 768.0f)
        , frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f)
        , fixture(cols, rows, {kBlue, kRed}, hexes, extra)
    {
        root = ax::Node::create();
        view.scene->addChild(root);
        orders.sideIndex = kBlue;
    }
    const staticmodel::Mod& mod() { return fixture.mod(); }
    state::EntityManager& entities() { return fixture.battle.entities; }
    components::TurnCounterComponent& turn() { return fixture.turn(); }

    template <typename W>
    W* add(const std::string& name, ax::Node* parent = nullptr)
    {
        W* widget = W::create();
        widget->setName(name);
        (parent != nullptr ? parent : root)->addChild(widget);
        return widget;
    }
    ax::Sprite* addSprite(const std::string& name, ax::Node* parent = nullptr)
    {
        ax::Sprite* sprite = ax::Sprite::create();
        sprite->setName(name);
        (parent != nullptr ? parent : root)->addChild(sprite);
        return sprite;
    }

    RunningView view;
    SampleArt art;
    art::Frames frames;
    gameui::PulseValue pulse;
    vdl::test::OrdersBattle fixture;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    core::Config config;
    core::PlayerRoster players;
    HeardSignals heard;
    FakeWindows windows;
    FakeOrders orders;
    ax::Node* root = nullptr; // held by the scene
};

// Runs a command text, failing the test when it does not parse.
inline void run(scripting::CommandManager& commands, const std::string& text)
{
    std::string error;
    EXPECT_TRUE(commands.runText(text, error)) << text << ": " << error;
}

} // namespace gameui_test
