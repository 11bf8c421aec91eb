// The audio component a "SimpleAudio" layout node carries: a sound file and whether it loops.
// Playing it is the game's sound manager's business; the component only holds the settings.
#pragma once

#include <string>
#include <string_view>

#include "base/Component.h"

namespace studio {

class ComAudio : public ax::Component {
public:
    static constexpr const char* COMPONENT_NAME = "AudioComponent";

    // A new component named "AudioComponent", autoreleased.
    static ComAudio* create();

    bool init() override;

    void setFile(std::string_view file) { _file = file; }
    const std::string& getFile() const { return _file; }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }

private:
    std::string _file;
    bool _loop = false;
};

}  // namespace studio
