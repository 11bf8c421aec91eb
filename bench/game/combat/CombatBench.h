// The battle the combat benchmarks fight on: the tests' fixture on one of the combat test mods.
#pragma once

#include "game/combat/CombatFixture.h"
#include "support/SourceTree.h"

#include <memory>

namespace vdl::test {

inline std::unique_ptr<CombatBattle> battleOf(const char* family)
{
    benchsupport::useSourceTree();
    return std::make_unique<CombatBattle>(family);
}

} // namespace vdl::test
