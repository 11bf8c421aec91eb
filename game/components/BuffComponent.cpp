/*
 * Describes how one buff is read and written, and edits an entity's buff list. addBuff refuses a
 * type that is already present, but a list filled directly can hold repeats, so removeBuff takes
 * one entry at a time, starting from the back.
 */
#include "components/BuffComponent.h"

#include "components/KeyedValue.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"

#include <algorithm>

namespace components {

const keyed::Table<BuffComponent::Buff>& BuffComponent::Buff::keys()
{
    using B = BuffComponent::Buff;
    // Applies to an unsigned number that arrives while no key is pending: it is dropped without a
    // report.
    static const keyed::ValueRefusals withoutKey{.onUint = keyed::ignore()};
    // "v" also takes negative numbers: values are written as signed integers and must read back.
    static const keyed::Table<B> table{
        {.unknownKey = keyed::report("Unrecognised key '{}'"),
            .wrongValue = {.onString = keyed::report("Did not expect String here")},
            .valueWithoutKey = &withoutKey},
        {
            keyed::custom<B>("t")
                .onUint([](const keyed::Key<B>&, keyed::ReadContext&, B& buff, uint32_t type) {
                    buff.type = static_cast<staticmodel::BuffType>(type);
                    return keyed::Read::Done;
                })
                .writtenBy([](const B& buff, vdl::utils::JsonWriter& writer, const char* key) {
                    // Written as unsigned to match the onUint reader above, which takes the number
                    // back into the enum.
                    writer.key(key);
                    writer.uint32(static_cast<uint32_t>(buff.type));
                }),
            keyed::field<&B::value>("v"),
        }};
    return table;
}

std::unique_ptr<Component> BuffComponent::clone() const
{
    return std::make_unique<BuffComponent>(*this);
}

bool BuffComponent::equals(const Component& other) const
{
    // Order matters: the same buffs in a different sequence compare as unequal.
    return buffs == static_cast<const BuffComponent&>(other).buffs;
}

bool BuffComponent::hasBuff(staticmodel::BuffType type) const
{
    return std::any_of(buffs.begin(), buffs.end(), [type](const Buff& buff) { return buff.type == type; });
}

bool BuffComponent::addBuff(staticmodel::BuffType type, int32_t value)
{
    // The existing entry keeps its value; a second add neither raises nor replaces it.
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
    // A reverse iterator's base() lies one past its element. With three buffs and the match at
    // index 2, base() is index 3, so stepping on once first gives index 2, the entry to erase.
    buffs.erase(std::next(last).base());
    // Fired after the erase, so the removed entry is already gone from the list when the event
    // goes out.
    events.fire(scripting::EventData::make(scripting::EventTypeId::BuffRemoved, entity, static_cast<uint32_t>(type)));
    return true;
}

} // namespace components
