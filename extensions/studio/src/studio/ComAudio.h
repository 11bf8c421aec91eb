// The audio component a "SimpleAudio" layout node carries: a sound file and whether it loops.
// Playing it is the game's sound manager's business; the component only holds the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "base/Component.h"
#include "studio/Forward.h"

namespace studio {

class ComAudio : public ax::Component {
public:
    static constexpr const char* COMPONENT_NAME = "AudioComponent";

    // A component description of an older scene form: a JSON object, or the record of a binary
    // document whose elements are, in order, (unread), class name, component name, (unread),
    // file data (path, unread, resource type) and loop flag. Set the one of the form read.
    struct Description {
        const rapidjson::Value* json = nullptr;
        const LegacyBinaryNode* binary = nullptr;
    };

    // A new component named "AudioComponent", autoreleased.
    static ComAudio* create();

    bool init() override;
    // Reads a Description: the name, and for the classes "BackgroundAudio" and "AudioComponent"
    // the file (a full path) and the loop flag. Whether the component was set up.
    bool serialize(void* description) override;

    void setFile(std::string_view file) { _file = file; }
    const std::string& getFile() const { return _file; }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    // The component plays nothing itself.
    void start() { _startedSoundId = 0; }
    void stop() {}
    uint32_t getStartedSoundId() const { return _startedSoundId; }

private:
    std::string _file;
    bool _loop = false;
    uint32_t _startedSoundId = 0;
};

}  // namespace studio
