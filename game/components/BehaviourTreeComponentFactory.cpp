#include "components/BehaviourTreeComponentFactory.h"

#include "staticmodel/BehaviourTreeLibrary.h"

namespace components {

BehaviourTreeComponentFactory::BehaviourTreeComponentFactory(behaviours::BehaviourTreeLibrary* library)
    : m_library(library)
{
}

const behaviours::BehaviourTree* BehaviourTreeComponentFactory::findTree(const std::string& name)
{
    const behaviours::BehaviourTree* tree = m_library == nullptr ? nullptr : m_library->getTree(name);
    m_treeMissing = tree == nullptr;
    return tree;
}

void BehaviourTreeComponentFactory::startValue()
{
    KeyedFactory::startValue();
    m_treeMissing = false;
}

std::unique_ptr<Component> BehaviourTreeComponentFactory::takeComponent()
{
    std::unique_ptr<Component> component = KeyedFactory::takeComponent();
    if (m_treeMissing)
        component.reset();
    m_treeMissing = false;
    return component;
}

} // namespace components
