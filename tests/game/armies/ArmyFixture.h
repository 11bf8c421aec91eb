// The army objects over the state harness (the sample mod's blueprints and sides) with army data
// from tests/data/armies/ and a private player folder.
#pragma once

#include "armies/ArmySpec.h"
#include "armies/EntityGroup.h"
#include "armies/FixedArmies.h"
#include "core/PlayerFolder.h"
#include "game/state/GameStateHarness.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <string>

namespace vdl::test {

inline std::string armyDataRoot()
{
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data != nullptr ? data : "tests/data/") + "armies/";
}

struct FolderOfPlayer final : core::PlayerFolder {
    explicit FolderOfPlayer(std::string folder) : folder(std::move(folder)) {}
    std::string getLocalFolder() const override { return folder; }
    std::string folder;
};

struct ArmyFixture {
    TempFolder settings;
    TempFolder player;
    GameStateHarness game{settings.path()};
    FolderOfPlayer playerFolder{player.path()};
    armies::EntityGroupBuilder builder{game.entityFactory};
    armies::EntityGroupList groups{game.blueprints, builder, armyDataRoot()};
    armies::ArmySpecList specs{groups, game.sides, &playerFolder, armyDataRoot()};
    armies::FixedArmies fixed{game.blueprints, armyDataRoot()};
};

} // namespace vdl::test
