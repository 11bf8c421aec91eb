/*
 * Supplies neutral defaults: the update and lifecycle hooks do nothing, while init and serialize
 * report success, so a subclass overrides just what it needs.
 */
#include "base/Component.h"

#include "base/Autoreleased.h"

namespace ax {

Component::Component() = default;

Component::~Component() = default;

Component* Component::create() {
    // The type is fixed here, so a subclass needs its own create.
    auto* component = new Component();
    return detail::autoreleaseIf(component, component->init());
}

bool Component::init() {
    return true;
}

void Component::setEnabled(bool enabled) {
    _enabled = enabled;
}

void Component::setName(std::string_view name) {
    _name.assign(name.data(), name.size());
}

void Component::setOwner(Node* owner) {
    _owner = owner;
}

void Component::update(float dt) {}

bool Component::serialize(void* data) {
    return true;
}

void Component::onEnter() {}

void Component::onExit() {}

void Component::onAdd() {}

void Component::onRemove() {}

}  // namespace ax
