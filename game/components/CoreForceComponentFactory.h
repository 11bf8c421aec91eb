// Reads and writes CoreForce components: an object holding the persistent name "p".
#pragma once

#include "components/CoreForceComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class CoreForceComponentFactory final : public keyed::KeyedFactory<CoreForceComponent> {
public:
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    // Outside the object a text is passed over.
    bool onString(const char* chars, uint32_t length, bool copy) override;
};

} // namespace components
