// The streaming reader of one component object: the "components" of a blueprint, an entity of a
// state's "entities", a template of "spawnable", the "c" object of replay data. Each key names a
// component type (exactly, case-sensitive) whose registered factory reads the value; the key
// "blueprint" names the object's blueprint. Components go into the draft set with `setDraft`,
// which must be set before an object is read.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ComponentType.h"
#include "staticmodel/Forward.h"
#include "utils/JsonHandler.h"

#include <array>
#include <string>

namespace vdl::utils {
class JsonWriter;
}
namespace components {
class DraftEntity;
class EntityAccess;
}

namespace state {

// Lives beside the component factories it drives; the name space stays that of its users.
class EntityFactory : public vdl::utils::JsonHandler {
public:
    EntityFactory();

    // Registers the reader and writer of one type (the first registration of a type wins); returns the type.
    components::ComponentType registerFactory(components::ComponentFactory& factory);
    // The factory of `type`, or null when none is registered.
    components::ComponentFactory* factory(components::ComponentType type) const;

    // Where read components go; null when done. Replacing a set draft warns.
    void setDraft(components::DraftEntity* draft);
    // The draft set, or null.
    components::DraftEntity* draft() const { return m_draft; }
    // The last "blueprint" value read (emptied at the start of each object).
    const std::string& currentBlueprintName() const { return m_blueprintName; }

    // Post-load check of one type: its uniqueness when the factory asks for it, then the factory's own.
    bool validateType(const components::EntityAccess& entities, components::ComponentType type) const;
    // The factory's check of one drafted component.
    bool validateComponent(components::ComponentType type, const components::Component& component,
        const components::DraftEntity& draft, const std::string& context) const;
    // Writes the component's value through its type's factory (nothing when none is registered).
    void writeComponent(const components::Component& component, vdl::utils::JsonWriter& writer) const;
    // The World to every factory, in type order, and its end.
    void setContext(const staticmodel::World& world);
    void clearContext();

    // ---- Reading ----
    bool onStartObject() override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onEndObject(uint32_t memberCount) override;
    bool childFinished(vdl::utils::JsonHandler* child) override;
    std::string name() const override { return "EntityFactory"; }
    void abandon() override { m_draft = nullptr; }

private:
    std::array<components::ComponentFactory*, components::kComponentTypeCount> m_factories{};
    components::DraftEntity* m_draft = nullptr;
    bool m_expectingBlueprint = false;
    std::string m_blueprintName;
};

} // namespace state
