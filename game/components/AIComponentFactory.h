// Reads and writes AI components.
#pragma once

#include "components/AIComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class AIComponentFactory final : public keyed::KeyedFactory<AIComponent> {
public:
    // The scenario's World is held while its entities are read; stances and areas do not need it.
    void setContext(const staticmodel::World& world) override { m_world = &world; }
    void clearContext() override { m_world = nullptr; }

private:
    const staticmodel::World* m_world = nullptr;
};

} // namespace components
