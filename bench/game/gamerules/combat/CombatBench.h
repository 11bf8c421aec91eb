// The battle the combat benchmarks fight on: the tests' fixture on one of the combat test mods.
#pragma once

#include "game/gamerules/combat/CombatFixture.h"

#include <cstdlib>
#include <memory>

namespace vdl::test {

inline std::unique_ptr<CombatBattle> battleOf(const char* family)
{
    setenv("VANDREL_TEST_DATA", VANDREL_TEST_DATA_DIR, 1);
    return std::make_unique<CombatBattle>(family);
}

} // namespace vdl::test
