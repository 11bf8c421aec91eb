#include "components/BuffComponent.h"

#include "scripting/EventData.h"
#include "scripting/EventManager.h"

#include <algorithm>

namespace components {

std::unique_ptr<Component> BuffComponent::clone() const
{
    return std::make_unique<BuffComponent>(*this);
}

bool BuffComponent::equals(const Component& other) const
{
    return buffs == static_cast<const BuffComponent&>(other).buffs;
}

bool BuffComponent::hasBuff(staticmodel::BuffType type) const
{
    return std::any_of(buffs.begin(), buffs.end(), [type](const Buff& buff) { return buff.type == type; });
}

bool BuffComponent::addBuff(staticmodel::BuffType type, int32_t value)
{
    if (hasBuff(type))
        return false;
    buffs.push_back({type, value});
    return true;
}

bool BuffComponent::removeBuff(staticmodel::BuffType type, uint32_t entity, scripting::EventManager& events)
{
    auto last = std::find_if(buffs.rbegin(), buffs.rend(), [type](const Buff& buff) { return buff.type == type; });
    if (last == buffs.rend())
        return false;
    buffs.erase(std::next(last).base());
    events.fire(scripting::EventData::make(scripting::EventTypeId::BuffRemoved, entity, static_cast<uint32_t>(type)));
    return true;
}

} // namespace components
