// The camera handler over a small battle's state: two sides' camera entities at (5, 5), a turn
// counter, the local player 0, and the input handler on a running 1024 x 768 view (zoom 1, the
// sample mod's spacing).
#pragma once

#include "game/gameui/input/InputFakes.h"
#include "components/CameraComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "game/logic/BattleFixture.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/input/InputHandler.h"
#include "gameui/input/PerformanceMonitor.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace gameui_test {

// The side is a plain public field, so a test can change who is viewing between two calls on the
// same camera handler.
struct Roster final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return local; }
    uint32_t local = 0;
};

// Declaration order matters here: config reads the path of settings, monitor takes config, and
// camera takes battle, roster, keys and commands, so those must stay above it. Members are
// destroyed in reverse, which lets camera go before what it was built from.
struct Cameras {
    explicit Cameras(int cols = 30, int rows = 20)
        : view(1024.0f, 768.0f)
        , battle(cols, rows)
        , config(settings.path())
        , monitor(config)
        , camera(battle.worlds.modFixture.mod, battle.entities, roster,
              [this](gameui::PanAction action) { return keys(action); }, commands)
    {
        root = ax::Node::create();
        // The node has no parent to own it, so this retain keeps it alive beyond the autorelease
        // pool; the destructor's release balances it.
        root->retain();
        // The two handlers need each other: input takes camera in its constructor, and camera then
        // gets its pointer to input through setInputHandler.
        input = std::make_unique<gameui::InputHandler>(*root, screen, camera, *view.camera, *root, config,
            battle.worlds.modFixture.mod, false, monitor);
        camera.setInputHandler(input.get());
        camera.setListener([this](ax::Vec3 p) { listener.push_back(p); });
        battle.add<components::TurnCounterComponent>(1).phasingSide = 0;
        for (uint32_t side = 0; side < 2; ++side) {
            // Side 0's camera is entity 100 and side 1's is 101; centre() and setCentre() find
            // them by the same sum, so the three must change together.
            const state::EntityID id = 100 + side;
            battle.add<components::CameraComponent>(id);
            battle.unitAt(id, 0, side);
            // This comes last because setCentre() uses the position component without a null
            // check, so the entity must have one by now.
            setCentre(side, {5.0f, 5.0f});
        }
        camera.setGrid(&battle.world->grid());
    }
    ~Cameras()
    {
        // The order is fixed: camera drops its raw pointer before input is destroyed, and input
        // goes before the root node it was built on is released.
        camera.setInputHandler(nullptr);
        input.reset();
        root->release();
    }
    ax::Vec2 centre(uint32_t side) const
    {
        const auto* p = battle.entities.getComponent<components::PositionComponent>(100 + side);
        return {p->position.x, p->position.y};
    }
    void setCentre(uint32_t side, ax::Vec2 c)
    {
        auto* p = battle.entities.getComponent<components::PositionComponent>(100 + side);
        p->position = ax::Vec3(c.x, c.y, 0.0f);
    }
    // Hands back only the error text, which is empty when the script reported none; a command that
    // merely logs a warning therefore still gives "".
    std::string run(const std::string& text)
    {
        std::string error;
        commands.runText(text, error);
        return error;
    }

    RunningView view;
    vdl::test::Battle battle;
    vdl::test::TempFolder settings;
    core::Config config;
    vdl::utils::PerformanceMonitor monitor;
    Roster roster;
    FakeKeys keys;
    RecordingScreen screen;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    gameui::CameraHandler camera;
    ax::Node* root = nullptr;
    std::unique_ptr<gameui::InputHandler> input;
    std::vector<ax::Vec3> listener;
};

} // namespace gameui_test
