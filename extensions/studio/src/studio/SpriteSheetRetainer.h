// Keeps the frames of the sprite sheets that armature data loaded alive while the data that named
// them stays registered: one reference per frame a sheet defined, dropped when the sheet goes.
#pragma once

#include <string>
#include <vector>

#include "base/StringHash.h"
#include "studio/Forward.h"

namespace studio {

class SpriteSheetRetainer {
public:
    // Made on first use, never destroyed.
    static SpriteSheetRetainer* getInstance();

    // Loads the sheet with the given image into the sprite frame cache and retains its frames.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
    // Removes the sheet's frames from the cache and releases them.
    void removeSpriteFrameFromFile(const std::string& plistPath);
    // Takes a reference on every frame the sheet names that the cache holds (once per sheet).
    void retainSpriteFrames(const std::string& plistPath);
    // Releases the sheet's frames; nothing when they were not retained.
    void releaseSpriteFrames(const std::string& plistPath);
    // Whether the sheet's frames are retained.
    bool isRetained(const std::string& plistPath) const { return _sheets.find(plistPath) != _sheets.end(); }

private:
    SpriteSheetRetainer() = default;

    // Null where the sheet names a frame the cache does not hold.
    ax::StringMap<std::vector<ax::SpriteFrame*>> _sheets;
};

}  // namespace studio
