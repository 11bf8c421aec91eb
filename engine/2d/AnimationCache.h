// ax::AnimationCache: the process-wide table of named animations (name to frames), filled by
// hand or from animation property lists whose frames name sprite frames of the sprite-frame
// cache. The director's reset deletes it. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "2d/Forward.h"
#include "base/Value.h"

namespace ax {

class AnimationCache {
public:
    // Created on first use.
    static AnimationCache* getInstance();
    static void destroyInstance();
    static bool hasInstance();

    ~AnimationCache();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Keeps a reference under the name, replacing an earlier animation of that name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(std::string_view name);
    // The animation of that name, or null.
    Animation* getAnimation(std::string_view name) const;
    size_t getAnimationCount() const { return _animations.size(); }

    // Reads the "animations" dictionary of an animation property list: version 1 lists frame
    // names under "frames" with one "delay"; version 2 (the "properties" dictionary's
    // "format") lists dictionaries with "spriteframe", "delayUnits" and "notification", and
    // gives "delayPerUnit", "loops" and "restoreOriginalFrame". Frames the sprite-frame cache
    // lacks are skipped with a log line; an animation without frames is not added. Sheets the
    // "properties" name under "spritesheets" are loaded first.
    void addAnimationsWithFile(std::string_view plist);
    void addAnimationsWithDictionary(const ValueMap& dictionary, std::string_view plist);

private:
    AnimationCache() = default;
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);

    // Ordered by name: nothing depends on hash order.
    std::map<std::string, Animation*, std::less<>> _animations;
};

}  // namespace ax
