// A whole game over a private writable folder, for the deployer, the army session and the army
// battle: the sample mod with its army data and the crossroads meeting engagement.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/session/Game.h"
#include "state/TurnCounter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vdl::test {

inline const char* const kCrossroads = "data/data-packs/core/scenarios/meeting-engagement/crossroads/state.json";

struct ArmyGame {
    explicit ArmyGame(std::optional<uint64_t> seed = 1) : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        options.seed = seed;
        game.emplace(options);
        game->config().setInt("game-speed", 1);
    }
    // Starts a scenario; true when it loaded.
    bool start(const std::string& scenario = kCrossroads)
    {
        bool started = false;
        game->session().startGame(scenario, "", state::StartOptions(), [&](bool ok) { started = ok; });
        return started;
    }
    // The units (entities with a side and a behaviour tree) of `side`, in identifier order.
    std::vector<uint32_t> units(uint32_t side)
    {
        std::vector<uint32_t> found;
        for (const uint32_t id : game->entities().holdersInIdOrder(components::ComponentType::BehaviourTree)) {
            const auto* allegiance = game->entities().getComponent<components::AllegianceComponent>(id);
            if (allegiance != nullptr && allegiance->side == side)
                found.push_back(id);
        }
        return found;
    }
    components::TurnCounterComponent* turnCounter()
    {
        return state::turnCounter(game->entities());
    }

    TempFolder folder;
    ScopedEnvironment documents;
    core::GameOptions options;
    std::optional<core::Game> game;
};

} // namespace vdl::test
