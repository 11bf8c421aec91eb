/*
 * Collects the factories group by group, then indexes them by component type, so lookup and
 * registration do not depend on the order of the groups. m_owned keeps the factories alive;
 * m_byType only points into it.
 */
#include "components/ComponentFactorySet.h"

#include "components/ComponentFactoryGroups.h"
#include "components/EntityFactory.h"
#include "utils/Log.h"

namespace components {

ComponentFactorySet::ComponentFactorySet(const ComponentFactoryDeps& deps)
{
    addLinkFactories(deps, m_owned);
    addMovementFactories(deps, m_owned);
    addDefenceFactories(deps, m_owned);
    addSideFactories(deps, m_owned);
    addPresentationFactories(deps, m_owned);
    for (const auto& factory : m_owned) {
        const auto index = static_cast<size_t>(factory->componentType());
        // The range test comes first so that the array is never read past its end. The first
        // factory of a type wins.
        if (index >= kComponentTypeCount || m_byType[index] != nullptr) {
            logger_log(LOGGER_WARNING, "ComponentFactorySet: second factory for %s ignored",
                componentTypeName(factory->componentType()));
            // The ignored factory stays in m_owned, but neither find nor registerWith reaches it.
            continue;
        }
        m_byType[index] = factory.get();
    }
}

ComponentFactorySet::~ComponentFactorySet() = default;

ComponentFactory* ComponentFactorySet::find(ComponentType type) const
{
    const auto index = static_cast<size_t>(type);
    return index < kComponentTypeCount ? m_byType[index] : nullptr;
}

void ComponentFactorySet::registerWith(state::EntityFactory& entityFactory) const
{
    // The entity factory is handed references to objects that die with this set.
    for (ComponentFactory* factory : m_byType)
        if (factory != nullptr)
            entityFactory.registerFactory(*factory);
}

} // namespace components
