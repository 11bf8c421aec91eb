/*
 * Resolves and forecasts leadership tests for units that were fired on or are being charged. Each
 * path first sums modifiers from the table; the tests then roll two d6 and fire an event, while
 * the chance functions turn the same sum into a probability without using the die. Roll and
 * forecast hold separate thresholds that must stay one apart, since the roll fails at or below its
 * number and the forecast counts passes from the next one up. The formation helpers at the end
 * reduce either defence component to one formation number and give its translated name.
 */
#include "combat/LeadershipTests.h"

#include "components/AncientDefenceComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "gamerules/Die.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "logic/CombatInfo.h"
#include "combat/CombatRules.h"
#include "staticmodel/MoraleModifierTable.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/MessageCatalogue.h"

#include <algorithm>
#include <array>
#include <optional>

namespace combat {

namespace {

using Type = staticmodel::MoraleModifierType;

// The general modifier of the entity: its best leader's quality and distance pick the entry.
std::optional<Type> generalModifier(const CombatContext& context, uint32_t id)
{
    int32_t distance = 0;
    int32_t quality = 0;
    if (!context.combat.findBestLeaderInRange(id, nullptr, distance, quality))
        return std::nullopt;
    if (quality == 4) {
        constexpr std::array<Type, 4> elite{Type::WithGeneralElite, Type::AdjacentGeneralElite, Type::General2AwayElite,
            Type::General3AwayElite};
        // The distance is the array index, so the range check must come first: 2 picks
        // General2AwayElite, 4 gives no modifier.
        return distance >= 0 && distance < 4 ? std::optional<Type>(elite[static_cast<std::size_t>(distance)]) : std::nullopt;
    }
    if (quality == 3) {
        constexpr std::array<Type, 3> veteran{Type::WithGeneralVeteran, Type::AdjacentGeneralVeteran,
            Type::General2AwayVeteran};
        return distance >= 0 && distance < 3 ? std::optional<Type>(veteran[static_cast<std::size_t>(distance)]) : std::nullopt;
    }
    if (quality == 2) {
        if (distance == 0)
            return Type::WithFriendlyGeneral;
        if (distance == 1)
            return Type::AdjacentToFriendlyGeneral;
        return std::nullopt;
    }
    // Reached by qualities other than 2, 3 and 4. The distance is not looked at here, so only the
    // leader search limits how far this entry reaches.
    return Type::WithGeneralPoor;
}

int32_t amountOf(const staticmodel::MoraleModifierTable& table, Type type)
{
    return table.get(type).amount;
}

int32_t afterFireModifiers(const staticmodel::MoraleModifierTable& table, const FireSummary& summary, const CombatContext& context)
{
    int32_t sum = 0;
    if (const auto general = generalModifier(context, summary.defender))
        sum += amountOf(table, *general);
    // Losses and hits count per point: with amounts of -1 each, 2 losses and 3 hits add -5.
    sum += summary.strengthLosses * amountOf(table, Type::CurrentStrengthPointLoss);
    sum += summary.hitsFromShooting * amountOf(table, Type::HitFromShooting);
    return sum;
}

int32_t whenChargedModifiers(const staticmodel::MoraleModifierTable& table, uint32_t tested, uint32_t charger,
    int32_t distanceClass, bool attemptingSquare, const CombatContext& context)
{
    int32_t sum = 0;
    if (const auto general = generalModifier(context, tested))
        sum += amountOf(table, *general);
    const staticmodel::Hex* hex = rules::hexOf(context, tested);
    // A cover level other than 0 adds the amount once; its size does not matter.
    if (hex != nullptr && rules::largestEntityCover(context, hex->index(), rules::CoverAgainst::Soft) != 0)
        sum += amountOf(table, Type::InBuildings);
    // The distance counts only for a unit trying to form square. Classes other than 2, 4 and 5 add
    // nothing beyond the square amount.
    if (attemptingSquare) {
        sum += amountOf(table, Type::AttemptToFormSquare);
        if (distanceClass == 2)
            sum += amountOf(table, Type::ChargedFrom2Hexes);
        else if (distanceClass == 4)
            sum += amountOf(table, Type::ChargedFrom4Hexes);
        else if (distanceClass == 5)
            sum += amountOf(table, Type::ChargedFrom5Hexes);
    }
    // A charger without a NapoleonicDefence simply skips the lancer amount.
    const auto* chargerDefence = context.entities.getComponent<components::NapoleonicDefenceComponent>(charger);
    if (chargerDefence != nullptr && chargerDefence->tt == components::NapoleonicTroopType::Lancers)
        sum += amountOf(table, Type::ChargedByLancers);
    return sum;
}

// Two d6 against the quality threshold; true when failed.
bool rollTest(const CombatContext& context, gamerules::Die& die, uint32_t tested, int32_t modifiers)
{
    const int32_t a = die.rollD6();
    const int32_t b = die.rollD6();
    const int32_t quality = rules::qualityOf(context, tested);
    // Quality 2 gives a threshold of 3: with modifiers of -1, a roll of 4 comes to 3 and fails, a
    // roll of 5 comes to 4 and passes. Without a Quality component the unit is tested like quality
    // 2.
    const int32_t threshold = quality < 0 ? 3 : quality < 5 ? 5 - quality : 1;
    // Double one fails and double six passes whatever the modifiers, so both must be settled
    // before the sum is compared.
    if (a == 1 && b == 1)
        return true;
    if (a == 6 && b == 6)
        return false;
    return a + b + modifiers <= threshold;
}

float passChance(const CombatContext& context, uint32_t tested, int32_t modifiers)
{
    const int32_t quality = rules::qualityOf(context, tested);
    // One above the threshold in `rollTest`, because this is the lowest passing total; change the
    // two together.
    const int32_t base = quality < 0 ? 4 : quality < 5 ? 6 - quality : 2;
    const int32_t needed = base - modifiers;
    // Quality 2 with modifiers of -1 needs 5, which two dice reach in 30 of 36 cases, about 0.833.
    // The outer cases keep the argument between 3 and 12, so a negative number is never cast to
    // unsigned.
    const float chance = needed <= 2 ? 1.0f : needed > 12 ? 0.0f : vdl::utils::twoDiceAtLeastProbability(static_cast<unsigned>(needed));
    // The limits are about 1/36 and 35/36, the share of the doubles that decide a roll regardless
    // of modifiers.
    return std::clamp(chance, 0.028f, 0.972f);
}

} // namespace

void leadershipTestAfterFire(const staticmodel::MoraleModifierTable& table, const FireSummary& summary,
    const CombatContext& context, const ResolutionServices& services)
{
    // The result is not returned; it leaves only through the event, whose cause is 1 for closing
    // fire and 0 for other fire.
    const bool failed = rollTest(context, services.die, summary.defender, afterFireModifiers(table, summary, context));
    events::fireLeadershipTest(services.events, summary.defender, failed, summary.closingFire ? 1 : 0);
}

bool leadershipTestWhenCharged(const staticmodel::MoraleModifierTable& table, uint32_t tested, uint32_t charger,
    int32_t distanceClass, bool attemptingSquare, const CombatContext& context, const ResolutionServices& services)
{
    const int32_t modifiers = whenChargedModifiers(table, tested, charger, distanceClass, attemptingSquare, context);
    const bool failed = rollTest(context, services.die, tested, modifiers);
    events::fireLeadershipTest(services.events, tested, failed, 2);
    // The event carries the failure but the caller gets the opposite: true means the unit passed.
    return !failed;
}

float leadershipChanceAfterFire(const staticmodel::MoraleModifierTable& table, const FireSummary& summary,
    const CombatContext& context)
{
    return passChance(context, summary.defender, afterFireModifiers(table, summary, context));
}

float leadershipChanceWhenCharged(const staticmodel::MoraleModifierTable& table, uint32_t tested, uint32_t charger,
    int32_t distanceClass, bool attemptingSquare, const CombatContext& context)
{
    return passChance(context, tested, whenChargedModifiers(table, tested, charger, distanceClass, attemptingSquare, context));
}

int32_t formationOfComponents(const components::NapoleonicDefenceComponent* napoleonic,
    const components::AncientDefenceComponent* ancient)
{
    using components::NapoleonicFormation;
    // A NapoleonicDefence wins when both are present, since it stores a formation; for an
    // AncientDefence one is derived from the troop type.
    if (napoleonic != nullptr)
        return static_cast<int32_t>(napoleonic->f);
    if (ancient == nullptr)
        return static_cast<int32_t>(NapoleonicFormation::Line);
    using Troop = components::AncientTroopType;
    switch (ancient->tt) {
    case Troop::LightInfantry:
        return static_cast<int32_t>(NapoleonicFormation::OpenOrder);
    case Troop::LightCavalry:
    case Troop::MediumCavalry:
    case Troop::HeavyCavalry:
    case Troop::LightChariots:
    case Troop::HeavyChariots:
    case Troop::Beast:
    case Troop::Monster:
        return static_cast<int32_t>(NapoleonicFormation::Cavalry);
    case Troop::Artillery:
        return static_cast<int32_t>(NapoleonicFormation::Artillery);
    case Troop::Baggage:
        return static_cast<int32_t>(NapoleonicFormation::Vehicle);
    // Troop types not listed above fight as Line, the same answer as for a unit with neither
    // defence.
    default:
        return static_cast<int32_t>(NapoleonicFormation::Line);
    }
}

int32_t formationOf(const CombatContext& context, uint32_t id)
{
    return formationOfComponents(context.entities.getComponent<components::NapoleonicDefenceComponent>(id),
        context.entities.getComponent<components::AncientDefenceComponent>(id));
}

std::string formationDisplayName(int32_t formation)
{
    // Picked by formation number, so the order must follow the formation values: 3 gives "Open
    // Order". A number outside the list gives an empty string.
    static constexpr std::array<const char*, 11> displayNames{"Line", "Column", "Square", "Open Order", "Unformed",
        "Cavalry", "Deployed", "Limbered", "Artillery", "Ship", "Vehicle"};
    if (formation < 0 || static_cast<std::size_t>(formation) >= displayNames.size())
        return {};
    return vdl::utils::translate(displayNames[static_cast<std::size_t>(formation)]);
}

} // namespace combat
