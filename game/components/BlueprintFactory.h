// The streaming reader of one blueprint file: {"components": {...}, "children": {"<index>": "<name>"}}.
// "components" goes to the entity factory (which fills the draft it was given); "children" names
// the blueprints of ChildLinks slots, the first name of an index winning.
#pragma once

#include "components/Blueprint.h"
#include "utils/JsonHandler.h"

namespace state {
class EntityFactory;
}

namespace components {

class BlueprintFactory : public vdl::utils::JsonHandler {
public:
    explicit BlueprintFactory(state::EntityFactory& entityFactory);

    // The child list read.
    const Blueprint::Children& children() const { return m_children; }
    Blueprint::Children takeChildren() { return std::move(m_children); }

    bool onStartObject() override { return true; }
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onUint(uint32_t) override { return true; }
    bool onEndObject(uint32_t memberCount) override;
    bool childFinished(vdl::utils::JsonHandler*) override { return true; }
    std::string name() const override { return "BlueprintFactory"; }

private:
    state::EntityFactory& m_entityFactory;
    Blueprint::Children m_children;
    bool m_inChildren = false;
    bool m_indexPending = false;
    int32_t m_pendingIndex = -1;
};

} // namespace components
