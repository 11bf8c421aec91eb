// Two late decisions of the computer player for a unit the filters gave nothing useful: whether
// to change form (shoot better, move better, or form square against cavalry) and which way to
// face. The morph choice ranks the unit's forms by their best expected shot from its hex, breaks
// ties by how exposed each form would be, and then weighs shooting against moving.
#include "ai/AIPlayer.h"

#include "ai/Candidates.h"
#include "ai/ConnectivityRegions.h"
#include "ai/FilterSupport.h"
#include "ai/PathFinder.h"
#include "ai/RouteScoring.h"
#include "ai/SharedAICache.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/AncientDefenceComponent.h"
#include "logic/BehaviourQueries.h"
#include "orders/OrderServices.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "state/TurnCounter.h"
#include "staticmodel/SymbolLayout.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SightBlockComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/LineOfSight.h"
#include "combat/CombatFactory.h"
#include "combat/LeadershipTests.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/FaceOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace ai {

using components::ComponentType;
using components::componentBit;

namespace {

// Morph decisions are traced for this unit only; none by default.
constexpr uint32_t kTraceUnit = 0xFFFFFFFFu;

// Builds the comma-separated lists used in the trace messages: the values 1 and 4 become "1, 4",
// and an empty list gives an empty string. The calls sit inside trace branches, so an untraced
// unit does not pay for the formatting.
template <typename List>
std::string joined(const List& values)
{
    std::ostringstream text;
    bool first = true;
    for (const auto& value : values) {
        text << (first ? "" : ", ") << value;
        first = false;
    }
    return text.str();
}

// Suppressed units do not shoot (only in mods that use suppression).
bool isSuppressed(const state::EntityManager& entities, const staticmodel::Mod& mod, uint32_t unit)
{
    const auto* buffs = entities.getComponent<components::BuffComponent>(unit);
    return mod.usesSuppressed() && buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Suppressed);
}

// Finds the hex from the entity's position as it stands now. The result is null when the entity
// has no Position component or when the world returns no hex for the point, so callers have to
// test it before use.
const staticmodel::Hex* hexOfEntity(const state::EntityManager& entities, const staticmodel::World& world, uint32_t id)
{
    const auto* position = entities.getComponent<components::PositionComponent>(id);
    return position != nullptr ? world.hexAtPoint({position->position.x, position->position.y}) : nullptr;
}

// An index outside the side's visibility table counts as not seen. The sign is tested before the
// cast, because a negative index cast to size_t would turn into a huge positive number.
bool sideSees(const components::SideComponent& side, int32_t hexIndex)
{
    return hexIndex >= 0 && static_cast<std::size_t>(hexIndex) < side.hexVisibility.size() &&
           side.hexVisibility[static_cast<std::size_t>(hexIndex)];
}

} // namespace

// ---- Morph ----

Candidate AIPlayer::chooseMorph(uint32_t unit, const Candidates& candidates, Standing standing, MorphReason reason)
{
    // Runs in stages: collect the forms the unit could take, keep those with the best expected
    // shot, thin out ties by exposure and then in favour of the current form, and pass the
    // surviving index to morphRangedOnly, which weighs it against moving. A null result means the
    // unit keeps its form, whether because nothing was available, nothing was decided, the current
    // form won or the repeat limit was hit.
    const bool trace = unit == kTraceUnit;
    Candidate morphTemplate;
    for (const Candidate& candidate : candidates) {
        if (orderType(*candidate) == orders::OrderType::Morph) {
            morphTemplate = candidate;
            break;
        }
    }
    if (!morphTemplate || !m_entities.hasComponents(unit, componentBit(ComponentType::Morphable))) {
        return nullptr;
    }
    if (trace) {
        logger_log(2, "\n\n\n    Entity %u can morph", unit);
    }
    const int32_t hex = m_positions.getHexIndex(unit);
    std::vector<MorphOption> options;
    std::vector<std::string> names;
    std::vector<const components::Blueprint*> forms;
    m_entityInfo.getMorphBlueprints(unit, forms);
    // Each entry names its successor in its Morphable component, and that successor becomes the
    // option, not the entry itself. Entries without a successor, with psFlag unset, with an
    // unknown blueprint name, or whose successor cannot enter the unit's hex are dropped.
    for (const components::Blueprint* form : forms) {
        const auto* morphable = form->component<components::MorphableComponent>();
        if (morphable == nullptr || !morphable->psFlag || morphable->blueprint == nullptr) {
            continue;
        }
        const components::Blueprint* next =
            m_blueprints.findBlueprint(vdl::utils::StringPool::c_str(morphable->blueprint), components::BlueprintManager::Warn::No);
        if (next == nullptr || !m_moves.canEnterHex(next, hex)) {
            continue;
        }
        MorphOption option;
        option.blueprint = next;
        if (const auto* mobility = next->component<components::MobilityComponent>()) {
            option.movement = mobility->movement;
        }
        const components::RangedWeaponComponent* weapons = next->component<components::RangedWeaponComponent>();
        // When the form has no ranged weapon component of its own, its children are searched and
        // the first one that has such a component supplies it. The loop ends as soon as weapons is
        // set, so later children are not looked at.
        for (auto child = next->children().begin(); weapons == nullptr && child != next->children().end(); ++child) {
            const components::Blueprint* form =
                m_blueprints.findBlueprint(child->second, components::BlueprintManager::Warn::No);
            weapons = form != nullptr ? form->component<components::RangedWeaponComponent>() : nullptr;
        }
        // The first weapon link alone describes the form's range and fire mode here. A form with a
        // NapoleonicDefence component is measured with the weapon's profile for its f value, other
        // forms with the default profile.
        if (weapons != nullptr && !weapons->links.empty() && weapons->links.front().weapon != nullptr) {
            const staticmodel::RangedWeaponSpec& weapon = *weapons->links.front().weapon;
            const auto* napoleonic = next->component<components::NapoleonicDefenceComponent>();
            const staticmodel::RangedAttackProfile* profile =
                napoleonic != nullptr ? weapon.rangedProfileFor(static_cast<int32_t>(napoleonic->f))
                                      : weapon.defaultRangedProfile();
            if (profile != nullptr) {
                option.range = profile->maximumRange;
                option.firepower = std::max(profile->strengthAtRange(option.range, false),
                                            profile->strengthAtRange(option.range, true));
            }
            option.indirectFireMode = static_cast<int32_t>(weapon.getIndirectFireMode());
        }
        // A form without a usable weapon still becomes an option, since it may be the best mover.
        // The position in this list matters: effectiveness, bestSet and best below all refer to
        // forms by their index in options.
        options.push_back(option);
        names.push_back(next->name());
    }
    if (trace) {
        logger_log(2, "    Available blueprints: %s", joined(names).c_str());
    }

    // Collects the indices of all forms tied for the best shot. A clearly better value restarts
    // the set, a near tie joins it without moving the reference, and a clearly worse one is
    // ignored. If no form can shoot, every value is 0 and all forms tie, so a filled bestSet does
    // not prove that a form has a target.
    std::vector<int32_t> bestSet;
    std::vector<float> effectiveness;
    float reference = 0.0f;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const float value = shootingEffectiveness(unit, *options[i].blueprint);
        effectiveness.push_back(value);
        if (i == 0 || value > reference + kTolerance) {
            bestSet.assign(1, static_cast<int32_t>(i));
            reference = value;
        } else if (value >= reference - kTolerance) {
            bestSet.push_back(static_cast<int32_t>(i));
        }
    }
    if (trace) {
        logger_log(2, "    Best shooting indices: %s  (effectivenesses: %s)", joined(bestSet).c_str(),
                   joined(effectiveness).c_str());
    }
    if (bestSet.size() > 1) {
        bestSet = defenceFilter(unit, options, bestSet);
        if (trace) {
            logger_log(2, "    After defence filter: %s", joined(bestSet).c_str());
        }
    }
    // If forms are still tied and the current one is among them, it wins, so the unit does not
    // spend a morph on an equal form. If it is not among them, the set stays as it is.
    if (bestSet.size() > 1) {
        const components::Blueprint* current = m_entities.getBlueprint(unit);
        for (const int32_t index : bestSet) {
            if (options[static_cast<std::size_t>(index)].blueprint == current) {
                // Assigning to the vector being looped over invalidates the loop's iterators, so
                // the break has to follow at once. The index is a copy, which keeps it valid
                // during the assignment.
                bestSet.assign(1, index);
                break;
            }
        }
        if (trace) {
            logger_log(2, "    After initial-only filter: %s", joined(bestSet).c_str());
        }
    }
    // Any remaining tie goes to the lowest index, meaning the form listed first. The value -1
    // stands for no options at all, and morphRangedOnly tests for it before indexing.
    const int32_t best = bestSet.empty() ? -1 : *std::min_element(bestSet.begin(), bestSet.end());
    if (trace) {
        logger_log(2, "    Chosen to shoot: %d", reason == MorphReason::ChosenToShoot ? 1 : 0);
        logger_log(2, "    Holding position: %d", standing == Standing::Holding ? 1 : 0);
    }
    const components::Blueprint* chosen = morphRangedOnly(unit, options, best, standing, reason);
    if (trace && chosen != nullptr) {
        logger_log(2, "    morphRangedOnly: Chose %s", chosen->name().c_str());
    }
    if (chosen == nullptr) {
        if (trace) {
            logger_log(2, "    Entity %u: No morph decision; not morphing", unit);
        }
        return nullptr;
    }
    if (chosen == m_entities.getBlueprint(unit)) {
        if (trace) {
            logger_log(2, "    Entity %u: Decided not to morph", unit);
        }
        return nullptr;
    }
    if (trace) {
        logger_log(2, "    Entity %u: Decided to morph to '%s'", unit, chosen->name().c_str());
    }
    // A unit that keeps changing its mind within one turn stops morphing.
    if (static_cast<int32_t>(unit) == m_lastMorphUnit) {
        // The count goes up only when a morph has been decided, and a decided morph of another
        // unit starts it again. The first decision for a unit sets it to 0, the next five pass
        // while it climbs from 0 to 5, and the seventh in a row finds 5 > 4 and is refused.
        if (m_morphRepeatCount++ > 4) {
            if (trace) {
                logger_log(2, "    Cycle detected; cancelling morph of %u", unit);
            }
            return nullptr;
        }
    } else {
        m_lastMorphUnit = static_cast<int32_t>(unit);
        m_morphRepeatCount = 0;
    }
    return morphTemplate;
}

std::vector<int32_t> AIPlayer::defenceFilter(uint32_t unit, const std::vector<MorphOption>& options,
                                             const std::vector<int32_t>& indices)
{
    // How hard the enemy could hit the unit in each form: the sum of the expected results of every
    // enemy ranged weapon that reaches and sees the unit's hex, asked with the form's components
    // standing in for the unit's own. Lower is safer.
    const staticmodel::Hex* here = hexOfEntity(m_entities, m_world, unit);
    // Without a hex or an allegiance for the unit, every form gets an exposure of 0. They then tie
    // in leastExposed, so the filter keeps all the indices it was given and the caller's later
    // tie-breaks decide.
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    std::vector<float> values;
    for (const int32_t index : indices) {
        float exposure = 0.0f;
        if (here != nullptr && allegiance != nullptr) {
            const components::Blueprint* form = options[static_cast<std::size_t>(index)].blueprint;
            for (const uint32_t enemy : m_entities.holdersInIdOrder(ComponentType::RangedWeapon)) {
                const auto* enemySide = m_entities.getComponent<components::AllegianceComponent>(enemy);
                const staticmodel::Hex* from = hexOfEntity(m_entities, m_world, enemy);
                // An entity without an allegiance is not counted as a threat here, although
                // collectRangedAttacksAs does accept such an entity as a target.
                if (enemySide == nullptr || enemySide->side == allegiance->side || from == nullptr) {
                    continue;
                }
                std::vector<logic::WeaponHolder> holders;
                m_combat.getRangedWeapons(enemy, holders);
                const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(enemy);
                const int32_t formation = napoleonic != nullptr ? static_cast<int32_t>(napoleonic->f) : 0;
                const int32_t distance = from->distanceTo(*here);
                for (const logic::WeaponHolder& holder : holders) {
                    const uint32_t owner = holder.first;
                    const components::RangedWeaponComponent* component = holder.second;
                    for (std::size_t w = 0; w < component->links.size(); ++w) {
                        const staticmodel::RangedWeaponSpec* weapon = component->links[w].weapon;
                        // Range is tested before the sight line, so the costlier trace runs only
                        // for weapons whose minimum and maximum range cover the distance. Both
                        // limits are inclusive.
                        if (weapon == nullptr || distance < weapon->minimumRange || distance > weapon->maximumRange) {
                            continue;
                        }
                        const auto mode = weapon->getIndirectFireMode();
                        // A weapon that fires over everything needs no sight line. For the others
                        // the trace runs from the enemy's hex to the unit's, with the fire mode
                        // deciding whether low obstacles block it and with smoke ignored.
                        if (mode != staticmodel::IndirectFireMode::OverEverything) {
                            gamerules::ScopedLineOfSightRule rule(m_mod, m_world, m_entities, m_positions,
                                                                  gamerules::lowSightBlocksFor(mode), gamerules::Smoke::Ignored);
                            if (!gamerules::LineOfSightRule::traceBetweenHexes(m_world, from->index(), from->height(),
                                                                               here->index(), here->height(), *rule)) {
                                continue;
                            }
                        }
                        float chance = 1.0f;
                        // The results are added up, so three weapons expected to do 1 each weigh
                        // as much as one expected to do 3. Of the form being judged, its
                        // TankDefence component is what goes into the call, and it is null for a
                        // form that has none.
                        exposure += m_combatFactory.evaluateRangedAttackFrom(
                            enemy, owner, unit, from, weapon, static_cast<int32_t>(w), formation, component, false,
                            form->component<components::TankDefenceComponent>(), chance);
                    }
                }
            }
        }
        // One value is stored per index, also when nothing can hit the form, because leastExposed
        // pairs the two lists by position.
        values.push_back(exposure);
    }
    if (unit == kTraceUnit) {
        logger_log(2, "    Defence filter: Enemy attacks: %s", joined(values).c_str());
    }
    return leastExposed(values, indices);
}

std::vector<int32_t> leastExposed(const std::vector<float>& exposures, const std::vector<int32_t>& indices)
{
    // A value clearly above the reference is dropped and must not become the reference: it
    // would let a later value between the two restart the set.
    std::vector<int32_t> kept;
    // Starting at the largest float lets the first real value open the set. With exposures 3, 5, 1
    // for the indices 0, 2, 4 and a tolerance well below 1, 3 opens the set with index 0, 5 is
    // dropped, and 1 restarts it, leaving index 4.
    float reference = FLT_MAX;
    for (std::size_t i = 0; i < indices.size() && i < exposures.size(); ++i) {
        const float value = exposures[i];
        if (value < reference - kTolerance) {
            kept.assign(1, indices[i]);
            reference = value;
        } else if (value <= reference + kTolerance) {
            kept.push_back(indices[i]);
            reference = value;
        }
    }
    return kept;
}

float AIPlayer::shootingEffectiveness(uint32_t unit, const components::Blueprint& blueprint)
{
    // Scores a form by its single best attack, not by the sum over its weapons or targets. A form
    // with no possible attack scores 0, and a negative expected result cannot pull the score below
    // that.
    std::vector<std::shared_ptr<orders::PossibleRangedAttack>> attacks;
    collectRangedAttacksAs(unit, blueprint, attacks);
    float best = 0.0f;
    for (const auto& attack : attacks) {
        best = std::max(best, attack->expectedResult);
    }
    return best;
}

void AIPlayer::collectRangedAttacksAs(uint32_t unit, const components::Blueprint& blueprint,
                                      std::vector<std::shared_ptr<orders::PossibleRangedAttack>>& out)
{
    // Lists the attacks the unit could make from where it stands if it had the given form: weapons
    // and formation come from the blueprint, while position, side, facing, sight block and hit
    // points come from the live unit. Attacks are appended to out, and nothing is added if the
    // form or the unit fails the opening checks.
    const uint64_t formNeeds = componentBit(ComponentType::BehaviourTree) | componentBit(ComponentType::Position);
    // These components are read below without a null test, so this check must stay ahead of them.
    // The Side component and the hex are not covered by it and are tested separately further down.
    const uint64_t unitNeeds = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
                               componentBit(ComponentType::BehaviourTree);
    const components::TurnCounterComponent* counter =
        state::turnCounter(m_entities);
    if ((blueprint.mask() & formNeeds) != formNeeds || !m_entities.hasComponents(unit, unitNeeds) ||
        isSuppressed(m_entities, m_mod, unit) || m_entityInfo.isBroken(unit) ||
        m_entityInfo.isAttachedToAirborneParent(unit) || (counter != nullptr && counter->ceasefire) ||
        m_combat.getBlueprintRangedWeaponComponent(unit, blueprint) == nullptr) {
        return;
    }
    std::vector<logic::WeaponHolder> holders;
    m_combat.getBlueprintRangedWeaponHolders(unit, blueprint, holders);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    const auto* side = m_entities.getComponent<components::SideComponent>(allegiance->side);
    const staticmodel::Hex* here = hexOfEntity(m_entities, m_world, unit);
    const auto* ownWeapons = m_entities.getComponent<components::RangedWeaponComponent>(unit);
    const auto* facing = m_entities.getComponent<components::FacingComponent>(unit);
    const auto* sightBlock = m_entities.getComponent<components::SightBlockComponent>(unit);
    const auto* napoleonic = blueprint.component<components::NapoleonicDefenceComponent>();
    const int32_t formation = combat::formationOfComponents(
        napoleonic, blueprint.component<components::AncientDefenceComponent>());
    const staticmodel::Era era = m_mod.getEra();
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(unit);

    // The question goes to the unit's current behaviour tree, not to the form's. The answer does
    // not depend on weapon or target, so it is fetched once before the loops.
    const auto* treeComponent = m_entities.getComponent<components::BehaviourTreeComponent>(unit);
    const bool treeTakesRangedAttacks = m_possibleOrders.services().behaviours.treeHandlesOrder(
        treeComponent->tree, orders::OrderType::RangedAttack);
    for (const logic::WeaponHolder& holder : holders) {
        const uint32_t owner = holder.first;
        const components::RangedWeaponComponent* component = holder.second;
        for (std::size_t i = 0; i < component->links.size(); ++i) {
            const components::RangedWeaponLink& link = component->links[i];
            const staticmodel::RangedWeaponSpec* weapon = link.weapon;
            if (weapon == nullptr) {
                continue;
            }
            const auto mode = weapon->getIndirectFireMode();
            // Low obstacles block direct fire by default. They are ignored for any indirect mode,
            // and in the Space and Modern eras also for a unit whose own SightBlock value is at
            // least 1.
            auto lowBlocks = gamerules::LowSightBlocks::Counted;
            if (mode != staticmodel::IndirectFireMode::None) {
                lowBlocks = gamerules::LowSightBlocks::Ignored;
            } else if ((era == staticmodel::Era::Space || era == staticmodel::Era::Modern) && sightBlock != nullptr &&
                sightBlock->value >= 1) {
                lowBlocks = gamerules::LowSightBlocks::Ignored;
            }
            // The component-wide arc applies when the holder's component is the very object the
            // unit carries now, which is a comparison of pointers. Otherwise the arc stored with
            // the weapon link is used.
            const float arc = component == ownWeapons ? component->arc : link.arc;
            // 6.2831855 is a full circle in radians. With an arc that wide, or with no Facing
            // component, direction does not matter and the angle test below is skipped.
            const bool useFacing = arc < 6.2831855f && facing != nullptr;
            bool outOfAmmo = false;
            bool cannotFire = false;
            // Drops the weapon before any target is looked at. The order of the tests matters: the
            // inventory is asked only in the Modern era, and cannotFire is read after that call
            // has had the chance to set it. The null test on side also protects the dereference in
            // the target loop.
            if (!treeTakesRangedAttacks || weapon->isSpawning() ||
                (era == staticmodel::Era::Modern &&
                 m_combat.checkInventoryForWeapon(unit, weapon, outOfAmmo, cannotFire) && cannotFire) ||
                side == nullptr || link.fired ||
                (napoleonic != nullptr && static_cast<int32_t>(napoleonic->tt) == 0 &&
                 weapon->rangedProfileFor(static_cast<int32_t>(napoleonic->f)) == nullptr)) {
                continue;
            }
            // Set up (a read of the whole map) only once a target within range needs a sight line.
            std::unique_ptr<gamerules::ScopedLineOfSightRule> rule;
            for (const uint32_t target : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
                const staticmodel::Hex* targetHex = hexOfEntity(m_entities, m_world, target);
                const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(target);
                // Targets the side cannot see and targets attached to a parent are left out. The
                // hex is tested first because its index is needed for the visibility lookup.
                if (targetHex == nullptr || !sideSees(*side, targetHex->index()) ||
                    (parent != nullptr && parent->parent != state::kNoEntity)) {
                    continue;
                }
                const auto* targetSide = m_entities.getComponent<components::AllegianceComponent>(target);
                if (targetSide != nullptr && targetSide->side == allegiance->side) {
                    continue; // not an enemy
                }
                if (here != nullptr) {
                    const int32_t distance = here->distanceTo(*targetHex);
                    if (distance < weapon->minimumRange || distance > weapon->maximumRange) {
                        continue;
                    }
                    if (useFacing) {
                        const ax::Vec2 toTarget = targetHex->centre() - here->centre();
                        const float angle = std::atan2(toTarget.y, toTarget.x) -
                                            std::atan2(facing->direction.y, facing->direction.x);
                        // The difference of two atan2 results can be nearly a full turn although
                        // the directions are close. Facing -170 degrees with a target at 170
                        // degrees gives 340 degrees, which remainder folds to -20, so the target
                        // lies inside a 90 degree arc, whose half is 45. Without the folding it
                        // would be rejected.
                        const float wrapped = std::fabs(std::remainder(angle, 6.2831855f));
                        if (wrapped > arc * 0.5f) {
                            continue;
                        }
                    }
                    if (mode != staticmodel::IndirectFireMode::OverEverything) {
                        // The rule is created for the first target that needs it and then reused
                        // for the weapon's other targets. It cannot be shared between weapons,
                        // because lowBlocks depends on the weapon's fire mode.
                        if (!rule) {
                            rule = std::make_unique<gamerules::ScopedLineOfSightRule>(m_mod, m_world, m_entities,
                                m_positions, lowBlocks, gamerules::Smoke::Ignored);
                        }
                        if (!gamerules::LineOfSightRule::traceBetweenHexes(m_world, here->index(), here->height(),
                                                                           targetHex->index(), targetHex->height(),
                                                                           **rule)) {
                            continue;
                        }
                    }
                } else if (!weapon->isAirbomb()) {
                    const auto* from = m_entities.getComponent<components::PositionComponent>(unit);
                    const auto* to = m_entities.getComponent<components::PositionComponent>(target);
                    const bool inRange = [&] {
                        if (to == nullptr) {
                            return false;
                        }
                        // The cast cuts off the fraction, so a distance of 5.9 counts as 5 and
                        // still passes a maximum range of 5.
                        const auto distance = static_cast<int32_t>(
                            ax::Vec2{from->position.x - to->position.x, from->position.y - to->position.y}.length());
                        return distance >= weapon->minimumRange && distance <= weapon->maximumRange;
                    }();
                    // In the WW2 era a unit with hit points left keeps the attack even when the
                    // distance test fails. In other eras the test is binding.
                    if (!inRange && !(era == staticmodel::Era::WW2 && hitPoints != nullptr && hitPoints->c > 0)) {
                        continue;
                    }
                }
                float chance = 1.0f;
                const float result = m_combatFactory.evaluateRangedAttackFrom(
                    unit, owner, target, here, weapon, static_cast<int32_t>(i), formation, component, true, nullptr,
                    chance);
                out.push_back(std::make_shared<orders::PossibleRangedAttack>(
                    std::make_shared<orders::RangedAttackOrder>(unit, owner, target, static_cast<int32_t>(i), weapon),
                    result, chance, false));
            }
        }
    }
}

const components::Blueprint* AIPlayer::morphRangedOnly(uint32_t unit, const std::vector<MorphOption>& options,
                                                       int32_t best, Standing standing, MorphReason reason)
{
    // The decisions are taken in a fixed order, and the first that applies wins: form square,
    // shoot when holding or when a target is already in reach, move when no mobile form has any
    // range, and last compare the shooter's reach with the distance to enemy armour. Null means no
    // form could be recommended.
    const bool holding = standing == Standing::Holding;
    bool chosenToShoot = reason == MorphReason::ChosenToShoot;
    const bool trace = unit == kTraceUnit;
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(unit);
    // Without hit points on record 9 is assumed, which makes the threat threshold below 3.
    const int32_t hp = hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 9;
    // Square against cavalry that could reach the unit this turn.
    for (const MorphOption& option : options) {
        const auto* napoleonic = option.blueprint->component<components::NapoleonicDefenceComponent>();
        if (napoleonic == nullptr || static_cast<int32_t>(napoleonic->f) != 2) {
            continue;
        }
        const int32_t threat = strongestReachingEnemy(unit);
        // The threat must be at least a third of the unit's hit points, rounded, and no less than
        // 1: 9 hit points need 3, 5 need 2, and 1 needs 1. The lower bound of 1 keeps a threat of
        // 0 from ever triggering the square. The threat does not depend on the option, so a failed
        // test ends the loop instead of trying another form.
        if (threat < std::max(static_cast<int32_t>(std::lround(static_cast<float>(hp) * 0.333333f)), 1)) {
            break;
        }
        // This comes ahead of everything else, so the square is taken even by a unit that is
        // holding position or was chosen to shoot.
        return option.blueprint;
    }
    const staticmodel::Hex* here = hexOfEntity(m_entities, m_world, unit);
    // Looks for one visible enemy that the best shooting form could fire at from here. It is
    // skipped when holding or chosenToShoot already settles the matter, since the next step would
    // take the shooting form anyway.
    if (best >= 0 && !chosenToShoot && !holding && here != nullptr) {
        const MorphOption& option = options[static_cast<std::size_t>(best)];
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
        const auto* side = allegiance != nullptr ? m_entities.getComponent<components::SideComponent>(m_side) : nullptr;
        gamerules::LineOfSightRule* rule = gamerules::LineOfSightRule::acquire(
            m_mod, m_world, m_entities, m_positions,
            option.indirectFireMode == 0 ? gamerules::LowSightBlocks::Counted : gamerules::LowSightBlocks::Ignored,
            gamerules::Smoke::Ignored);
        for (const uint32_t target : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
            const staticmodel::Hex* targetHex = hexOfEntity(m_entities, m_world, target);
            const auto* targetSide = m_entities.getComponent<components::AllegianceComponent>(target);
            if (targetHex == nullptr || side == nullptr || !sideSees(*side, targetHex->index()) ||
                (targetSide != nullptr && allegiance != nullptr && targetSide->side == allegiance->side) ||
                here->distanceTo(*targetHex) > option.range) {
                continue;
            }
            // Mode 2 accepts the target without tracing. Because || stops early, the sight line is
            // computed only for the other modes.
            if (option.indirectFireMode == 2 ||
                gamerules::LineOfSightRule::traceBetweenHexes(m_world, here->index(), here->height(),
                                                              targetHex->index(), targetHex->height(), *rule)) {
                chosenToShoot = true;
                break;
            }
        }
        // The rule is acquired by hand, so it has to be released on every way out of the loop. The
        // loop is left by break and not by return for that reason.
        gamerules::LineOfSightRule::release(rule);
    }
    if (best >= 0 && (holding || chosenToShoot)) {
        if (trace) {
            logger_log(2, "      morphRangedOnly: Switched to best shooting blueprint, %s",
                       options[static_cast<std::size_t>(best)].blueprint->name().c_str());
        }
        return options[static_cast<std::size_t>(best)].blueprint;
    }
    const MorphOption* bestMover = nullptr;
    bool anyRange = false;
    // Finds the form with the highest movement. The strict comparison leaves a tie with the form
    // listed first. Forms that cannot move are passed over, and their range does not count towards
    // anyRange either.
    for (const MorphOption& option : options) {
        if (option.movement > kTolerance) {
            if (bestMover == nullptr || option.movement > bestMover->movement) {
                bestMover = &option;
            }
            anyRange = anyRange || option.range > 0;
        }
    }
    if (best < 0 || !anyRange) {
        if (trace && bestMover != nullptr) {
            logger_log(2, "      morphRangedOnly: Switched to best moving blueprint, %s", bestMover->blueprint->name().c_str());
        }
        return bestMover != nullptr ? bestMover->blueprint : nullptr;
    }
    const MorphOption& shooter = options[static_cast<std::size_t>(best)];
    // Asks whether the shooting form could bring an enemy into range with one move. With movement
    // 4 and range 6, armour at distance 12 gives 10 < 12 and the better mover is taken, while at
    // distance 10 the shooter is kept. If there is no enemy armour, the distance is the largest
    // int, so the mover is taken as well.
    if (static_cast<int32_t>(std::nearbyint(shooter.movement)) + shooter.range < nearestEnemyArmourDistance(unit)) {
        if (trace && bestMover != nullptr) {
            logger_log(2, "      morphRangedOnly: Switched to better moving blueprint, %s",
                       bestMover->blueprint->name().c_str());
        }
        return bestMover != nullptr ? bestMover->blueprint : nullptr;
    }
    if (trace) {
        logger_log(2, "      morphRangedOnly: Switched to better shooting blueprint, %s", shooter.blueprint->name().c_str());
    }
    return shooter.blueprint;
}

// Returns the highest hit point value c among the enemies of troop category 1 that could get to
// the unit, or 0 if there is none. The tests run from cheap to costly: straight distance, then
// connected regions, then a real path search.
int32_t AIPlayer::strongestReachingEnemy(uint32_t unit)
{
    const staticmodel::Hex* here = hexOfEntity(m_entities, m_world, unit);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(unit);
    const auto* quality = m_entities.getComponent<components::QualityComponent>(unit);
    if (here == nullptr || allegiance == nullptr) {
        return 0;
    }
    // This mask guarantees the components that are read from the enemy without a null test, namely
    // Mobility, HitPoints and Allegiance.
    const uint64_t needed = componentBit(ComponentType::Position) | componentBit(ComponentType::BehaviourTree) |
                            componentBit(ComponentType::Mobility) | componentBit(ComponentType::Obstruction) |
                            componentBit(ComponentType::HitPoints) | componentBit(ComponentType::Allegiance);
    int32_t strongest = 0;
    for (const uint32_t enemy : m_entities.holdersInIdOrder(ComponentType::Allegiance)) {
        if (!m_entities.hasComponents(enemy, needed) ||
            m_entities.getComponent<components::AllegianceComponent>(enemy)->side == allegiance->side ||
            m_entityInfo.getTroopCategory(enemy) != 1) {
            continue;
        }
        const auto* enemyQuality = m_entities.getComponent<components::QualityComponent>(enemy);
        if (enemyQuality != nullptr && enemyQuality->l) {
            continue;
        }
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(enemy);
        const staticmodel::Hex* from = hexOfEntity(m_entities, m_world, enemy);
        // Reach is the enemy's movement rounded to a whole number, plus 1 if the unit's own
        // quality value q is below 2. An enemy with movement 5 reaches 5 hexes, or 6 against such
        // a unit.
        const int32_t reach = static_cast<int32_t>(std::lround(mobility->movement)) +
                              (quality != nullptr && static_cast<int32_t>(quality->q) < 2 ? 1 : 0);
        // A unit without an Obstruction component, or without interpenetration data in it, makes
        // this test skip every enemy, so the threat is 0 and no square is formed.
        if (from == nullptr || from->distanceTo(*here) > reach || mobility->ability == nullptr ||
            obstruction == nullptr || obstruction->interpenetration == nullptr) {
            continue;
        }
        const ConnectivityRegions& regions =
            m_sharedCache.getRegions(*mobility->ability, obstruction->interpenetration, nullptr);
        // Hexes in unconnected regions have no route between them, so the path search is spared.
        if (!regions.connected(here->index(), from->index())) {
            continue;
        }
        const gamerules::PathSearchSpec spec{mobility->ability, mobility->movement, &m_world,
                                             obstruction->interpenetration, nullptr, obstruction->occupiedSides != 0};
        m_pathFinder.acquirePool();
        bool noPath = false;
        const int64_t route = m_pathFinder.findPath(here->index(), m_world, noPath, false, *from, spec);
        // A found route may cost one point more than the reach: with a reach of 5, a cost of 6
        // still counts and 7 does not. The route is an index into the path finder's nodes, so its
        // cost must be read before the pool is released.
        const bool counts = route >= 0 &&
                            m_pathFinder.nodes()[static_cast<std::size_t>(route)].cost <= static_cast<float>(reach + 1);
        m_pathFinder.releasePool();
        if (counts) {
            strongest = std::max(strongest,
                                 static_cast<int32_t>(m_entities.getComponent<components::HitPointsComponent>(enemy)->c));
        }
    }
    return strongest;
}

int32_t AIPlayer::nearestEnemyArmourDistance(uint32_t unit)
{
    const staticmodel::Hex* here = hexOfEntity(m_entities, m_world, unit);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    // The largest int serves as the answer when the unit has no hex or allegiance or when no enemy
    // armour exists. The caller only compares against it, so adding to the result would risk an
    // overflow.
    int32_t nearest = std::numeric_limits<int32_t>::max();
    if (here == nullptr || allegiance == nullptr) {
        return nearest;
    }
    // Visibility is not tested, so armour the side cannot see counts too. The order of the
    // entities does not matter because only the minimum is kept.
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::TankDefence)) {
        const auto* side = m_entities.getComponent<components::AllegianceComponent>(id);
        const staticmodel::Hex* hex = hexOfEntity(m_entities, m_world, id);
        if (side != nullptr && side->side != allegiance->side && hex != nullptr) {
            nearest = std::min(nearest, here->distanceTo(*hex));
        }
    }
    return nearest;
}

// ---- Facing ----

std::shared_ptr<orders::Order> AIPlayer::chooseFacing(uint32_t unit)
{
    // Tries twelve directions, 30 degrees apart, and takes the one whose weapon arc covers the
    // most targets in range. The result is null when the unit cannot face, has no limited arc, has
    // no target to cover, or already points close enough to the best direction.
    const auto* facing = m_entities.getComponent<components::FacingComponent>(unit);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    const auto* side = allegiance != nullptr ? m_entities.getComponent<components::SideComponent>(allegiance->side)
                                             : nullptr;
    const staticmodel::Hex* here = hexOfEntity(m_entities, m_world, unit);
    if (!m_possibleOrders.canFace() || facing == nullptr || side == nullptr || here == nullptr) {
        return nullptr;
    }
    std::vector<logic::WeaponHolder> holders;
    m_combat.getRangedWeapons(unit, holders);
    // Only weapons held by the unit itself matter here, as those of another holder in the list
    // have a different id. Written as a negated comparison, the arc test also turns away a NaN,
    // and an arc of a full circle gains nothing from turning.
    const auto own = std::find_if(holders.begin(), holders.end(), [&](const logic::WeaponHolder& h) { return h.first == unit; });
    if (own == holders.end() || !(own->second->arc < 6.283185187970297f)) {
        return nullptr;
    }
    const float arc = own->second->arc;
    std::vector<ax::Vec2> targets;
    for (const components::RangedWeaponLink& link : own->second->links) {
        if (link.weapon == nullptr) {
            continue;
        }
        for (const uint32_t target : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
            const staticmodel::Hex* hex = hexOfEntity(m_entities, m_world, target);
            const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(target);
            const auto* targetSide = m_entities.getComponent<components::AllegianceComponent>(target);
            if (hex == nullptr || !sideSees(*side, hex->index()) ||
                (parent != nullptr && parent->parent != state::kNoEntity) ||
                (targetSide != nullptr && targetSide->side == allegiance->side)) {
                continue;
            }
            const int32_t distance = here->distanceTo(*hex);
            if (distance >= link.weapon->minimumRange && distance <= link.weapon->maximumRange) {
                // A target is added once for each weapon link that has it in range, so an enemy
                // two weapons can hit counts twice and draws the facing more strongly.
                targets.push_back(hex->centre());
            }
        }
    }
    int bestDirection = -1;
    int bestCount = 0;
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 6.0f;
        const ax::Vec2 direction{std::cos(angle), std::sin(angle)};
        int count = 0;
        for (const ax::Vec2& target : targets) {
            ax::Vec2 toTarget = target - here->centre();
            const float length = toTarget.length();
            // A target at the centre of the unit's own hex has no direction. Skipping it avoids a
            // division by zero in the next step.
            if (length <= 0.0f) {
                continue;
            }
            toTarget = toTarget * (1.0f / length);
            // Rounding can push the dot product of two unit vectors slightly past 1. Without the
            // clamp acos would return NaN, the comparison would be false, and a target straight
            // ahead would not be counted.
            const float dot = std::clamp(direction.x * toTarget.x + direction.y * toTarget.y, -1.0f, 1.0f);
            if (std::acos(dot) <= arc * 0.5f) {
                ++count;
            }
        }
        // With a strict comparison the first direction to reach the highest count keeps it. If no
        // direction covers a target, bestDirection stays at -1.
        if (count > bestCount) {
            bestCount = count;
            bestDirection = i;
        }
    }
    if (bestDirection < 0) {
        return nullptr;
    }
    const float angle = static_cast<float>(bestDirection) * 3.14159265f / 6.0f;
    const float current = std::atan2(facing->direction.y, facing->direction.x);
    // The chosen angle runs from 0 to 330 degrees while atan2 gives -180 to 180, so 330 and -30
    // are the same direction. The remainder folds their difference of 360 degrees to 0.
    const float difference = std::fabs(std::remainder(angle - current, 6.2831855f));
    // The threshold is about 7.5 degrees. With 30 degrees as the best direction, a unit facing 25
    // stays as it is, and one facing 20 gets the order to turn.
    if (!(difference > 0.1308997f)) {
        return nullptr;
    }
    return std::make_shared<orders::FaceOrder>(unit, angle);
}

} // namespace ai
