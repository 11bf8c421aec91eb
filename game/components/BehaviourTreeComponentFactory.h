// Reads and writes the BehaviourTree component: {"t": tree name, "po": true}. Tree names resolve
// through the behaviour-tree library; an unknown tree leaves the factory without a component.
#pragma once

#include "components/BehaviourTreeComponent.h"
#include "components/KeyedFactory.h"

#include <memory>
#include <string>


namespace components {

class BehaviourTreeLookup;

class BehaviourTreeComponentFactory final : public keyed::KeyedFactory<BehaviourTreeComponent> {
public:
    // `library` may be null (tools, tests): every tree name then reads as unknown.
    explicit BehaviourTreeComponentFactory(BehaviourTreeLookup* library);

    // The tree `name`, loading it on first use; null when there is none, which also drops the
    // component in the making.
    const BehaviourTreeIdentity* findTree(const std::string& name);

    void startValue() override;
    std::unique_ptr<Component> takeComponent() override;
    // Kept for the trees; reading does not use it.
    void setContext(const staticmodel::World& world) override { m_world = &world; }
    void clearContext() override { m_world = nullptr; }

private:
    BehaviourTreeLookup* m_library;
    const staticmodel::World* m_world = nullptr;
    bool m_treeMissing = false;
};

} // namespace components
