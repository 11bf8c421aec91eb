/*
 * Stores a blueprint's components in an array indexed by component type, with m_mask holding one
 * bit per filled slot. Components enter through setComponent, which keeps array and mask in step;
 * makeTemplate uses it to empty a draft into a new blueprint.
 */
#include "components/Blueprint.h"

#include "components/DraftEntity.h"

namespace components {

Blueprint::Blueprint(std::string name, bool fromFile)
    : m_name(std::move(name))
    , m_fromFile(fromFile)
{
}

std::unique_ptr<Blueprint> Blueprint::makeTemplate(std::string name, const Blueprint* base, DraftEntity& draft,
    const std::set<ComponentType>& inheritedTypes)
{
    auto blueprint = std::make_unique<Blueprint>(std::move(name), false);
    blueprint->setParent(base);
    for (uint32_t t = 0; t < kComponentTypeCount; ++t)
        blueprint->setComponent(draft.take(static_cast<ComponentType>(t)));
    // This only sets marks: the inherited components themselves must already be in the draft,
    // since nothing is copied from base here.
    for (ComponentType type : inheritedTypes)
        blueprint->markInherited(type);
    return blueprint;
}

Blueprint::~Blueprint() = default;

const Component* Blueprint::component(ComponentType type) const
{
    const auto index = static_cast<size_t>(type);
    return index < kComponentTypeCount ? m_components[index].get() : nullptr;
}

void Blueprint::setComponent(std::unique_ptr<Component> component)
{
    // Null is an accepted input: makeTemplate passes on whatever the draft yields for each type.
    if (!component)
        return;
    const ComponentType type = component->type();
    const auto index = static_cast<size_t>(type);
    if (index >= kComponentTypeCount)
        return;
    // Replacing a component destroys the earlier one, so pointers obtained from component() for
    // this type become invalid.
    m_components[index] = std::move(component);
    m_mask |= componentBit(type);
}

const Blueprint* Blueprint::fileRoot() const
{
    // Parent chains are short (loading stops at ten), so a plain walk is enough.
    for (const Blueprint* blueprint = this; blueprint != nullptr; blueprint = blueprint->m_parent)
        if (blueprint->m_fromFile)
            return blueprint;
    return nullptr;
}

} // namespace components
