// Shared fixtures of the static model tests: the sample mod of data/, a mod built from a text, and
// worlds built from texts.
#pragma once

#include "core/Config.h"
#include "support/LogCapture.h"
#include "support/ResourceRoot.h"
#include "support/TempFolder.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <fstream>
#include <memory>
#include <string>

namespace vdl::test {

// A Mod read from `modFile` (the sample mod by default), with its side list and settings.
struct ModFixture {
    explicit ModFixture(const std::string& modFile = "data/mod.json", float hitPointsFontScale = 1.0f,
        float generalUIScale = 1.0f)
        : config(settingsFolder.path()),
          mod(sides, staticmodel::ArtDefinition::Standard, config, hitPointsFontScale, generalUIScale, modFile)
    {
    }

    TempFolder settingsFolder;
    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
};

// A mod file written into a private folder from `text`.
struct ModText {
    explicit ModText(const std::string& text)
    {
        std::ofstream(folder.file("mod.json")) << text;
    }
    std::string path() const { return folder.file("mod.json"); }
    TempFolder folder;
};

// Builds worlds with the sample mod.
struct WorldFixture {
    // `modFile` another mod than the sample one (a path as ModFixture takes it).
    explicit WorldFixture(const std::string& modFile = "data/mod.json") : modFixture(modFile) {}
    std::unique_ptr<staticmodel::World> build(std::string text, const std::string& name = "test-world.json")
    {
        staticmodel::WorldBuilder builder(modFixture.mod, staticItems);
        return builder.build(text, name);
    }

    ModFixture modFixture;
    staticmodel::StaticItemSpecManager staticItems;
};

// A world file of `cols` x `rows` hexes; `hexes` is the JSON text of the hex list's elements
// (empty objects when not given), `extra` more top-level members (with a leading comma).
inline std::string worldText(int cols, int rows, const std::string& hexes = "", const std::string& extra = "",
    int sideTypeCount = 14)
{
    std::string list = hexes;
    if (list.empty()) {
        for (int i = 0; i < cols * rows; ++i)
            list += i ? ",{}" : "{}";
    }
    return "{\"map\":{\"cols\":" + std::to_string(cols) + ",\"rows\":" + std::to_string(rows) +
        ",\"hsttc\":" + std::to_string(sideTypeCount) + ",\"hexes\":[" + list + "]}" + extra + "}";
}

} // namespace vdl::test

namespace vdl::test {

// A private resource root for one test: files written here are what the definition managers
// find under data/. Must be made before anything resolves a resource; the earlier root comes
// back when it goes.
struct ResourceFolder {
    ResourceFolder() : root(folder.path()) {}
    void write(const std::string& relativePath, const std::string& text) const
    {
        const std::string path = folder.file(relativePath);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    TempFolder folder;
    ResourceRoot root;
};

} // namespace vdl::test
