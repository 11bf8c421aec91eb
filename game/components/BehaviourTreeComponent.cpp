#include "components/BehaviourTreeComponent.h"

namespace components {

std::unique_ptr<Component> BehaviourTreeComponent::clone() const
{
    auto copy = std::make_unique<BehaviourTreeComponent>();
    copy->tree = tree;
    copy->orderInProgress = orderInProgress;
    return copy;
}

void BehaviourTreeComponent::resetRunningState()
{
    sharedNodeData.reset();
    nodeDataById.clear();
    nodeDataByType.clear();
}

} // namespace components
