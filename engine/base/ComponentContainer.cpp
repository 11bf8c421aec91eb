// Every walk over the components calls out to them, and a component may (against the rules,
// but it happens) add or remove components from its callbacks. The walks therefore run over a
// retained snapshot and skip components that left the container meanwhile.
#include "base/ComponentContainer.h"

#include <vector>

#include "base/Component.h"
#include "base/Node.h"

namespace ax {

namespace {

// The components in map order, each retained until the snapshot is dropped.
class Snapshot {
public:
    explicit Snapshot(const tsl::robin_map<std::string, Component*>& components) {
        _items.reserve(components.size());
        for (const auto& entry : components) {
            entry.second->retain();
            _items.push_back(entry.second);
        }
    }
    ~Snapshot() {
        for (Component* component : _items) {
            component->release();
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    const std::vector<Component*>& items() const { return _items; }

private:
    std::vector<Component*> _items;
};

}  // namespace

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() = default;

Component* ComponentContainer::get(std::string_view name) const {
    auto it = _components.find(std::string(name));
    return it == _components.end() ? nullptr : it->second;
}

bool ComponentContainer::add(Component* component) {
    if (component == nullptr) {
        return false;
    }
    if (_components.find(component->getName()) != _components.end()) {
        return false;
    }
    _components.emplace(component->getName(), component);
    component->retain();
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(std::string_view name) {
    auto it = _components.find(std::string(name));
    if (it == _components.end()) {
        return false;
    }
    Component* component = it->second;
    _components.erase(it);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component) {
    if (component == nullptr) {
        return false;
    }
    // Copy the name: the removal may destroy the component.
    const std::string name = component->getName();
    return remove(name);
}

void ComponentContainer::removeAll() {
    if (_components.empty()) {
        return;
    }
    tsl::robin_map<std::string, Component*> components;
    components.swap(_components);
    for (auto& entry : components) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float dt) {
    if (_components.empty()) {
        return;
    }
    // A component may drop the last outside reference to its node; the node then goes after
    // the walk. Nothing of this container is touched after the owner's release.
    Node* owner = _owner;
    owner->retain();
    {
        Snapshot snapshot(_components);
        for (Component* component : snapshot.items()) {
            if (component->getOwner() == owner) {
                component->update(dt);
            }
        }
    }
    owner->release();
}

void ComponentContainer::onEnter() {
    Snapshot snapshot(_components);
    for (Component* component : snapshot.items()) {
        if (component->getOwner() == _owner) {
            component->onEnter();
        }
    }
}

void ComponentContainer::onExit() {
    Snapshot snapshot(_components);
    for (Component* component : snapshot.items()) {
        if (component->getOwner() == _owner) {
            component->onExit();
        }
    }
}

}  // namespace ax
