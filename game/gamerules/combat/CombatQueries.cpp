/*
 * Answers combat questions by reading components from the entity store in the context, without
 * changing any of them. The weapon questions share one path: the unit's own RangedWeaponComponent
 * comes first, then those of its passengers, and the callers loop over the links inside. The flank
 * and facing questions are decided by which defence component a unit has, tested in a fixed order.
 * The leader and electronic warfare searches instead walk all holders of a component and drop
 * those that are on another side or stand on no hex.
 */
#include "gamerules/combat/CombatQueries.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ElectronicWarfareComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "gamerules/combat/CombatContext.h"
#include "gamerules/combat/CombatRules.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

namespace gamerules::queries {

namespace {

// The gap between 1.0f and the next larger float. Added to a value of 4 or more in single
// precision it rounds away, so there the comparisons below are a plain greater-than.
constexpr float kEpsilon = 1.1920929e-7f;

// The passengers of a unit: its ChildLinks children whose link carries the passenger flag.
template <typename F>
void forEachPassenger(const CombatContext& context, uint32_t id, F&& visit)
{
    const auto* links = context.entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return;
    for (const components::ChildLink& link : links->links) {
        // The id 0xFFFFFFFF and ids the store does not know are skipped, so a visitor can look up
        // components without testing the id again. Passengers of passengers are not followed.
        if (link.permanent && link.entity != 0xFFFFFFFFu && context.entities.exists(link.entity))
            visit(link.entity);
    }
}

bool carriesWeaponDestroyed(const CombatContext& context, uint32_t id)
{
    const auto* buffs = context.entities.getComponent<components::BuffComponent>(id);
    return buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::WeaponDestroyed);
}

} // namespace

// The weapon is looked up through the component on each call, so a GroupWeapon is usable only
// while its component lives and its links keep their positions. The index is not range-checked.
const staticmodel::RangedWeaponSpec* GroupWeapon::spec() const
{
    return component->links[static_cast<std::size_t>(index)].weapon;
}

bool GroupWeapon::hasFired() const
{
    return component->links[static_cast<std::size_t>(index)].fired;
}

// The first defence component found decides and the later ones are not consulted. A unit with none
// of the three, such as one with only an AncientDefenceComponent, is not sensitive.
bool isFlankSensitiveToRangedFire(const CombatContext& context, uint32_t id)
{
    using components::AffectedByFlankAttacks;
    if (const auto* tank = context.entities.getComponent<components::TankDefenceComponent>(id))
        return tank->fr > tank->fl + kEpsilon;
    if (const auto* napoleonic = context.entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->afa == AffectedByFlankAttacks::Ranged || napoleonic->afa == AffectedByFlankAttacks::All;
    if (const auto* space = context.entities.getComponent<components::SpaceDefenceComponent>(id))
        return space->fr > space->fl + kEpsilon;
    return false;
}

// A Napoleonic unit answers by its own setting, while for an ancient unit having the component is
// enough.
bool isFlankSensitiveInCloseCombat(const CombatContext& context, uint32_t id)
{
    using components::AffectedByFlankAttacks;
    if (const auto* napoleonic = context.entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->afa == AffectedByFlankAttacks::Close || napoleonic->afa == AffectedByFlankAttacks::All;
    return context.entities.getComponent<components::AncientDefenceComponent>(id) != nullptr;
}

bool hasCloseFacingFlag(const CombatContext& context, uint32_t id)
{
    if (const auto* napoleonic = context.entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->tc;
    if (const auto* ancient = context.entities.getComponent<components::AncientDefenceComponent>(id))
        return ancient->closeFacing;
    return false;
}

bool hasWeaponFlagged(const CombatContext& context, uint32_t id)
{
    std::vector<std::pair<uint32_t, components::RangedWeaponComponent*>> holders;
    getRangedWeaponHolders(context, id, holders);
    // A fired weapon counts even when its holder carries WeaponDestroyed, because the holder list
    // is built without a buff test.
    for (const auto& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            if (link.fired)
                return true;
        }
    }
    return false;
}

bool hasEffectiveRangedAttack(const CombatContext& context, uint32_t id)
{
    std::vector<std::pair<uint32_t, components::RangedWeaponComponent*>> holders;
    getRangedWeaponHolders(context, id, holders);
    for (const auto& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            if (link.weapon != nullptr && link.weapon->hasEffectiveAttack)
                return true;
        }
    }
    return false;
}

// The unit itself is not excluded, so a leader asking from its own hex can find itself at distance
// 0. The unit needs a PositionComponent even when a hex is passed in.
bool findBestLeaderInRange(const CombatContext& context, uint32_t id, const staticmodel::Hex* hex,
    int32_t& distance, int32_t& leaderQuality)
{
    const auto* allegiance = context.entities.getComponent<components::AllegianceComponent>(id);
    if (context.world == nullptr || allegiance == nullptr ||
        context.entities.getComponent<components::PositionComponent>(id) == nullptr)
        return false;
    const staticmodel::Hex* reference = hex ? hex : rules::hexOf(context, id);
    if (reference == nullptr)
        return false;
    bool found = false;
    int32_t bestValue = 0;
    // The holder list guarantees the QualityComponent, so only the allegiance is tested for null
    // below.
    for (uint32_t leader : context.entities.holdersInIdOrder(components::ComponentType::Quality)) {
        const auto* quality = context.entities.getComponent<components::QualityComponent>(leader);
        const auto* side = context.entities.getComponent<components::AllegianceComponent>(leader);
        if (!quality->l || side == nullptr || side->side != allegiance->side)
            continue;
        const staticmodel::Hex* at = rules::hexOf(context, leader);
        if (at == nullptr)
            continue;
        const int32_t away = at == reference ? 0 : reference->distanceTo(*at);
        // Quality 4 at distance 3 gives 1 and still counts; quality 3 at distance 3 gives 0 and
        // does not.
        const int32_t value = static_cast<int32_t>(quality->q) - away;
        // The strict comparison keeps the earlier leader on a tie: quality 5 at distance 2 and
        // quality 4 at distance 1 both give 3, and the one visited first stays.
        if (value >= 1 && value > bestValue) {
            bestValue = value;
            distance = away;
            leaderQuality = static_cast<int32_t>(quality->q);
            found = true;
        }
    }
    return found;
}

components::RangedWeaponComponent* getRangedWeaponComponent(const CombatContext& context, uint32_t id)
{
    if (auto* own = context.entities.getComponent<components::RangedWeaponComponent>(id))
        return own;
    components::RangedWeaponComponent* first = nullptr;
    // The walk cannot stop early, so the null test is what keeps the first passenger's component
    // from being replaced by a later one.
    forEachPassenger(context, id, [&](uint32_t passenger) {
        if (first == nullptr)
            first = context.entities.getComponent<components::RangedWeaponComponent>(passenger);
    });
    return first;
}

// Appends to `out` without clearing it, so a caller that reuses a vector must empty it first.
void getRangedWeaponHolders(const CombatContext& context, uint32_t id,
    std::vector<std::pair<uint32_t, components::RangedWeaponComponent*>>& out)
{
    if (auto* own = context.entities.getComponent<components::RangedWeaponComponent>(id))
        out.emplace_back(id, own);
    forEachPassenger(context, id, [&](uint32_t passenger) {
        if (auto* weapons = context.entities.getComponent<components::RangedWeaponComponent>(passenger))
            out.emplace_back(passenger, weapons);
    });
}

// Also appends. Weapons of a holder with WeaponDestroyed are still listed, marked `disabled`, and
// so are fired ones; leaving them out is up to the caller.
void getWeaponsInGroup(const CombatContext& context, uint32_t id, std::vector<GroupWeapon>& out, int32_t group)
{
    std::vector<std::pair<uint32_t, components::RangedWeaponComponent*>> holders;
    getRangedWeaponHolders(context, id, holders);
    for (const auto& [holder, weapons] : holders) {
        // The buff is read from the holder and not from the unit asked about, so a damaged
        // passenger does not disable the weapons of its carrier.
        const bool disabled = carriesWeaponDestroyed(context, holder);
        for (std::size_t i = 0; i < weapons->links.size(); ++i) {
            if (weapons->links[i].g == group)
                out.push_back({holder, weapons, static_cast<int32_t>(i), disabled});
        }
    }
}

int32_t getRangedWeaponCount(const CombatContext& context, uint32_t id)
{
    std::vector<std::pair<uint32_t, components::RangedWeaponComponent*>> holders;
    getRangedWeaponHolders(context, id, holders);
    int32_t count = 0;
    for (const auto& holder : holders)
        count += static_cast<int32_t>(holder.second->links.size());
    return count;
}

bool sideHasElectronicWarfare(const CombatContext& context, uint32_t side)
{
    if (context.world == nullptr)
        return false;
    for (uint32_t id : context.entities.holdersInIdOrder(components::ComponentType::ElectronicWarfare)) {
        const auto* warfare = context.entities.getComponent<components::ElectronicWarfareComponent>(id);
        const auto* allegiance = context.entities.getComponent<components::AllegianceComponent>(id);
        // An entity without a hex does not count, however high its level.
        if (warfare->level > 0 && allegiance != nullptr && allegiance->side == side && rules::hexOf(context, id) != nullptr)
            return true;
    }
    return false;
}

} // namespace gamerules::queries
