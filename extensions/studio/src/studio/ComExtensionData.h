// The component "ComExtensionData" every layout node carries: the node's custom property (the
// editor's user data, run by the window manager as the node's script) and its action tag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Component.h"
#include "studio/Forward.h"

namespace studio {

class ComExtensionData : public ax::Component {
public:
    static constexpr const char* COMPONENT_NAME = "ComExtensionData";

    // A new component with an empty custom property and its own action-tag holder, autoreleased.
    static ComExtensionData* create();

    ~ComExtensionData() override;
    bool init() override;

    void setCustomProperty(std::string_view property) { _customProperty = property; }
    std::string getCustomProperty() const { return _customProperty; }
    void setActionTag(int32_t actionTag);
    int32_t getActionTag() const;
    timeline::ActionTimelineData* getActionTimelineData() const { return _timelineData; }

private:
    std::string _customProperty;
    timeline::ActionTimelineData* _timelineData = nullptr;
};

}  // namespace studio
