/*
 * Saves which behaviour tree an entity uses and whether an order is in progress, and controls what
 * happens to the tree's running state on copy and reset. Trees are stored by name and found again
 * through the factory doing the read.
 */
#include "components/BehaviourTreeComponent.h"

#include "components/BehaviourTreeIdentity.h"
#include "components/BehaviourTreeComponentFactory.h"
#include "components/KeyedValue.h"

namespace components {

namespace {

const BehaviourTreeIdentity* findTree(keyed::ReadContext& context, std::string_view name)
{
    return context.factory<BehaviourTreeComponentFactory>().findTree(std::string(name));
}

// "t" has no write condition, so a component without a tree gets here with null and yields an
// empty name.
std::string_view treeName(const BehaviourTreeIdentity* tree)
{
    return tree == nullptr ? std::string_view() : std::string_view(tree->name());
}

} // namespace

const keyed::Table<BehaviourTreeComponent>& BehaviourTreeComponent::keys()
{
    using C = BehaviourTreeComponent;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised key '{}'"),
            .wrongValue = {.onBool = keyed::report("Did not expect Bool in state '{state}'"),
                .onString = keyed::report("Did not expect String in state '{state}'")}},
        {
            keyed::lookup<&C::tree, BehaviourTreeIdentity>("t", &findTree, &treeName)
                .unknown(keyed::report("No such behaviour tree '{}'")),
            keyed::field<&C::orderInProgress>("po").writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

// Members not listed take their defaults, so a copy is awake, not halted or stopped; the node data
// sits in unique_ptrs, which cannot be copied.
BehaviourTreeComponent::BehaviourTreeComponent(const BehaviourTreeComponent& other)
    : KeyedComponent(other)
    , tree(other.tree)
    , orderInProgress(other.orderInProgress)
{
}

// Keeps `tree`, `currentOrder`, `halted` and `stopped`, so a reset alone does not release a halted
// tree.
void BehaviourTreeComponent::resetRunningState()
{
    wake();
    sharedNodeData.reset();
    nodeDataById.clear();
    nodeDataByType.clear();
}

} // namespace components
