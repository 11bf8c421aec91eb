#include "components/TurnCounterComponent.h"

#include "components/KeyedValue.h"
#include "components/TurnCounterComponentFactory.h"

#include <algorithm>

namespace components {

namespace turn_counter_component_keys {

using C = TurnCounterComponent;
using keyed::Read;
using keyed::ReadContext;

// Stage and time of day are saved as plain numbers; these tables only let the keys read them.
const staticmodel::NameTable<TurnCounterStage, 3> kStageNames{
    "[Unknown TurnCounterStage]", {"Pregame", "Playing", "Over"}};
const staticmodel::NameTable<DayNightCycle, 4> kDayNightCycleNames{
    "[Unknown DayNightCycle]", {"Dawn", "Day", "Dusk", "Night"}};

Read readPhasingSide(const keyed::Key<C>&, ReadContext&, C& counter, uint32_t value)
{
    counter.phasingSide = value;
    // A state that names no first side phases from the side whose turn it is.
    if (counter.firstSide == 4294967295u)
        counter.firstSide = value;
    return Read::Done;
}

Read readStage(const keyed::Key<C>&, ReadContext& context, C& counter, uint32_t value)
{
    counter.stage = static_cast<TurnCounterStage>(value);
    context.factory<TurnCounterComponentFactory>().applyChallengeStage(counter);
    return Read::Done;
}

Read readSignedStage(const keyed::Key<C>& key, ReadContext& context, C& counter, int32_t value)
{
    return readStage(key, context, counter, static_cast<uint32_t>(value));
}

Read readSightRange(const keyed::Key<C>&, ReadContext&, C& counter, int32_t value)
{
    counter.sightRange = std::min(value, TurnCounterComponent::kMaxSightRange);
    return Read::Done;
}

Read readUnsignedSightRange(const keyed::Key<C>& key, ReadContext& context, C& counter, uint32_t value)
{
    // Compared as a signed number, as the value is stored.
    return readSightRange(key, context, counter, static_cast<int32_t>(value));
}

Read readDayNightCycle(const keyed::Key<C>&, ReadContext&, C& counter, int32_t value)
{
    counter.dayNightCycle = static_cast<DayNightCycle>(value);
    return Read::Done;
}

Read readNegativeAsNotOne(const keyed::Key<C>&, ReadContext&, C& counter, int32_t)
{
    counter.deploymentPhase = false; // a negative number is never 1
    return Read::Done;
}

} // namespace turn_counter_component_keys

const keyed::Table<TurnCounterComponent>& TurnCounterComponent::keys()
{
    using namespace turn_counter_component_keys;
    using keyed::One;
    using keyed::When;
    // Unsigned numbers with no key pending are passed over; anything else out of place stops silently.
    static const keyed::ValueRefusals withoutKey{.onBool = keyed::silent(),
        .onInt = keyed::silent(),
        .onUint = keyed::ignore(),
        .onDouble = keyed::ignore()};
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("unrecognised key '{}'"),
         .wrongValue = {.onBool = keyed::silent(),
             .onInt = keyed::silent(),
             .onUint = keyed::ignore(),
             .onDouble = keyed::ignore()},
         .valueWithoutKey = &withoutKey},
        {
            keyed::field<&C::gameTurn>("gt").within(vdl::utils::ranges::kTurn),
            keyed::field<&C::phasingSide>("ps").onUint(&readPhasingSide),
            // A signed stage is taken too: whatever number is saved must load again.
            keyed::named<&C::stage>("st", kStageNames).writtenAsNumber().onUint(&readStage).onInt(&readSignedStage),
            keyed::field<&C::winner>("wi"),
            keyed::field<&C::sightRange>("sr").onUint(&readUnsignedSightRange).onInt(&readSightRange),
            keyed::field<&C::startFlag>("dls").oneIsTrue(One::Exactly).writeWhen(When::NotDefault),
            keyed::field<&C::ceasefire>("c").oneIsTrue(One::Exactly).onBool(nullptr).writtenAsOne()
                .writeWhen(When::NotDefault),
            keyed::named<&C::dayNightCycle>("dnc", kDayNightCycleNames).numbersToo().writtenAsNumber()
                .onInt(&readDayNightCycle),
            // Negative percentages are read and written like any other: only exactly 0 is left out.
            keyed::field<&C::reservesPercentage>("rp").signedIntegers().writeWhen(When::NotDefault),
            keyed::field<&C::stepIndex>("si").within(vdl::utils::ranges::kStep),
            keyed::field<&C::deploymentPhase>("d").oneIsTrue(One::Exactly).onInt(&readNegativeAsNotOne).writtenAsOne()
                .writeWhen(When::NotDefault),
            keyed::field<&C::deploymentPending>("ds").writeWhen(When::NotDefault),
            keyed::field<&C::firstSide>("fs"),
        }};
    return table;
}

} // namespace components
