#include "studio/ComAudio.h"

namespace studio {

ComAudio* ComAudio::create() {
    auto* component = new ComAudio();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool ComAudio::init() {
    setName(COMPONENT_NAME);
    return true;
}

}  // namespace studio
