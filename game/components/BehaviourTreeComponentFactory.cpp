/*
 * Resolves tree names while a component is read, and withholds the finished component when the
 * last lookup failed. findTree records the outcome in m_treeMissing and takeComponent acts on it;
 * both startValue and takeComponent clear it, so one value's failure cannot reach the next.
 */
#include "components/BehaviourTreeComponentFactory.h"

#include "components/BehaviourTreeLookup.h"

namespace components {

BehaviourTreeComponentFactory::BehaviourTreeComponentFactory(BehaviourTreeLookup* library)
    : m_library(library)
{
}

const BehaviourTreeIdentity* BehaviourTreeComponentFactory::findTree(const std::string& name)
{
    const BehaviourTreeIdentity* tree = m_library == nullptr ? nullptr : m_library->findTree(name);
    // A null library counts as a miss, and a later successful lookup in the same value clears an
    // earlier miss.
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
