// ax::ComponentContainer: a node's components, filed by name.
//
// Created by the node's first addComponent and deleted by the node's destructor after all
// components were removed. Holds one reference to each component. Components are updated in
// the map's own order (by the hash of their names), not in the order they were added.
#pragma once

#include <string>
#include <string_view>

#include <tsl/robin_map.h>

namespace ax {

class Component;
class Node;

class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    // The component filed under the name, or null.
    Component* get(std::string_view name) const;
    // Files the component under its current name, retains it, sets its owner and calls onAdd.
    // False (the component untouched) when the name is taken or the component is null.
    bool add(Component* component);
    // Takes the component out, calls onRemove, clears its owner and releases it; false when
    // nothing is filed under the name.
    bool remove(std::string_view name);
    bool remove(Component* component);
    // Removes every component as remove does, then stops the owner's per-frame update.
    void removeAll();
    // Calls update on every component, keeping the owner alive meanwhile.
    void visit(float dt);
    void onEnter();
    void onExit();
    bool isEmpty() const { return _components.empty(); }

private:
    tsl::robin_map<std::string, Component*> _components;
    Node* _owner = nullptr;
};

}  // namespace ax
