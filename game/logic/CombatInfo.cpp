/*
 * Answers questions about a unit's weapons, ammunition and defences, and about a side's leaders,
 * observers and electronic warfare, by reading components afresh on each call. Most weapon
 * questions start from getRangedWeaponHolders(), which pairs the unit and its permanent passengers
 * with their weapon components; the callers then filter or search the links. Services beyond the
 * entity manager are tested for null before use, and a missing one gives an empty, false or
 * narrower answer. List methods append to the caller's vector without clearing it.
 */
#include "logic/CombatInfo.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ElectronicWarfareComponent.h"
#include "components/InventoryComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/LineOfSight.h"
#include "logic/BehaviourQueries.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace logic {

using components::ComponentType;

namespace {

// The margin by which one value must exceed the other in the flank checks below, so that equal
// values do not count as a difference.
constexpr float kEpsilon = 1.1920929e-7f;

// The name under which a weapon's ammunition is counted.
const std::string& ammunitionKey(const staticmodel::RangedWeaponSpec& spec)
{
    // Weapons that name the same sharedAmmo read one common count, so a shot from one can leave
    // the other without. The reference points into `spec` and must not outlive it.
    return spec.sharedAmmo.empty() ? spec.name : spec.sharedAmmo;
}

bool hasAntiAircraftFlag(const staticmodel::RangedWeaponSpec& spec)
{
    return spec.hitsFixedWing || spec.hitsRotorcraft || spec.hitsDroneFixedWing || spec.hitsDroneRotorcraft;
}

// The count of the weapon's ammunition in `inventory`; 0 when the key is missing.
int32_t ammunitionCount(const components::InventoryComponent& inventory, const staticmodel::RangedWeaponSpec& spec)
{
    const auto it = inventory.a.find(ammunitionKey(spec));
    return it != inventory.a.end() ? it->second : 0;
}

} // namespace

// Looks the link up at each call instead of keeping a pointer to it. A null component, a negative
// index or one past the end gives null, as does a link that holds no weapon, so callers must test
// the result.
const staticmodel::RangedWeaponSpec* WeaponRef::spec() const
{
    return component != nullptr && index >= 0 && static_cast<size_t>(index) < component->links.size()
        ? component->links[static_cast<size_t>(index)].weapon
        : nullptr;
}

// Reads the flag as it is now, not as it was when the reference was made; a reference that leads
// to no link counts as not fired.
bool WeaponRef::hasFired() const
{
    return component != nullptr && index >= 0 && static_cast<size_t>(index) < component->links.size() &&
        component->links[static_cast<size_t>(index)].fired;
}

CombatInfo::CombatInfo(const state::EntityManager& entities, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, PositionInfo& positions)
    : m_entities(entities)
    , m_blueprints(&blueprints)
    , m_mod(&mod)
    , m_positions(&positions)
{
}

CombatInfo::CombatInfo(const state::EntityManager& entities)
    : m_entities(entities)
{
}

// The first call wins and later ones are ignored. Until it comes, getRangedWeaponsByForm() knows
// no morph forms and lists the unit's present weapons. The object is kept by address and must
// outlive this one.
void CombatInfo::setEntityInfo(EntityInfo& entityInfo)
{
    if (m_entityInfo == nullptr)
        m_entityInfo = &entityInfo;
}

// ---- Helpers --------------------------------------------------------------------------------

void CombatInfo::passengers(uint32_t id, std::vector<uint32_t>& out) const
{
    // Goes one level deep: the passengers of a passenger are not collected. The order is that of
    // the links, on which the methods that return the first match depend.
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return;
    for (const components::ChildLink& link : links->links) {
        // A link may still name an entity that is gone, so its existence is checked as well as the
        // id.
        if (link.permanent && link.entity != state::kNoEntity && m_entities.exists(link.entity))
            out.push_back(link.entity);
    }
}

// Concerns this one entity: a buff on the carrier does not disable its passengers' weapons, nor
// the other way round.
bool CombatInfo::weaponDestroyed(uint32_t id) const
{
    const auto* buffs = m_entities.getComponent<components::BuffComponent>(id);
    return buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::WeaponDestroyed);
}

template <typename Test>
bool CombatInfo::anyWeapon(uint32_t id, bool skipDestroyed, Test test) const
{
    // `skipDestroyed` drops whole holders, since the buff lies on the entity and not on a single
    // weapon. The test sees links whose weapon may be null and must check for that itself.
    std::vector<WeaponHolder> holders;
    if (skipDestroyed)
        getRangedWeapons(id, holders);
    else
        getRangedWeaponHolders(id, holders);
    for (const WeaponHolder& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            if (test(link))
                return true;
        }
    }
    return false;
}

// ---- Weapon collection ----------------------------------------------------------------------

components::RangedWeaponComponent* CombatInfo::getRangedWeaponComponent(uint32_t id) const
{
    // The unit's own component comes before any passenger's, and the first passenger with one is
    // taken. A destroyed weapon is still returned, as the buff is not looked at.
    if (auto* own = m_entities.getComponent<components::RangedWeaponComponent>(id))
        return own;
    std::vector<uint32_t> carried;
    passengers(id, carried);
    for (uint32_t passenger : carried) {
        if (auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(passenger))
            return weapons;
    }
    return nullptr;
}

// The shared base of the weapon queries. The unit itself comes first and its passengers follow in
// link order, so a search that stops at the first hit prefers the unit's own weapons. Destroyed
// weapons are included. The pointers lead to the live components and must not be kept beyond them.
void CombatInfo::getRangedWeaponHolders(uint32_t id, std::vector<WeaponHolder>& out) const
{
    if (auto* own = m_entities.getComponent<components::RangedWeaponComponent>(id))
        out.push_back({id, const_cast<components::RangedWeaponComponent*>(own)});
    std::vector<uint32_t> carried;
    passengers(id, carried);
    for (uint32_t passenger : carried) {
        if (auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(passenger))
            out.push_back({passenger, weapons});
    }
}

// The holders without those under the WeaponDestroyed buff; a carrier with a destroyed weapon
// still contributes its intact passengers.
void CombatInfo::getRangedWeapons(uint32_t id, std::vector<WeaponHolder>& out) const
{
    std::vector<WeaponHolder> all;
    getRangedWeaponHolders(id, all);
    for (const WeaponHolder& holder : all) {
        if (!weaponDestroyed(holder.first))
            out.push_back(holder);
    }
}

// Counts links, not holders: a unit with two weapons and two passengers with one each gives 4.
// Destroyed weapons and links without a weapon count too.
int32_t CombatInfo::getRangedWeaponCount(uint32_t id) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    size_t count = 0;
    for (const WeaponHolder& holder : holders)
        count += holder.second->links.size();
    return static_cast<int32_t>(count);
}

int32_t CombatInfo::getWeaponGroupCount(uint32_t id) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    // Starting at -1 makes a unit without weapons give 0. Gaps are counted as groups: weapons in
    // groups 0 and 2 give 3, so a caller that walks the groups may find an empty one.
    int32_t highest = -1;
    for (const WeaponHolder& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links)
            highest = std::max(highest, link.g);
    }
    return highest + 1;
}

void CombatInfo::getWeaponsInGroup(uint32_t id, std::vector<WeaponRef>& out, int32_t group) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    for (const WeaponHolder& holder : holders) {
        // Destroyed weapons stay in the list and are marked instead, unlike in getRangedWeapons(),
        // so a caller must look at the mark.
        const bool disabled = weaponDestroyed(holder.first);
        for (size_t i = 0; i < holder.second->links.size(); ++i) {
            // The stored index is the position in the holder's full link list, as
            // WeaponRef::spec() expects, not the position within the group.
            if (holder.second->links[i].g == group)
                out.push_back({holder.first, holder.second, static_cast<int32_t>(i), disabled});
        }
    }
}

void CombatInfo::listRangedWeapons(uint32_t id, std::vector<WeaponRef>& out, bool passengersOnly) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    for (const WeaponHolder& holder : holders) {
        // The flag picks one of two separate lists: true skips the unit itself and keeps the
        // passengers, false keeps only the unit's own weapons. No call gives both.
        if ((holder.first == id) == passengersOnly)
            continue;
        const bool disabled = weaponDestroyed(holder.first);
        for (size_t i = 0; i < holder.second->links.size(); ++i)
            out.push_back({holder.first, holder.second, static_cast<int32_t>(i), disabled});
    }
}

int32_t CombatInfo::getWeaponGroup(uint32_t id, const staticmodel::RangedWeaponSpec* spec) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    // The carrier is searched last, so that a passenger can also ask about a weapon that its
    // carrier holds; the passenger's own match wins.
    if (const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(id)) {
        if (auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(parent->parent))
            holders.push_back({parent->parent, weapons});
    }
    for (const WeaponHolder& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            if (link.weapon == spec)
                return link.g;
        }
    }
    // A weapon that is not found gives 0, which is also a valid group, so the result does not tell
    // whether it was found.
    return 0;
}

// Links without a weapon are passed over, so null means that neither the unit nor a passenger has
// one. Destroyed weapons count.
const staticmodel::RangedWeaponSpec* CombatInfo::getFirstRangedWeaponSpec(uint32_t id) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    for (const WeaponHolder& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            if (link.weapon != nullptr)
                return link.weapon;
        }
    }
    return nullptr;
}

// Lists the weapons the unit and its passengers have under `blueprint` instead of their present
// ones. The ids and the WeaponDestroyed buffs come from the living entities, the weapon components
// from the blueprints.
void CombatInfo::getBlueprintRangedWeaponHolders(uint32_t id, const components::Blueprint& blueprint,
    std::vector<WeaponHolder>& out) const
{
    if (const auto* own = blueprint.component<components::RangedWeaponComponent>()) {
        if (!weaponDestroyed(id))
            out.push_back({id, const_cast<components::RangedWeaponComponent*>(own)});
    }
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr || m_blueprints == nullptr)
        return;
    // The loop runs by index because the position of a link is the key of the matching child in
    // the blueprint.
    for (size_t k = 0; k < links->links.size(); ++k) {
        const components::ChildLink& link = links->links[k];
        if (!link.permanent || link.entity == state::kNoEntity || weaponDestroyed(link.entity))
            continue;
        // Skipped links still take up a number: if link 0 is not permanent and link 1 is, the
        // passenger of link 1 is matched with child 1. A passenger without a matching child is
        // left out.
        const auto child = blueprint.children().find(static_cast<int32_t>(k));
        if (child == blueprint.children().end())
            continue;
        const components::Blueprint* childBlueprint =
            m_blueprints->findBlueprint(child->second, components::BlueprintManager::Warn::No);
        if (childBlueprint == nullptr)
            continue;
        // The component belongs to the blueprint although it is paired with a living entity's id.
        // The cast only fits it to WeaponHolder; a write through it would change the blueprint,
        // not the unit.
        if (const auto* weapons = childBlueprint->component<components::RangedWeaponComponent>())
            out.push_back({link.entity, const_cast<components::RangedWeaponComponent*>(weapons)});
    }
}

// Matches passengers to blueprint children by link position, as getBlueprintRangedWeaponHolders()
// does, but stops at the first component and ignores the WeaponDestroyed buff.
const components::RangedWeaponComponent* CombatInfo::getBlueprintRangedWeaponComponent(uint32_t id,
    const components::Blueprint& blueprint) const
{
    if (const auto* own = blueprint.component<components::RangedWeaponComponent>())
        return own;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr || m_blueprints == nullptr)
        return nullptr;
    for (size_t k = 0; k < links->links.size(); ++k) {
        const components::ChildLink& link = links->links[k];
        if (!link.permanent || link.entity == state::kNoEntity)
            continue;
        const auto child = blueprint.children().find(static_cast<int32_t>(k));
        if (child == blueprint.children().end())
            continue;
        const components::Blueprint* childBlueprint =
            m_blueprints->findBlueprint(child->second, components::BlueprintManager::Warn::No);
        if (childBlueprint == nullptr)
            continue;
        if (const auto* weapons = childBlueprint->component<components::RangedWeaponComponent>())
            return weapons;
    }
    return nullptr;
}

void CombatInfo::getRangedWeaponsByForm(uint32_t id, std::vector<FormWeapon>& out) const
{
    // A form or unit without a NapoleonicDefenceComponent is listed under formation 0.
    auto formationOf = [](const components::NapoleonicDefenceComponent* defence) {
        return defence != nullptr ? static_cast<int32_t>(defence->f) : 0;
    };
    std::vector<const components::Blueprint*> forms;
    if (m_entityInfo != nullptr)
        m_entityInfo->getMorphBlueprints(id, forms);
    // A unit with morph forms is described by their blueprints alone; its present components are
    // not read, so the weapons of its current form appear only if that form is among them.
    if (!forms.empty()) {
        for (const components::Blueprint* form : forms) {
            const int32_t f = formationOf(form->component<components::NapoleonicDefenceComponent>());
            if (const auto* weapons = form->component<components::RangedWeaponComponent>())
                out.push_back({f, weapons, id, form});
            if (m_blueprints == nullptr)
                continue;
            // Weapons of a form's children are listed under the unit's own id and the parent
            // form's formation, since a child blueprint stands for no living entity.
            for (const auto& child : form->children()) {
                const components::Blueprint* childBlueprint =
                    m_blueprints->findBlueprint(child.second, components::BlueprintManager::Warn::No);
                if (childBlueprint == nullptr)
                    continue;
                if (const auto* weapons = childBlueprint->component<components::RangedWeaponComponent>())
                    out.push_back({f, weapons, id, form});
            }
        }
        // Leaves before the living weapons are added, so the list holds either blueprint weapons
        // or living ones and never a mixture.
        return;
    }
    // Without forms the living weapons are listed with a null blueprint. Passengers keep their own
    // ids but take the unit's formation, not their own.
    const int32_t f = formationOf(m_entities.getComponent<components::NapoleonicDefenceComponent>(id));
    if (auto* own = m_entities.getComponent<components::RangedWeaponComponent>(id))
        out.push_back({f, own, id, nullptr});
    std::vector<uint32_t> carried;
    passengers(id, carried);
    for (uint32_t passenger : carried) {
        if (auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(passenger))
            out.push_back({f, weapons, passenger, nullptr});
    }
}

// ---- Weapon facts ---------------------------------------------------------------------------

bool CombatInfo::hasWeaponFlagged(uint32_t id) const
{
    // Destroyed weapons are included, so a weapon that fired and was destroyed afterwards still
    // counts as fired.
    return anyWeapon(id, false, [](const components::RangedWeaponLink& link) { return link.fired; });
}

bool CombatInfo::hasCloseAttacked(uint32_t id) const
{
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(id);
    return close != nullptr && close->a;
}

// Neither ammunition nor the WeaponDestroyed buff is looked at, so this tells what the weapons
// are, not whether they can fire now.
bool CombatInfo::hasEffectiveRangedAttack(uint32_t id) const
{
    return anyWeapon(id, false, [](const components::RangedWeaponLink& link) {
        return link.weapon != nullptr && link.weapon->hasEffectiveAttack;
    });
}

// Looks only at the first weapon of each holder; an air bomb further down the list does not count.
bool CombatInfo::hasAirbombWeapon(uint32_t id) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    return std::any_of(holders.begin(), holders.end(), [](const WeaponHolder& holder) {
        // The test for an empty list must stay first, because front() on an empty vector is
        // undefined.
        return !holder.second->links.empty() && holder.second->links.front().weapon != nullptr &&
            holder.second->links.front().weapon->isAirbomb();
    });
}

bool CombatInfo::hasActiveRangedWeapon(uint32_t id) const
{
    std::vector<WeaponHolder> holders;
    getRangedWeaponHolders(id, holders);
    // The flag is kept once per component, so it speaks for a holder's weapons together and the
    // links need no loop.
    return std::any_of(
        holders.begin(), holders.end(), [](const WeaponHolder& holder) { return holder.second->firedLastTurn; });
}

bool CombatInfo::hasAntiAircraftWeapon(uint32_t id) const
{
    return anyWeapon(id, false, [](const components::RangedWeaponLink& link) {
        return link.weapon != nullptr && hasAntiAircraftFlag(*link.weapon);
    });
}

bool CombatInfo::fireableWeapon(uint32_t id, bool indirectOnly) const
{
    // The inventory is the carrier's, also for weapons held by passengers; a passenger's own
    // inventory is not read.
    const auto* inventory = m_entities.getComponent<components::InventoryComponent>(id);
    return anyWeapon(id, true, [&](const components::RangedWeaponLink& link) {
        if (link.weapon == nullptr)
            return false;
        // Only the OverEverything mode passes here, while hasIndirectFireWeapon() accepts
        // whichever mode is not None.
        if (indirectOnly && link.weapon->getIndirectFireMode() != staticmodel::IndirectFireMode::OverEverything)
            return false;
        // A weapon that may fire without ammunition is enough whatever the inventory holds. One
        // that may not needs a count of at least 1; a missing inventory or entry counts as 0.
        if (!link.weapon->noFireWithoutAmmo)
            return true;
        return inventory != nullptr && ammunitionCount(*inventory, *link.weapon) > 0;
    });
}

bool CombatInfo::hasFireableRangedWeapon(uint32_t id) const
{
    return fireableWeapon(id, false);
}

bool CombatInfo::hasUsableIndirectFireWeapon(uint32_t id) const
{
    return fireableWeapon(id, true);
}

// Needs a close weapon marked as a minefield and no ranged weapon component on the unit or a
// permanent passenger. The component alone rules it out, even with no weapons in it.
bool CombatInfo::isMinefield(uint32_t id) const
{
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(id);
    if (close == nullptr || close->weapon == nullptr || !close->weapon->minefield)
        return false;
    if (m_entities.getComponent<components::RangedWeaponComponent>(id) != nullptr)
        return false;
    std::vector<uint32_t> carried;
    passengers(id, carried);
    return std::none_of(carried.begin(), carried.end(), [&](uint32_t passenger) {
        return m_entities.getComponent<components::RangedWeaponComponent>(passenger) != nullptr;
    });
}

bool CombatInfo::canTakeFaceOrder(uint32_t id) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
    // The tree is looked into only through the behaviour queries; a unit without a tree, or a call
    // before the queries are there, gives false.
    if (tree == nullptr || tree->tree == nullptr || m_behaviours == nullptr)
        return false;
    return m_behaviours->treeHandlesOrder(tree->tree, logic::OrderType::Face);
}

bool CombatInfo::hasIndirectFireWeapon(uint32_t id) const
{
    // Reads the unit's own weapons only, not its passengers', and ignores ammunition and
    // destruction, so it can be true where hasUsableIndirectFireWeapon() is false.
    auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(id);
    if (weapons == nullptr)
        return false;
    return std::any_of(weapons->links.begin(), weapons->links.end(), [](const components::RangedWeaponLink& link) {
        return link.weapon != nullptr && link.weapon->getIndirectFireMode() != staticmodel::IndirectFireMode::None;
    });
}

// ---- Defence flags --------------------------------------------------------------------------

bool CombatInfo::isFlankSensitiveToRangedFire(uint32_t id) const
{
    using components::AffectedByFlankAttacks;
    // The first defence component found decides, in the order tank, Napoleonic, space; the later
    // ones are then not asked. A unit with none of them is not sensitive.
    if (const auto* tank = m_entities.getComponent<components::TankDefenceComponent>(id))
        return tank->fr > tank->fl + kEpsilon;
    if (const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->afa == AffectedByFlankAttacks::Ranged || napoleonic->afa == AffectedByFlankAttacks::All;
    if (const auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(id))
        return space->fr > space->fl + kEpsilon;
    return false;
}

bool CombatInfo::isFlankSensitiveInCloseCombat(uint32_t id) const
{
    using components::AffectedByFlankAttacks;
    if (const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->afa == AffectedByFlankAttacks::Close || napoleonic->afa == AffectedByFlankAttacks::All;
    // Having an AncientDefenceComponent is enough; no field of it is read. It is asked only when
    // there is no Napoleonic defence.
    return m_entities.getComponent<components::AncientDefenceComponent>(id) != nullptr;
}

bool CombatInfo::hasRangedFacingFlag(uint32_t id) const
{
    // One component answers alone, in the order tank, Napoleonic, space, ancient: a false flag on
    // the first one found is final.
    if (const auto* tank = m_entities.getComponent<components::TankDefenceComponent>(id))
        return tank->tr;
    if (const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->tr;
    if (const auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(id))
        return space->tr;
    if (const auto* ancient = m_entities.getComponent<components::AncientDefenceComponent>(id))
        return ancient->rangedFacing;
    return false;
}

bool CombatInfo::hasCloseFacingFlag(uint32_t id) const
{
    // Tank and space defences are not asked here, so a unit with only one of those gives false.
    if (const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(id))
        return napoleonic->tc;
    if (const auto* ancient = m_entities.getComponent<components::AncientDefenceComponent>(id))
        return ancient->closeFacing;
    return false;
}

// ---- Ammunition -----------------------------------------------------------------------------

bool CombatInfo::checkAmmunition(uint32_t id, bool& outOfAmmo, bool& cannotFire) const
{
    // The return value tells whether a weapon that counts ammunition was met; the two references
    // tell what was found. Both are reset first, so the caller need not set them.
    outOfAmmo = false;
    cannotFire = false;
    bool result = false;
    const auto* inventory = m_entities.getComponent<components::InventoryComponent>(id);
    auto* own = m_entities.getComponent<components::RangedWeaponComponent>(id);
    if (own != nullptr && !weaponDestroyed(id)) {
        for (const components::RangedWeaponLink& link : own->links) {
            // Weapons with a maximum level of 0 or less count no ammunition and affect neither the
            // result nor the flags.
            if (link.weapon == nullptr || link.weapon->getMaxAmmoLevel() <= 0)
                continue;
            result = true;
            if (inventory == nullptr || ammunitionCount(*inventory, *link.weapon) <= 0) {
                outOfAmmo = true;
                cannotFire = link.weapon->noFireWithoutAmmo;
                // The first empty weapon settles the unit's own part. With counts of 3 and 0, and
                // the second weapon unable to fire when empty, the result, `outOfAmmo` and
                // `cannotFire` are all true.
                break;
            }
        }
    }
    // An empty weapon of the unit's own is the final answer; the passengers are examined only when
    // there is none.
    if (outOfAmmo)
        return result;
    std::vector<uint32_t> carried;
    passengers(id, carried);
    for (uint32_t passenger : carried) {
        auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(passenger);
        if (weapons == nullptr || weaponDestroyed(passenger))
            continue;
        for (const components::RangedWeaponLink& link : weapons->links) {
            if (link.weapon == nullptr || link.weapon->getMaxAmmoLevel() <= 0)
                continue;
            result = true;
            if (inventory == nullptr) {
                outOfAmmo = true;
                break;
            }
            // The passenger's weapon is counted in the carrier's inventory, as in
            // fireableWeapon().
            if (ammunitionCount(*inventory, *link.weapon) <= 0) {
                outOfAmmo = true;
                // Joined with the earlier value because the break leaves only this passenger's
                // weapons: a later passenger must not clear what an earlier one set.
                cannotFire = cannotFire || link.weapon->noFireWithoutAmmo;
                break;
            }
        }
    }
    return result;
}

bool CombatInfo::checkInventoryForWeapon(uint32_t id, const staticmodel::RangedWeaponSpec* spec, bool& outOfAmmo,
    bool& cannotFire) const
{
    outOfAmmo = false;
    cannotFire = false;
    // A weapon with shared ammunition is checked even when its own maximum level is 0, while
    // checkAmmunition() goes by the level alone. False means that there was nothing to check, and
    // both flags are then false.
    if (spec == nullptr || (spec->getMaxAmmoLevel() <= 0 && spec->sharedAmmo.empty()))
        return false;
    const auto* inventory = m_entities.getComponent<components::InventoryComponent>(id);
    if (inventory == nullptr) {
        outOfAmmo = true;
        return true;
    }
    if (ammunitionCount(*inventory, *spec) <= 0) {
        outOfAmmo = true;
        cannotFire = spec->noFireWithoutAmmo;
    }
    return true;
}

// ---- Leaders, observers, air defence --------------------------------------------------------

bool CombatInfo::findBestLeaderInRange(uint32_t id, const staticmodel::Hex* hex, int32_t& distance,
    int32_t& leaderQuality) const
{
    // On a false result `distance` and `leaderQuality` are left untouched, so a caller must test
    // the result before reading them.
    if (m_world == nullptr || m_positions == nullptr)
        return false;
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    if (allegiance == nullptr || m_entities.getComponent<components::PositionComponent>(id) == nullptr)
        return false;
    // A given hex replaces the unit's own place as the point to measure from; the unit must have a
    // position component either way.
    const staticmodel::Hex* reference = hex != nullptr ? hex : m_positions->getHex(id);
    if (reference == nullptr)
        return false;
    bool found = false;
    int32_t bestValue = 0;
    for (uint32_t leader : m_entities.holdersInIdOrder(ComponentType::Quality)) {
        const auto* quality = m_entities.getComponent<components::QualityComponent>(leader);
        const auto* side = m_entities.getComponent<components::AllegianceComponent>(leader);
        // The quality pointer needs no null test because the loop visits only holders of that
        // component; the allegiance may be missing and is tested.
        if (!quality->l || side == nullptr || side->side != allegiance->side)
            continue;
        const staticmodel::Hex* at = m_positions->getHex(leader);
        if (at == nullptr)
            continue;
        const int32_t d = at == reference ? 0 : at->distanceTo(*reference);
        // Each hex of distance takes one from the leader's quality. Quality 3 at distance 1 gives
        // 2 and beats quality 4 at distance 3, which gives 1.
        const int32_t value = static_cast<int32_t>(quality->q) - d;
        // A value below 1 is out of range: quality 2 reaches one hex, not two. The strict
        // comparison keeps the earlier leader in id order on a tie, so the choice is repeatable.
        if (value >= 1 && (!found || value > bestValue)) {
            found = true;
            bestValue = value;
            distance = d;
            leaderQuality = static_cast<int32_t>(quality->q);
        }
    }
    return found;
}

bool CombatInfo::canSideObserveHex(uint32_t side, int32_t hexIndex) const
{
    if (m_world == nullptr || m_positions == nullptr || m_mod == nullptr)
        return false;
    const staticmodel::Hex* target = m_world->hexAt(hexIndex);
    if (target == nullptr)
        return false;
    // Built once and kept for the whole loop, since every trace below uses it. Low sight blocks
    // and smoke are ignored, so the answer can be true where a stricter rule would find the view
    // blocked.
    gamerules::ScopedLineOfSightRule rule(*m_mod, *m_world, m_entities, *m_positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    for (uint32_t observer : m_entities.holdersInIdOrder(ComponentType::Vision)) {
        const auto* vision = m_entities.getComponent<components::VisionComponent>(observer);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(observer);
        if (!vision->o || allegiance == nullptr || allegiance->side != side)
            continue;
        int32_t level = 0;
        // The observer's height is passed on as the start level of the trace, while the target
        // counts at its hex's height. An observer without a hex is skipped.
        const staticmodel::Hex* from = m_positions->getHexAndHeight(observer, level);
        if (from == nullptr)
            continue;
        // One clear line is enough, so the remaining observers are not traced.
        if (gamerules::LineOfSightRule::traceBetweenHexes(*m_world, from->index(), level, hexIndex, target->height(), *rule))
            return true;
    }
    return false;
}

bool CombatInfo::sideHasElectronicWarfare(uint32_t side) const
{
    if (m_world == nullptr || m_positions == nullptr)
        return false;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::ElectronicWarfare)) {
        const auto* warfare = m_entities.getComponent<components::ElectronicWarfareComponent>(id);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        // A unit with no hex does not count, nor does one whose level is 0; a single unit of the
        // side that passes settles the answer.
        if (warfare->level > 0 && allegiance != nullptr && allegiance->side == side && m_positions->getHex(id) != nullptr)
            return true;
    }
    return false;
}

} // namespace logic
