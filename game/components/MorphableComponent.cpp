/*
 * Maps a morphable component to and from its keys, with hand-written handlers where one key does
 * not match one member. The old boolean "m" feeds the same member as "mt", and the repeated key
 * "mtd" fills a set, one type per occurrence.
 */
#include "components/MorphableComponent.h"

#include "components/KeyedValue.h"
#include "utils/Log.h"

namespace components {

namespace morphable_component_keys {

using C = MorphableComponent;

// Assigns the same member as "mt", so if an object has both, the one read later wins. No writer is
// attached, and saving expresses the value through "mt".
keyed::Read readLegacyMount(const keyed::Key<C>&, keyed::ReadContext&, C& target, bool mount)
{
    target.morphType = mount ? MorphType::Mount : MorphType::Dismount;
    return keyed::Read::Done;
}

// Each occurrence adds one type and a repeated name changes nothing. An unknown name is reported
// and stops the read, while types inserted earlier remain in the target.
keyed::Read readFurtherType(const keyed::Key<C>&, keyed::ReadContext& context, C& target, std::string_view name)
{
    MorphType type{};
    if (!morphTypeNames.find(name, type)) {
        context.report("Unrecognised morph type '" + std::string(name) + "'");
        return keyed::Read::Stop;
    }
    target.morphTypes.insert(type);
    return keyed::Read::Done;
}

void writeFurtherTypes(const C& source, vdl::utils::JsonWriter& writer, const char* key)
{
    // The set iterates by enumerator value, so types read as Move then Mount are written as Mount
    // then Move.
    for (MorphType type : source.morphTypes) {
        const auto index = static_cast<int32_t>(type);
        // Guards the name lookup: with six names, 0 to 5 pass, while 6 or -1 is logged and skipped
        // and the remaining types are still written.
        if (index < 0 || index >= static_cast<int32_t>(morphTypeNames.size())) {
            logger_log(LOGGER_WARNING, "Encountered invalid mtd: %d", index);
            continue;
        }
        writer.key(key);
        writer.string(morphTypeNames.nameOf(type));
    }
}

bool sameFurtherTypes(const keyed::Key<C>&, const C& a, const C& b)
{
    return a.morphTypes == b.morphTypes;
}

} // namespace morphable_component_keys

const keyed::Table<MorphableComponent>& MorphableComponent::keys()
{
    using namespace morphable_component_keys;
    using keyed::When;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::silent(),
            .wrongValue = {.onBool = keyed::report("Did not expect bool"), .onString = keyed::report("Did not expect string")}},
        {
            keyed::field<&C::blueprint>("b"),
            keyed::custom<C>("m").onBool(&readLegacyMount),
            keyed::named<&C::morphType>("mt", morphTypeNames).unknown(keyed::report("Unrecognised morph type '{}'")),
            keyed::field<&C::psFlag>("ps").writeWhen(When::NotDefault),
            keyed::custom<C>("mtd").onString(&readFurtherType).writtenBy(&writeFurtherTypes).comparedBy(&sameFurtherTypes),
            keyed::field<&C::dvFlag>("dv").writeWhen(When::NotDefault),
            keyed::named<&C::morphLock>("ml", morphLockNames)
                .unknown(keyed::report("Unrecognised morph lock '{}'"))
                .writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
