/*
 * Maps a side's fields to the keys of its saved form through one table that serves both reading
 * and writing. Two entries lean on the factory that is reading: the side code is looked up in its
 * specification list, and the visibility text is cut to the hex count of its World. The read
 * context must therefore carry a SideComponentFactory. That factory's finish step later fits the
 * flags to the map and refuses a side without a specification.
 */
#include "components/SideComponent.h"

#include "components/KeyedValue.h"
#include "components/SideComponentFactory.h"
#include "staticmodel/SideSpec.h"

namespace components {

// The names stand in the order of the enumerator values, Casual 0 to Hard 2; they are the text of
// "aid", so renaming one would break older saves.
const staticmodel::NameTable<AIDifficulty, 3> kAIDifficultyNames{
    "[Unknown AIDifficulty]", {"Casual", "Standard", "Hard"}};
const staticmodel::NameTable<HomeEdge, 3> kHomeEdgeNames{"[Unknown HomeEdge]", {"Unset", "North", "South"}};

namespace side_component_keys {

using C = SideComponent;
using keyed::Read;
using keyed::ReadContext;

const staticmodel::SideSpec* findSide(ReadContext& context, std::string_view code)
{
    return context.factory<SideComponentFactory>().findSideSpec(code);
}

// Reads through `spec` without a check, so it must not be called for a side that has no
// specification.
std::string_view sideCode(const staticmodel::SideSpec* spec)
{
    return spec->code;
}

// Decoding appends to the flags already present, none on a new side, so a second "vis" could only
// fill up to the hex count.
Read readVisibility(const keyed::Key<C>&, ReadContext& context, C& side, std::string_view text)
{
    // Without a World there is no hex count to size the flags by; fog of war fills them later.
    if (const staticmodel::World* world = context.factory<SideComponentFactory>().world())
        SideComponentFactory::decodeVisibility(text, SideComponentFactory::hexCountOf(*world), side.hexVisibility);
    // Also the answer when there is no World: the text counts as read and the flags stay as they
    // were.
    return Read::Done;
}

// Consumes the text and leaves the side untouched, so an old key is accepted rather than reported
// as unrecognised.
Read acceptAndIgnore(const keyed::Key<C>&, ReadContext&, C&, std::string_view)
{
    return Read::Done;
}

} // namespace side_component_keys

const keyed::Table<SideComponent>& SideComponent::keys()
{
    using namespace side_component_keys;
    using keyed::When;
    // Built on the first call and shared by every side; entry order is written order, so moving an
    // entry changes the saved text.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised key '{}'"),
         .wrongValue = {.onBool = keyed::report("Unrecognised itemKey on receiving Bool"),
             .onInt = keyed::ignore(),
             .onUint = keyed::ignore(),
             .onDouble = keyed::silent(),
             .onString = keyed::silent()}},
        {
            keyed::field<&C::initialUnitCount>("iuc").within(vdl::utils::ranges::kUnitCount),
            keyed::field<&C::initialUnitVictoryPoints>("iuvp").within(vdl::utils::ranges::kSidePoints),
            keyed::field<&C::lossesCount>("lc").within(vdl::utils::ranges::kUnitCount),
            keyed::field<&C::lossesVictoryPoints>("lvp").within(vdl::utils::ranges::kSidePoints),
            keyed::field<&C::spawnedUnitCount>("suc").within(vdl::utils::ranges::kUnitCount),
            keyed::field<&C::spawnedUnitVictoryPoints>("suvp").within(vdl::utils::ranges::kSidePoints),
            // Any value other than 0 is written, so a negative total survives a save.
            keyed::field<&C::exitedUnitVictoryPoints>("euvp").within(vdl::utils::ranges::kSidePoints).writeWhen(When::NotDefault),
            keyed::field<&C::adHocVPs>("ahvp").within(vdl::utils::ranges::kSidePoints).writeWhen(When::NotDefault),
            keyed::lookup<&C::sideSpec, staticmodel::SideSpec>("code", &findSide, &sideCode)
                .unknown(keyed::report("Can't load side '{}'"))
                .writeWhen(When::NotEmpty),
            keyed::named<&C::aiDifficulty>("aid", kAIDifficultyNames).unknown(keyed::silent()),
            keyed::field<&C::lossesLimitLine>("lll").signedIntegers(),
            keyed::field<&C::resigned>("s").writeWhen(When::NotDefault),
            // Exactly 0 is left out; any other score, however small, decides "gameOver" and is kept.
            keyed::field<&C::score>("sc").signedIntegers().writeWhen(When::NotDefault),
            keyed::field<&C::alliance>("al").writeWhen(When::NotEmpty),
            keyed::named<&C::homeEdge>("h", kHomeEdgeNames).unknown(keyed::silent()).writeWhen(When::NotDefault),
            keyed::custom<C>("vis").onString(&readVisibility).writtenBy(&SideComponentFactory::writeVisibility),
            // The display name is derived from the code; older files carry it.
            keyed::custom<C>("dn").onString(&acceptAndIgnore),
        }};
    return table;
}

} // namespace components
