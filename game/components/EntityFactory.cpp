/*
 * Dispatches the keys of a component object to the factories registered per type and collects what
 * they build. A key that names a type resets that factory and pushes it as handler; it takes the
 * following events until it is popped, and childFinished then moves its component into the draft.
 * Validation, writing and context changes use the same array of factories, where an empty slot is
 * skipped or passes. Factories are held by plain pointer, so they must outlive their use here.
 */
#include "components/EntityFactory.h"

#include "components/DraftEntity.h"
#include "components/EntityAccess.h"
#include "utils/Log.h"

#include <fmt/format.h>

namespace state {

using components::ComponentType;

EntityFactory::EntityFactory() = default;

// The type comes back even when the slot was taken or the index is out of range, so the result
// does not tell whether the factory was stored.
ComponentType EntityFactory::registerFactory(components::ComponentFactory& factory)
{
    const ComponentType type = factory.componentType();
    const auto index = static_cast<size_t>(type);
    if (index < components::kComponentTypeCount && m_factories[index] == nullptr)
        m_factories[index] = &factory;
    return type;
}

components::ComponentFactory* EntityFactory::factory(ComponentType type) const
{
    const auto index = static_cast<size_t>(type);
    return index < components::kComponentTypeCount ? m_factories[index] : nullptr;
}

void EntityFactory::setDraft(components::DraftEntity* draft)
{
    if (draft != nullptr && m_draft != nullptr)
        logger_log(LOGGER_WARNING, "EntityFactory: Already had a DraftEntity.");
    m_draft = draft;
}

bool EntityFactory::validateType(const components::EntityAccess& entities, ComponentType type) const
{
    const components::ComponentFactory* typeFactory = factory(type);
    if (typeFactory == nullptr)
        return true;
    // A failed uniqueness check returns at once, and the factory's own check does not run.
    if (typeFactory->isUnique() && !entities.checkUnique(type))
        return false;
    return typeFactory->validateAll(entities);
}

bool EntityFactory::validateComponent(ComponentType type, const components::Component& component,
    const components::DraftEntity& draft, const std::string& context) const
{
    const components::ComponentFactory* typeFactory = factory(type);
    return typeFactory == nullptr || typeFactory->validateOne(component, draft, context);
}

void EntityFactory::writeComponent(const components::Component& component, vdl::utils::JsonWriter& writer) const
{
    if (const components::ComponentFactory* typeFactory = factory(component.type()))
        typeFactory->write(component, writer);
}

void EntityFactory::setContext(const staticmodel::World& world)
{
    for (components::ComponentFactory* typeFactory : m_factories)
        if (typeFactory != nullptr)
            typeFactory->setContext(world);
}

void EntityFactory::clearContext()
{
    for (components::ComponentFactory* typeFactory : m_factories)
        if (typeFactory != nullptr)
            typeFactory->clearContext();
}

bool EntityFactory::onStartObject()
{
    m_expectingBlueprint = false;
    m_blueprintName.clear();
    return true;
}

bool EntityFactory::onString(const char* chars, uint32_t length, bool)
{
    const std::string_view text(chars, length);
    // Tested before the key lookup, so the value is never taken for a key: in "blueprint":
    // "blueprint" the second text is stored as the name.
    if (m_expectingBlueprint) {
        m_blueprintName.assign(text);
        m_expectingBlueprint = false;
        return true;
    }
    if (text == "blueprint") {
        m_expectingBlueprint = true;
        return true;
    }
    ComponentType type{};
    components::ComponentFactory* typeFactory = findComponentType(text, type) ? factory(type) : nullptr;
    if (typeFactory == nullptr) {
        reportError(fmt::format("Unrecognised factory code '{}'", text));
        return false;
    }
    // One factory reads value after value, so its state is reset before it receives events.
    typeFactory->startValue();
    pushHandler(typeFactory);
    return true;
}

bool EntityFactory::onEndObject(uint32_t)
{
    popHandler();
    return true;
}

bool EntityFactory::childFinished(vdl::utils::JsonHandler* child)
{
    auto* typeFactory = static_cast<components::ComponentFactory*>(child);
    std::unique_ptr<components::Component> component = typeFactory->takeComponent();
    // Without a draft the finished component is destroyed on return and reading goes on.
    if (m_draft == nullptr || component == nullptr)
        return true;
    // Asked before put, so the new component does not count as its own duplicate; a duplicate is
    // still handed to the draft.
    if (m_draft->has(component->type()))
        logger_log(LOGGER_WARNING, "EntityFactory: More than one %s component",
            components::componentTypeName(component->type()));
    m_draft->put(std::move(component));
    return true;
}

} // namespace state
