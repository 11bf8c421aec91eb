// Reader and writer of one component type's JSON value; one per type, built once and registered
// with the entity factory, which pushes it when it meets the type's name as a key.
//
// Reading: the factory receives the value's events (an object from its opening brace, an array,
// or a single scalar), creates the component at the event that starts the value, and calls
// `popHandler` at the event that completes it; the entity factory then takes the component with
// `takeComponent`. A factory holds at most one component in the making.
//
// Most factories are written with the keyed-value template (components/KeyedValue.h), which turns
// one description of a component's keys into reading, writing and comparing.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"
#include "staticmodel/Forward.h"
#include "utils/JsonHandler.h"

#include <memory>
#include <string>

namespace vdl::utils {
class JsonWriter;
}

namespace components::keyed {
class TableBase;
}

namespace components {

class DraftEntity;
class EntityAccess;

class ComponentFactory : public vdl::utils::JsonHandler {
public:
    // Accepted; factories push no children of their own unless they say so.
    bool childFinished(vdl::utils::JsonHandler* child) override { return true; }
    // The type's name: the prefix of this factory's parse errors.
    std::string name() const override { return componentTypeName(componentType()); }
    void abandon() override {}

    // Told before the factory receives a new value (the entity factory does it before pushing):
    // forgets whatever a stopped read left half done.
    virtual void startValue() {}
    // The component just read; ownership passes to the caller (null when none was completed).
    virtual std::unique_ptr<Component> takeComponent() = 0;
    // The type this factory reads and writes.
    virtual ComponentType componentType() const = 0;
    // Whether the whole store must hold exactly one component of this type (checked after loads).
    virtual bool isUnique() const { return false; }
    // Checks every component of this type in the store after a state load; false fails the load.
    virtual bool validateAll(const EntityAccess& entities) const { return true; }
    // Checks one component read for an entity, blueprint or template; `context` ends its messages.
    virtual bool validateOne(const Component& component, const DraftEntity& draft, const std::string& context) const
    {
        return true;
    }
    // Writes the component's value (an object, array or bare number) as one JSON value.
    virtual void write(const Component& component, vdl::utils::JsonWriter& writer) const = 0;
    // The World of the scenario being read, and its end.
    virtual void setContext(const staticmodel::World& world) {}
    virtual void clearContext() {}
    // The table of the keys this factory reads, for the modder's reference; null for a factory
    // with a reader of its own.
    virtual const keyed::TableBase* keyTable() const { return nullptr; }
};

} // namespace components
