// What the information panels' tests share: a running view, sprite frames made in code (one white
// texture, a frame of the asked size per name) and layout panels whose named controls are built
// in code, as a window layout gives them.
#pragma once

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "game/gameui/input/InputFakes.h"
#include "art/Frames.h"
#include "renderer/Texture2D.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gameui_test {

// The mod file of the combat test mod `family` (tests/data/combat-<family>/) with `changes` made
// to its text, each a search text and its replacement.
inline std::string combatModText(const std::string& family, const std::vector<std::pair<std::string, std::string>>& changes = {})
{
    const char* data = std::getenv("VANDREL_TEST_DATA");
    std::ifstream in(std::string(data ? data : "tests/data/") + "combat-" + family + "/data/mod.json");
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    for (const auto& [from, to] : changes)
        text.replace(text.find(from), from.size(), to);
    return text;
}

// The sample mod's file (data/mod.json) with `members` (JSON members, each followed by a comma)
// put first, so that they take the place of the file's own.
inline std::string sampleModWith(const std::string& members)
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::ifstream in(std::string(root ? root : "") + "data/mod.json");
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    text.insert(text.find('{') + 1, members);
    return text;
}

// The Napoleonic test mod, with action points when asked.
inline std::string napoleonicModText(bool actionPoints = false)
{
    return combatModText("napoleonic",
        {{"\"era\": \"Napoleonic\"", actionPoints ? "\"era\": \"Napoleonic\", \"actionPoints\": true" : "\"era\": \"Napoleonic\""}});
}

// A sheet "<folder>/<folder>.plist" under `root` whose frames are `names` (each "folder/name.png"),
// drawn from a small test texture.
inline void writeSheet(const std::string& root, const std::string& folder, const std::vector<std::string>& names)
{
    std::filesystem::create_directories(root + "/" + folder);
    std::filesystem::copy_file(std::string(VANDREL_TEST_SOURCE_DATA) + "render/sheet/pieces.png",
        root + "/" + folder + "/" + folder + ".png");
    std::ofstream out(root + "/" + folder + "/" + folder + ".plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>frames</key><dict>";
    for (const std::string& name : names)
        out << "<key>" << folder << "/" << name << ".png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
            << "<key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key>"
            << "<string>{2,2}</string></dict>";
    out << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>"
        << folder << ".png</string></dict></dict></plist>\n";
}

class TestFrames {
public:
    TestFrames()
    {
        std::vector<uint8_t> white(kSide * kSide * 4, 255);
        m_texture = new ax::Texture2D();
        m_texture->initWithData(white.data(), white.size(), ax::backend::PixelFormat::RGBA8, kSide, kSide);
    }
    ~TestFrames()
    {
        for (const std::string& name : m_names)
            ax::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        m_texture->release();
    }
    TestFrames(const TestFrames&) = delete;
    TestFrames& operator=(const TestFrames&) = delete;

    // The frame `name`, `w` x `h` pixels at (x, y) of the texture.
    ax::SpriteFrame* add(const std::string& name, float w, float h, float x = 0.0f, float y = 0.0f)
    {
        ax::SpriteFrame* frame = ax::SpriteFrame::createWithTexture(m_texture, ax::Rect(x, y, w, h));
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        m_names.push_back(name);
        return frame;
    }

private:
    static constexpr int kSide = 256;
    ax::Texture2D* m_texture = nullptr;
    std::vector<std::string> m_names;
};

// A layout panel of `width` x `height` with controls added by name; held until the test ends.
class PanelLayout {
public:
    PanelLayout(float width = 300.0f, float height = 260.0f)
    {
        m_root = ax::ui::Layout::create();
        m_root->retain();
        m_root->setContentSize({width, height});
    }
    ~PanelLayout() { m_root->release(); }
    PanelLayout(const PanelLayout&) = delete;
    PanelLayout& operator=(const PanelLayout&) = delete;

    ax::ui::Layout* root() const { return m_root; }
    ax::Sprite* sprite(const std::string& name, ax::Vec2 position, const std::string& frame = "")
    {
        ax::Sprite* sprite = frame.empty() ? ax::Sprite::create() : ax::Sprite::createFromFrameName(frame);
        sprite->setName(name);
        sprite->setAnchorPoint(ax::Vec2::ZERO);
        sprite->setPosition(position);
        m_root->addChild(sprite);
        return sprite;
    }
    ax::ui::Text* text(const std::string& name, ax::Vec2 position, const std::string& initial = "")
    {
        ax::ui::Text* text = ax::ui::Text::createWithText(initial, "", 12.0f);
        text->setName(name);
        text->setAnchorPoint(ax::Vec2::ZERO);
        text->setPosition(position);
        m_root->addChild(text);
        return text;
    }
    template <typename T = ax::Node>
    T* find(const std::string& name) const
    {
        return dynamic_cast<T*>(m_root->getChildByName(name));
    }

private:
    ax::ui::Layout* m_root = nullptr;
};

// The view, the frames front end at scale `scale` and the code-made frames.
struct PanelScene {
    explicit PanelScene(float scale = 1.0f)
        : view(1024.0f, 768.0f), frames(*ax::SpriteFrameCache::getInstance(), 1.0f, scale)
    {
    }
    RunningView view;
    art::Frames frames;
    TestFrames made;
};

} // namespace gameui_test
