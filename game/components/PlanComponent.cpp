/*
 * Maps a plan to JSON: a lead under "a" and the planned hexes under "p", an array of {"t": turn,
 * "h": hex} objects. One flat table serves both levels, so "t" and "h" act on the last entry of
 * `planned`. Lookup by turn works on the same list.
 */
#include "components/PlanComponent.h"

#include "components/KeyedIntegers.h"

namespace components {

namespace plan_component_keys {

using C = PlanComponent;

// "t" and "h" fill the last entry of "p"; there must be one.
template <auto Field>
keyed::Read readEntry(const keyed::Key<C>& key, keyed::ReadContext& context, C& target, int32_t value)
{
    // back() on an empty list is undefined behaviour, so a "t" or "h" with no entry to fill is
    // reported and stops the read.
    if (target.planned.empty()) {
        context.report(std::string("Key '") + key.name + "' outside a plan entry");
        return keyed::Read::Stop;
    }
    target.planned.back().*Field = value;
    return keyed::Read::Done;
}

template <auto Field>
keyed::Read readEntryUint(const keyed::Key<C>& key, keyed::ReadContext& context, C& target, uint32_t value)
{
    // 2147483647 still fits; 4294967295 would turn into -1 in the cast, the value hexForTurn
    // returns for no planned hex.
    if (value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        context.report("Value " + std::to_string(value) + " of '" + key.name + "' is out of range");
        return keyed::Read::Stop;
    }
    return readEntry<Field>(key, context, target, static_cast<int32_t>(value));
}

void writePlanned(const C& plan, vdl::utils::JsonWriter& writer, const char* key)
{
    writer.key(key);
    writer.startArray();
    for (const PlannedHex& entry : plan.planned) {
        writer.startObject();
        writer.key("t");
        writer.int32(entry.turn);
        writer.key("h");
        writer.int32(entry.hex);
        writer.endObject();
    }
    writer.endArray();
}

// Order counts: the same entries in another sequence make the plans differ.
bool samePlanned(const keyed::Key<C>&, const C& a, const C& b)
{
    return a.planned == b.planned;
}

} // namespace plan_component_keys

const keyed::Table<PlanComponent>& PlanComponent::keys()
{
    using namespace plan_component_keys;
    // "t" and "h" have no writer or comparison of their own, as writePlanned and samePlanned cover
    // them under "p".
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised String '{}'"),
         .wrongValue = {.onInt = keyed::report("Did not expect Int here"),
             .onUint = keyed::report("Did not expect Uint here"),
             .onString = keyed::report("Did not expect String here")}},
        {
            // The lead counts for equality too: a plan differing from its blueprint's only there is saved.
            keyed::field<&C::lead>("a").onInt(nullptr).onUint(&readUintIntoInt32<&C::lead>),
            keyed::custom<C>("p").writtenBy(&writePlanned).comparedBy(&samePlanned),
            keyed::custom<C>("t").onInt(&readEntry<&PlannedHex::turn>).onUint(&readEntryUint<&PlannedHex::turn>),
            keyed::custom<C>("h").onInt(&readEntry<&PlannedHex::hex>).onUint(&readEntryUint<&PlannedHex::hex>),
        }};
    return table;
}

// Scans from the front, so the list need not be sorted and the first match wins: with (turn 3, hex
// 10) before (turn 3, hex 12), turn 3 gives 10. A turn without an entry gives -1.
int32_t PlanComponent::hexForTurn(int32_t turn) const
{
    for (const PlannedHex& entry : planned)
        if (entry.turn == turn)
            return entry.hex;
    return -1;
}

} // namespace components
