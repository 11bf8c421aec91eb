// ax::SpriteFrameCache: the process-wide table of named sprite frames, filled from sprite-sheet
// property lists (the "frames" dictionary of formats 0-3 and the "metadata" naming the texture).
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/StringHash.h"
#include "base/Value.h"

namespace ax {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    // Created on first use.
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads the sheet `plist` (a resource path) with its texture, which the metadata names
    // relative to the sheet (else the sheet's name with ".png"), through the director's texture
    // cache. The sheet's rectangles are in texture pixels; frames get them in points. Returns the frames it added, in name order; names already in the cache keep their
    // frame. Empty when the sheet or its texture cannot be read.
    std::vector<SpriteFrame*> addSpriteFramesWithFile(std::string_view plist);
    // The same with a texture already made.
    std::vector<SpriteFrame*> addSpriteFramesWithFile(std::string_view plist, Texture2D* texture);

    // Keeps a reference to `frame` under `name`, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    // Drops the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;

    // The frames of a sheet already read, drawn from `texture` (never null).
    std::vector<SpriteFrame*> addSpriteFramesWithSheet(const ValueMap& sheet, Texture2D* texture);

    StringMap<SpriteFrame*> _frames;
};

}  // namespace ax
