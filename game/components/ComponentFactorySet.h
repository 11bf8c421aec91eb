// The one factory per component type, built from the composition root's objects and registered
// with the entity factory in type order. A type whose factory does not exist is absent: its key
// then reads as an unrecognised factory code.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ComponentFactoryDeps.h"

#include <array>
#include <memory>
#include <vector>

namespace state {
class EntityFactory;
}

namespace components {

class ComponentFactorySet {
public:
    explicit ComponentFactorySet(const ComponentFactoryDeps& deps);
    ~ComponentFactorySet();
    ComponentFactorySet(const ComponentFactorySet&) = delete;
    ComponentFactorySet& operator=(const ComponentFactorySet&) = delete;

    // The factory of `type`, or null.
    ComponentFactory* find(ComponentType type) const;
    // Registers every factory with `entityFactory`, in type order.
    void registerWith(state::EntityFactory& entityFactory) const;

private:
    std::vector<std::unique_ptr<ComponentFactory>> m_owned;
    std::array<ComponentFactory*, kComponentTypeCount> m_byType{};
};

} // namespace components
