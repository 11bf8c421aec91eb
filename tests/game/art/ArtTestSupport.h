// What the art tests share: a one-texture set of sprite frames registered under given names in the
// process-wide frame cache (removed again afterwards), and a sheet property list naming frames.
#pragma once

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arttest {

class CachedFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        const uint8_t pixels[64] = {};
        texture = new ax::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8,
            16, 1);
    }
    void TearDown() override
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        texture->release();
    }
    // Puts a frame named `name` in the cache.
    ax::SpriteFrame* addFrame(const std::string& name)
    {
        const float x = static_cast<float>(next++ % 16);
        ax::SpriteFrame* frame = ax::SpriteFrame::createWithTexture(texture, ax::Rect(x, 0.0f, 1.0f, 1.0f));
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        return frame;
    }

    ax::Texture2D* texture = nullptr;
    int next = 0;
};

// A sheet property list of format 2 listing `names` (all 1 x 1 at the origin).
inline std::string sheetText(const std::vector<std::string>& names)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const std::string& name : names) {
        text += "<key>" + name + "</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>offset</key>"
            "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{1,1}</string></dict>";
    }
    text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>sheet.png</string></dict></dict></plist>\n";
    return text;
}

} // namespace arttest
