// A running view with the sample art's HUD sheets in the sprite-frame cache and on the search
// paths, the map frames over them, the game's shaders and a small battle for the overlays to
// draw on. Everything process-wide comes back as it was when the fixture goes.
#pragma once

#include "2d/SpriteFrameCache.h"
#include "game/gameui/input/InputFakes.h"
#include "art/Frames.h"
#include "game/logic/BattleFixture.h"
#include "gameui/common/PulseValue.h"
#include "platform/FileUtils.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/ProgramState.h"
#include "utils/ShaderManager.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gameui_test {

class SampleArt {
public:
    SampleArt() : m_saved(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        std::vector<std::string> paths = m_saved;
        paths.insert(paths.begin(), std::string(VANDREL_SAMPLE_ART) + "sd/");
        ax::FileUtils::getInstance()->setSearchPaths(paths);
        for (const char* sheet : {"core-ingame-alpha", "core-ingame-alpha-height", "core-ingame-alpha-fow",
                 "core-ingame-la8", "core-ingame", "core-ingame-5551-green", "infantry"})
            ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
    }
    ~SampleArt()
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ax::FileUtils::getInstance()->setSearchPaths(m_saved);
    }

private:
    std::vector<std::string> m_saved;
};

// A float uniform's value in a program state (its fragment part); NaN when absent.
inline float uniformValue(const ax::backend::ProgramState& state, const char* name)
{
    const auto location = state.getUniformLocation(name);
    size_t size = 0;
    const uint8_t* buffer = state.getFragmentUniformBuffer(size);
    if (!location || location.stages[1].offset < 0 || buffer == nullptr)
        return NAN;
    float value;
    std::memcpy(&value, buffer + location.stages[1].offset, sizeof value);
    return value;
}

struct Overlays {
    explicit Overlays(int cols = 8, int rows = 8, const std::map<int, std::string>& hexes = {},
        const std::string& extra = "")
        : view(1024.0f, 768.0f)
        , frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f)
        , battle(cols, rows, hexes, extra)
    {
        layer = ax::Node::create();
        view.scene->addChild(layer);
        other = ax::Node::create();
        view.scene->addChild(other);
    }
    const staticmodel::Mod& mod() const { return battle.worlds.modFixture.mod; }

    RunningView view;
    SampleArt art;
    art::Frames frames;
    vdl::utils::ShaderManager shaders;
    gameui::PulseValue pulse;
    vdl::test::Battle battle;
    ax::Node* layer = nullptr; // held by the scene
    ax::Node* other = nullptr;
};

} // namespace gameui_test
