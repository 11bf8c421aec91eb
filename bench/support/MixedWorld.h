#pragma once
// A generated map for the map-drawing benchmarks: a quarter of its hexes with second-layer terrain
// (see mixedWorldText), built with the given mod.

#include "support/WorldText.h"

#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace benchsupport {

struct MixedWorld {
    MixedWorld(const staticmodel::Mod& mod, int cols, int rows, uint32_t seed)
        : builder(mod, staticItems)
    {
        std::mt19937 random(seed);
        std::string text = mixedWorldText(cols, rows, random);
        world = builder.build(text, "big.json");
    }

    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder;
    std::unique_ptr<staticmodel::World> world; // null when it did not build
};

} // namespace benchsupport
