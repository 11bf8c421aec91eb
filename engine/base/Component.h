// ax::Component: behaviour attached to a node under a name, without subclassing the node.
//
// A component is told when it is added to and removed from its node, when the node enters and
// leaves the running scene, and every frame while it is attached (through the node's update,
// which adding a component schedules). The node files it in its ComponentContainer.
#pragma once

#include <string>
#include <string_view>

#include "base/Object.h"

namespace ax {

class Node;

class Component : public Object {
public:
    // A new component, initialised with init and autoreleased; null when init fails.
    static Component* create();

    ~Component() override;

    // Returns true; subclasses set themselves up here.
    virtual bool init();
    // Stored for subclasses; the container does not consult it.
    virtual void setEnabled(bool enabled);
    // The name under which the next add files the component; renaming later does not re-file it.
    virtual void setName(std::string_view name);
    // Set by the container; not retained.
    virtual void setOwner(Node* owner);
    // Called every frame while attached.
    virtual void update(float dt);
    // Reads reader-specific data; returns true.
    virtual bool serialize(void* data);
    // The owner entered or left the running scene.
    virtual void onEnter();
    virtual void onExit();
    // The component was filed in or taken out of its owner's container.
    virtual void onAdd();
    virtual void onRemove();

    Node* getOwner() const { return _owner; }
    const std::string& getName() const { return _name; }
    bool isEnabled() const { return _enabled; }

protected:
    Component();

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

}  // namespace ax
