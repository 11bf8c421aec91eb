/*
 * Describes the saved form of the sound component as a key table, and maps each list key to the
 * member it fills. The four name lists use custom keys whose write, test and compare steps are
 * templates on the member pointer, while the flags and the delay are ordinary fields. Loading a
 * list does not go through its key's functions: the factory asks listOf for the member when an
 * array starts, then appends the strings to it.
 */
#include "components/SoundComponent.h"

#include "components/KeyedValue.h"

#include <array>
#include <utility>

namespace components {

namespace sound_component_keys {

using C = SoundComponent;
using List = C::SoundList C::*;

// Must name the same keys and members as the table in keys(): a list present only there would be
// written, but its array would be refused on loading because listOf returns null.
constexpr std::array<std::pair<std::string_view, List>, 4> kLists{{
    {"move", &C::moveSounds},
    {"lturn", &C::lturnSounds},
    {"dest", &C::destroyedSounds},
    {"t-hit", &C::hitSounds},
}};

// An empty list is left out of the save, which loses nothing because the lists of a new component
// start empty.
template <List Member>
bool listNotEmpty(const C& sound)
{
    return !(sound.*Member).empty();
}

template <List Member>
void writeList(const C& sound, vdl::utils::JsonWriter& writer, const char* key)
{
    writer.key(key);
    writer.startArray();
    for (vdl::utils::StringPool::Handle name : sound.*Member)
        writer.string(vdl::utils::StringPool::c_str(name));
    writer.endArray();
}

// Compares handles rather than characters, element by element, so the same names in another order
// make the lists differ.
template <List Member>
bool sameList(const keyed::Key<C>&, const C& a, const C& b)
{
    return a.*Member == b.*Member;
}

// A list key: its strings arrive inside an array, which the factory reads.
template <List Member>
keyed::Key<C> list(const char* name)
{
    return keyed::custom<C>(name).writtenBy(&writeList<Member>).writeIf(&listNotEmpty<Member>).comparedBy(&sameList<Member>);
}

} // namespace sound_component_keys

const keyed::Table<SoundComponent>& SoundComponent::keys()
{
    using namespace sound_component_keys;
    using keyed::When;
    // The delay is always given with a fraction: integers take the handler base's answer.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Invalid value '{}'"),
            .wrongValue = {.onBool = keyed::report("Did not expect Bool here"), .onDouble = keyed::silent()}},
        {
            list<&C::moveSounds>("move"),
            list<&C::lturnSounds>("lturn"),
            list<&C::destroyedSounds>("dest"),
            list<&C::hitSounds>("t-hit"),
            keyed::field<&C::variableMoveSound>("vm").writeWhen(When::NotDefault),
            keyed::field<&C::mt>("mt").writeWhen(When::NotDefault),
            keyed::field<&C::moveSoundEndDelay>("msed")
                .onUint(nullptr)
                .comparedWithin(keyed::kEpsilon)
                .writeWhen(When::MagnitudeAbove, keyed::kEpsilon),
        }};
    return table;
}

SoundComponent::SoundList SoundComponent::*SoundComponent::listOf(std::string_view key)
{
    using namespace sound_component_keys;
    for (const auto& [name, member] : kLists)
        if (name == key)
            return member;
    return nullptr;
}

} // namespace components
