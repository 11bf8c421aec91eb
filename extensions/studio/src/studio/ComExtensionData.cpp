/*
 * Gives a component its own action-tag holder and forwards the tag to it. init makes and retains
 * the holder and the destructor releases it, so the tag methods may be called only after init,
 * which create runs.
 */
#include "studio/ComExtensionData.h"

#include "base/ObjectFactory.h"
#include "studio/ActionTimelineData.h"

namespace studio {

namespace com_extension_data {
const ax::ObjectFactory::TInfo registration("ComExtensionData", +[]() -> ax::Object* { return ComExtensionData::create(); });
}

ComExtensionData* ComExtensionData::create() {
    auto* component = new ComExtensionData();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

ComExtensionData::~ComExtensionData() {
    // The holder is null if init has not run.
    if (_timelineData) {
        _timelineData->release();
    }
}

bool ComExtensionData::init() {
    setName(COMPONENT_NAME);
    _timelineData = timeline::ActionTimelineData::create(0);
    _timelineData->retain();
    return true;
}

void ComExtensionData::setActionTag(int32_t actionTag) { _timelineData->setActionTag(actionTag); }

int32_t ComExtensionData::getActionTag() const { return _timelineData->getActionTag(); }

}  // namespace studio
