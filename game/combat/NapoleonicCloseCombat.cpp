// Napoleonic close combat. Evaluation collects each side's modifiers in a fixed order (quality,
// height, hex edge, cover, rough ground, formation matches, flank, generals), looks the net
// advantage up in the result table and sets the dice; then it estimates the defender's fire at a
// charging attacker. Resolution throws the attacker's dice and draw, then the defender's.
#include "combat/NapoleonicCloseCombat.h"

#include "components/CoverComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/Die.h"
#include "staticmodel/NapoleonicCloseModifierTable.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "logic/CombatInfo.h"
#include "combat/CombatRules.h"
#include "combat/EventReport.h"
#include "combat/LeadershipTests.h"
#include "combat/NapoleonicCombat.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "scripting/EventManager.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace combat {

namespace napoleonic_close_combat {

// The values are indices: Fight hands them to the mod's modifier table, and hasAttackerModifier
// compares them with each entry's type. The order must therefore match the table; a name inserted
// in the middle would shift the later ones to other entries.
enum Type : int32_t {
    Uphill, InBuilding, BehindDefensiveHexEdgeTerrain, BehindFarmWall, BehindFence, BehindHedge, AttackingFlank,
    InDitchOrStream, Levy, Raw, Veteran, Elite, AdjacentGeneral, WithGeneral, InfantryUnformed, CavalryNotInOpen,
    CavalryVsSquare, CavalryVsLine, ColumnVsSquare, ColumnVsLine, LineVsSquare, CavalryVsInfantryInBuilding,
    WithGeneralPoor, WithGeneralVeteran, WithGeneralElite, AdjacentGeneralVeteran, AdjacentGeneralElite,
    General2AwayVeteran, General2AwayElite, General3AwayElite
};

using components::NapoleonicFormation;
using staticmodel::HexSideTerrainType;

constexpr float kEpsilon = 1.1920929e-7f;

// Any side of the hex counts, whether or not it faces the enemy, unlike hexEdgeModifier, which
// looks only at the edge towards the attacker.
bool inDitch(const staticmodel::Hex& hex)
{
    return hex.hasHexSideTerrainAnySide(HexSideTerrainType::Ditch) ||
        hex.hasHexSideTerrainAnySide(HexSideTerrainType::Stream);
}

bool isCavalry(components::NapoleonicTroopType type)
{
    // Rests on the order of the enum: ArmouredCavalry and every value after it count as cavalry,
    // so a new troop type of another kind has to be placed before it.
    return static_cast<int32_t>(type) >= static_cast<int32_t>(components::NapoleonicTroopType::ArmouredCavalry);
}

// The general modifier for a leader of quality `q` at distance `d`, -1 for none.
int32_t generalModifier(int32_t q, int32_t d)
{
    // Better leaders reach farther: quality 1 counts only in the same hex, 2 up to one hex away, 3
    // up to two and 4 up to three. Quality 0 or below gives nothing, and above 4 the distance is
    // not looked at.
    if (q == 1)
        return d == 0 ? WithGeneralPoor : -1;
    if (q == 2)
        return d == 0 ? WithGeneral : d == 1 ? AdjacentGeneral : -1;
    if (q == 3)
        return d == 0 ? WithGeneralVeteran : d == 1 ? AdjacentGeneralVeteran : d == 2 ? General2AwayVeteran : -1;
    if (q == 4) {
        constexpr int32_t elite[] = {WithGeneralElite, AdjacentGeneralElite, General2AwayElite, General3AwayElite};
        return d >= 0 && d < 4 ? elite[d] : -1;
    }
    return q > 4 ? WithGeneral : -1;
}

// Hit points held to 1 .. 10 give the dice; the larger side keeps at most two more than the other.
void closeDice(int32_t attackerHitPoints, int32_t defenderHitPoints, int32_t& attackerDice, int32_t& defenderDice)
{
    // 10 points against 3 give 5 dice to 3, and 2 against 9 give 2 to 4. At most one of the two
    // cuts below takes effect, so their order does not matter.
    attackerDice = std::clamp(attackerHitPoints, 1, 10);
    defenderDice = std::clamp(defenderHitPoints, 1, 10);
    attackerDice = std::min(attackerDice, defenderDice + 2);
    defenderDice = std::min(defenderDice, attackerDice + 2);
}

// One fight as its modifiers see it: both sides' hexes and where each side's modifiers go.
struct Fight {
    // Holds references only, so it must not outlive the evaluation that made it. The lists it
    // fills keep pointers to the table's entries, so the table has to stay in place as long as the
    // combat object is used.
    const staticmodel::Hex& attackHex;
    const staticmodel::Hex& defenderHex;
    const staticmodel::NapoleonicCloseModifierTable& table;
    CloseCombat::Modifiers& attackerModifiers;
    CloseCombat::Modifiers& defenderModifiers;

    void addA(int32_t type) const { attackerModifiers.push_back(&table.get(static_cast<std::size_t>(type))); }
    void addD(int32_t type) const { defenderModifiers.push_back(&table.get(static_cast<std::size_t>(type))); }
};

// The defender's hex edge towards the attacker (not for cavalry); true when one counts.
bool hexEdgeModifier(const Fight& fight)
{
    // Adds one modifier at most, for the first terrain that matches: a side with both a palisade
    // and a hedge counts as BehindDefensiveHexEdgeTerrain. The return value also makes the ground
    // rough for formationModifiers.
    const int side = fight.defenderHex.sideTowards(fight.attackHex);
    int32_t edgeModifier = -1;
    if (fight.defenderHex.hasHexSideTerrain(side, HexSideTerrainType::DefensiveWall) ||
        fight.defenderHex.hasHexSideTerrain(side, HexSideTerrainType::Palisade))
        edgeModifier = BehindDefensiveHexEdgeTerrain;
    else if (fight.defenderHex.hasHexSideTerrain(side, HexSideTerrainType::FarmWall))
        edgeModifier = BehindFarmWall;
    else if (fight.defenderHex.hasHexSideTerrain(side, HexSideTerrainType::Fence))
        edgeModifier = BehindFence;
    else if (fight.defenderHex.hasHexSideTerrain(side, HexSideTerrainType::Hedge))
        edgeModifier = BehindHedge;
    if (edgeModifier < 0)
        return false;
    fight.addD(edgeModifier);
    return true;
}

// The formations against each other: cavalry out of the open and unformed infantry in it, then
// the matches of cavalry, column, line and square.
void formationModifiers(const Fight& fight, NapoleonicFormation a, NapoleonicFormation d, bool rough, bool defenceCover)
{
    // The ground decides which of the two is looked at: on rough ground cavalry on either side
    // gets CavalryNotInOpen and unformed infantry nothing, in the open it is the reverse.
    if (rough) {
        if (a == NapoleonicFormation::Cavalry)
            fight.addA(CavalryNotInOpen);
        if (d == NapoleonicFormation::Cavalry)
            fight.addD(CavalryNotInOpen);
    } else {
        if (a == NapoleonicFormation::Unformed)
            fight.addA(InfantryUnformed);
        if (d == NapoleonicFormation::Unformed)
            fight.addD(InfantryUnformed);
    }

    // For attacking cavalry the defender's line or square is tested before its cover, so a line in
    // a building counts as CavalryVsLine, and CavalryVsInfantryInBuilding is left for the other
    // formations.
    if (a == NapoleonicFormation::Cavalry) {
        if (d == NapoleonicFormation::Line) {
            fight.addA(CavalryVsLine);
        } else if (d == NapoleonicFormation::Square) {
            fight.addA(CavalryVsSquare);
        } else if (defenceCover) {
            fight.addA(CavalryVsInfantryInBuilding);
            return;
        }
    } else if (d == NapoleonicFormation::Cavalry && a == NapoleonicFormation::Line) {
        fight.addD(CavalryVsLine);
    }
    if (a == NapoleonicFormation::Column && d == NapoleonicFormation::Square)
        fight.addA(ColumnVsSquare);
    else if (a == NapoleonicFormation::Column && d == NapoleonicFormation::Line)
        fight.addA(ColumnVsLine);
    else if (a == NapoleonicFormation::Line && d == NapoleonicFormation::Column)
        fight.addD(ColumnVsLine);
    else if (a == NapoleonicFormation::Line && d == NapoleonicFormation::Square)
        fight.addA(LineVsSquare);
}

// Whether the attack comes from more than a right angle off the front of a defender whose
// facing counts in close combat.
bool attacksFlank(const CombatContext& context, uint32_t defenderId, const staticmodel::Hex& attackHex,
    const components::FacingComponent& defenderFacing)
{
    // Needs the flank sensitivity together with at least one of the two facing conditions;
    // otherwise the direction of the attack has no effect.
    if (!(context.combat.hasCloseFacingFlag(defenderId) || context.combat.hasWeaponFlagged(defenderId)) ||
        !context.combat.isFlankSensitiveInCloseCombat(defenderId))
        return false;
    const auto* position = context.entities.getComponent<components::PositionComponent>(defenderId);
    if (position == nullptr)
        return false;
    // The angle is taken at the defender's position, between its facing and the direction to the
    // centre of the attack hex: an attack from 60 degrees off the front is frontal, one from 120
    // degrees strikes the flank.
    const ax::Vec2 centre = attackHex.centre();
    ax::Vec2 v{centre.x - position->position.x, centre.y - position->position.y};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length <= kEpsilon)
        return false;
    v = ax::Vec2{v.x / length, v.y / length};
    return vdl::utils::angleBetween(defenderFacing.direction, v) > 1.5707963267948966;
}

} // namespace napoleonic_close_combat

// The attack hex is passed in, so a charge can be judged from a hex the attacker has not entered
// yet; defensiveFire compares it with the attacker's current hex. With a null hex the object stays
// unevaluated.
NapoleonicCloseCombat::NapoleonicCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::WeaponSpec* attackerWeapon, const CombatContext& context, const staticmodel::Hex* attackHex)
    : attackerWeapon(attackerWeapon), defenderId(defender), attackerId(attacker)
{
    evaluate(context, attackHex);
}

NapoleonicCloseCombat::NapoleonicCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::WeaponSpec* attackerWeapon, const CombatContext& context)
    : NapoleonicCloseCombat(attacker, defender, attackerWeapon, context, rules::hexOf(context, attacker))
{
}

bool NapoleonicCloseCombat::hasAttackerModifier(int32_t type) const
{
    return std::any_of(attackerModifiers.begin(), attackerModifiers.end(), [type](const staticmodel::CloseModifier* modifier) {
        return static_cast<const staticmodel::NapoleonicCloseModifier*>(modifier)->type() == type;
    });
}

// Works in steps that build on each other: the modifiers are collected, their totals and the troop
// factor choose the table result, and the dice and chances follow. Missing facings, hexes or
// defence components end it before `evaluated` is set, and resolve then does nothing. Hexes that
// are not adjacent only give a warning.
void NapoleonicCloseCombat::evaluate(const CombatContext& context, const staticmodel::Hex* attackHex)
{
    using namespace napoleonic_close_combat;
    const state::EntityManager& entities = context.entities;
    const auto* attackerFacing = entities.getComponent<components::FacingComponent>(attackerId);
    const auto* defenderFacing = entities.getComponent<components::FacingComponent>(defenderId);
    if (attackerFacing == nullptr || defenderFacing == nullptr) {
        logger_log(LOGGER_WARNING,
            "%u Napoleonic close combat attacking %u: missing attacker or defender facing component.", attackerId,
            defenderId);
        return;
    }
    const staticmodel::Hex* defenderHex = rules::hexOf(context, defenderId);
    if (attackHex == nullptr || defenderHex == nullptr) {
        logger_log(LOGGER_WARNING, "NapoleonicCloseCombat: %u attacking %u off the map, no combat", attackerId, defenderId);
        return;
    }
    if (attackHex->distanceTo(*defenderHex) != 1)
        logger_log(LOGGER_WARNING, "Attacker and defender are not adjacent.");
    const auto* attackerDefence = entities.getComponent<components::NapoleonicDefenceComponent>(attackerId);
    const auto* defenderDefence = entities.getComponent<components::NapoleonicDefenceComponent>(defenderId);
    if (attackerDefence == nullptr) {
        logger_log(LOGGER_WARNING, "Missing attacker def. com.");
        return;
    }
    if (defenderDefence == nullptr) {
        logger_log(LOGGER_WARNING, "Missing defender def. com.");
        return;
    }

    const Fight fight{*attackHex, *defenderHex, context.mod.getNapoleonicCloseModifiers(), attackerModifiers,
        defenderModifiers};

    attackerTroopType = static_cast<int32_t>(attackerDefence->tt);
    defenderTroopType = static_cast<int32_t>(defenderDefence->tt);
    const auto& troops = context.mod.getNapoleonicTroops();
    attackerTroop = troops.troopType(attackerTroopType);
    defenderTroop = troops.troopType(defenderTroopType);
    baseFactor = attackerTroop ? attackerTroop->modifierAgainst(static_cast<std::size_t>(defenderTroopType)) : 0;

    // Indexed by quality, with -1 at 2 for no modifier; a quality outside 0 .. 4 adds nothing
    // either.
    constexpr int32_t qualityModifiers[] = {Levy, Raw, -1, Veteran, Elite};
    const int32_t attackerQuality = rules::qualityOf(context, attackerId);
    const int32_t defenderQuality = rules::qualityOf(context, defenderId);
    if (attackerQuality >= 0 && attackerQuality <= 4 && qualityModifiers[attackerQuality] >= 0)
        fight.addA(qualityModifiers[attackerQuality]);
    if (defenderQuality >= 0 && defenderQuality <= 4 && qualityModifiers[defenderQuality] >= 0)
        fight.addD(qualityModifiers[defenderQuality]);
    if (rules::isLeader(context, defenderId))
        chargeAllowed = false;

    const bool attackInDitch = inDitch(*attackHex);
    const bool defenceInDitch = inDitch(*defenderHex);
    // Height comes first: a ditch or stream counts only between hexes of equal height, and only if
    // just one side stands in it. With both in it, neither list gets an entry.
    if (attackHex->height() > defenderHex->height()) {
        fight.addA(Uphill);
    } else if (defenderHex->height() > attackHex->height()) {
        fight.addD(Uphill);
    } else if (attackInDitch != defenceInDitch) {
        if (attackInDitch)
            fight.addA(InDitchOrStream);
        else
            fight.addD(InDitchOrStream);
    }

    const bool defenderCavalry = isCavalry(defenderDefence->tt);
    // For cavalry the short circuit skips the call, so a defending cavalry unit neither gets the
    // edge modifier nor makes the ground rough through it.
    const bool edge = !defenderCavalry && hexEdgeModifier(fight);
    const bool attackCover = rules::largestEntityCover(context, attackHex->index(), rules::CoverAgainst::Soft) != 0;
    const bool defenceCover = rules::largestEntityCover(context, defenderHex->index(), rules::CoverAgainst::Soft) != 0;
    if (defenceCover && !defenderCavalry)
        fight.addD(InBuilding);

    const bool rough = attackHex->secondaryType() != staticmodel::SecondaryHexTerrainType::None ||
        defenderHex->secondaryType() != staticmodel::SecondaryHexTerrainType::None || edge || attackInDitch ||
        defenceInDitch || attackCover || defenceCover;
    formationModifiers(fight, attackerDefence->f, defenderDefence->f, rough, defenceCover);
    if (attacksFlank(context, defenderId, *attackHex, *defenderFacing))
        fight.addA(AttackingFlank);

    int32_t distance = 0;
    int32_t quality = 0;
    if (context.combat.findBestLeaderInRange(attackerId, attackHex, distance, quality)) {
        if (const int32_t general = generalModifier(quality, distance); general >= 0)
            fight.addA(general);
    }
    if (context.combat.findBestLeaderInRange(defenderId, attackHex, distance, quality)) {
        if (const int32_t general = generalModifier(quality, distance); general >= 0)
            fight.addD(general);
    }

    for (const staticmodel::CloseModifier* modifier : attackerModifiers)
        attackerModifierTotal += static_cast<const staticmodel::NapoleonicCloseModifier*>(modifier)->integerAmount();
    for (const staticmodel::CloseModifier* modifier : defenderModifiers)
        defenderModifierTotal += static_cast<const staticmodel::NapoleonicCloseModifier*>(modifier)->integerAmount();
    // Totals of 3 for the attacker and 1 for the defender give an advantage of 2; with a base
    // factor of -1 the table is read at 1. The base factor is not part of `netAdvantage` itself.
    netAdvantage = attackerModifierTotal - defenderModifierTotal;
    const auto [attackerResult, defenderResult] = staticmodel::NapoleonicTroopList::combatResult(netAdvantage + baseFactor);
    setResult(attackerResult, defenderResult);
    // Without an attacking weapon these fixed numbers apply whatever the advantage; they come
    // after setResult so that they stand last.
    if (attackerWeapon == nullptr) {
        attackerToHit = 13;
        defenderToHit = 1;
    }
    evasion = evasionOf(defenderId, attackerId, context);

    closeDice(rules::hitPointsOf(context, attackerId), rules::hitPointsOf(context, defenderId), attackerDice, defenderDice);
    setChances();
    // Set before the fire estimate, so an early return in defensiveFire still leaves a usable
    // evaluation behind.
    evaluated = true;
    defensiveFire(context, attackHex);
}

// Estimates what the charge costs the attacker when the defender fires first: it picks the weapon,
// checks the defender's leadership chance, evaluates the shot at the hex the attacker comes
// through and combines it with the melee. At every early return the estimate remains the melee
// figure alone.
void NapoleonicCloseCombat::defensiveFire(const CombatContext& context, const staticmodel::Hex* attackHex)
{
    using namespace napoleonic_close_combat;
    expectedDefenderHitsWithFire = expectedDefenderHits;
    const components::RangedWeaponComponent* weapons = context.combat.getRangedWeaponComponent(defenderId);
    if (weapons == nullptr)
        return;
    const int32_t formation = formationOf(context, defenderId);
    const staticmodel::RangedWeaponSpec* best = nullptr;
    float bestValue = 0.0f;
    for (const components::RangedWeaponLink& link : weapons->links) {
        const staticmodel::RangedAttackProfile* profile = link.weapon ? link.weapon->rangedProfileFor(formation) : nullptr;
        // The first weapon with a profile for the formation is taken whatever its value, then only
        // a strictly higher one replaces it, so ties keep the earlier link. A best value near 0 is
        // rejected below.
        if (profile != nullptr && (best == nullptr || profile->vsCharging > bestValue)) {
            best = link.weapon;
            bestValue = profile->vsCharging;
        }
    }
    const staticmodel::MoraleModifierTable& morale = rules::moraleTable(context);
    if (best == nullptr || bestValue <= 0.0001f ||
        leadershipChanceWhenCharged(morale, defenderId, attackerId, 2, false, context) <= kEpsilon)
        return;
    const staticmodel::Hex* attackerCurrentHex = rules::hexOf(context, attackerId);
    if (attackerCurrentHex == nullptr)
        return;
    // The shot is aimed at the neighbour of the attack hex that lies towards the attacker's
    // present hex, not at the attack hex itself. Without such a neighbour no fire is counted.
    const ax::Vec2 from = attackHex->centre();
    const ax::Vec2 to = attackerCurrentHex->centre();
    const staticmodel::Hex* approach = attackHex->neighbour(vdl::utils::facingFromVector(ax::Vec2{to.x - from.x, to.y - from.y}));
    if (approach == nullptr)
        return;
    const NapoleonicCombat fire(defenderId, attackerId, best, context, rules::hexOf(context, defenderId), approach,
        formation, true);
    const float t = fire.expectedResult();
    // The morale step takes whole numbers, so the expected value is rounded; in the default
    // rounding mode 2.5 becomes 2 and 3.5 becomes 4. The unrounded value still goes into the sum.
    const auto m = static_cast<int32_t>(std::nearbyint(t));
    const float o = leadershipChanceAfterFire(morale, FireSummary{defenderId, attackerId, m, m, true}, context);
    // The fire counts in full and the melee only with probability `o`: with 1.5 from fire, 2 from
    // melee and `o` at 0.8 the result is 0.8 · 3.5 + 0.2 · 1.5 = 3.1.
    expectedDefenderHitsWithFire = std::fmaf(o, expectedDefenderHits + t, (1.0f - o) * t);
}

// Gives 2 or 0. A leader gets 2 at once, before any component or ground is looked at. Otherwise
// the defender must be in open order or unformed, face a line, column or cavalry, and stand
// outside woods and cover; a single failed condition gives 0.
int32_t NapoleonicCloseCombat::evasionOf(uint32_t defender, uint32_t attacker, const CombatContext& context)
{
    using namespace napoleonic_close_combat;
    if (rules::isLeader(context, defender))
        return 2;
    const auto* defenderDefence = context.entities.getComponent<components::NapoleonicDefenceComponent>(defender);
    const auto* attackerDefence = context.entities.getComponent<components::NapoleonicDefenceComponent>(attacker);
    const staticmodel::Hex* defenderHex = rules::hexOf(context, defender);
    if (defenderDefence == nullptr || attackerDefence == nullptr || defenderHex == nullptr)
        return 0;
    const NapoleonicFormation d = defenderDefence->f;
    const NapoleonicFormation a = attackerDefence->f;
    if (d != NapoleonicFormation::OpenOrder && d != NapoleonicFormation::Unformed)
        return 0;
    if (a != NapoleonicFormation::Line && a != NapoleonicFormation::Column && a != NapoleonicFormation::Cavalry)
        return 0;
    using staticmodel::SecondaryHexTerrainType;
    const SecondaryHexTerrainType ground = defenderHex->secondaryType();
    if (ground == SecondaryHexTerrainType::LightWoods || ground == SecondaryHexTerrainType::DenseWoods ||
        ground == SecondaryHexTerrainType::MediumWoods)
        return 0;
    return rules::largestEntityCover(context, defenderHex->index(), rules::CoverAgainst::Soft) == 0 ? 2 : 0;
}

// Builds the evaluation from the attacker's current hex, rolls both sides' hits and only then
// writes the losses, so a defender that is destroyed still deals its own. `flank` is written only
// when the fight takes place; on an early return it keeps the caller's value.
void NapoleonicCloseCombat::resolve(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
    const CombatContext& context, const ResolutionServices& services, bool& flank)
{
    using namespace napoleonic_close_combat;
    auto* attackerPoints = context.entities.getComponent<components::HitPointsComponent>(attacker);
    auto* defenderPoints = context.entities.getComponent<components::HitPointsComponent>(defender);
    if (attackerPoints == nullptr || defenderPoints == nullptr)
        return;
    const NapoleonicCloseCombat combat(attacker, defender, attackerWeapon, context);
    if (!combat.evaluated)
        return;
    Hits hits = combat.rollHits(context, services);
    // A reference into `hits`, so a number raised below also reaches fireEvents.
    int32_t& attackerHits = hits.byAttacker;
    const int32_t defenderHits = hits.byDefender;

    // Can be dereferenced without a check: `evaluated` is set only if both sides have this
    // component.
    auto& defence = *context.entities.getComponent<components::NapoleonicDefenceComponent>(defender);
    // A defender that is deployed, limbered or in artillery formation is lost entirely when it
    // takes more hits than it deals: 2 hits against 1 on a unit of 6 points become 6. On equal
    // hits it loses only what was rolled.
    if (attackerHits > defenderHits && (defence.f == NapoleonicFormation::Deployed ||
            defence.f == NapoleonicFormation::Limbered || defence.f == NapoleonicFormation::Artillery))
        attackerHits = std::max(attackerHits, static_cast<int32_t>(defenderPoints->c));
    defenderPoints->c = static_cast<uint32_t>(std::max(static_cast<int32_t>(defenderPoints->c) - attackerHits, 0));
    attackerPoints->c = static_cast<uint32_t>(std::max(static_cast<int32_t>(attackerPoints->c) - defenderHits, 0));
    defence.tc = true;
    flank = combat.hasAttackerModifier(AttackingFlank);

    // The account for the screen's listeners; it changes nothing and draws no die.
    EventReport report;
    report.addLine(fmt::format("{} attacks {} in close combat", rules::sideAndNameOf(context, attacker),
        rules::sideAndNameOf(context, defender)));
    report.addLine(fmt::format("{} {} on {} ({} left), {} on {} ({} left)", attackerHits, attackerHits == 1 ? "hit" : "hits",
        rules::displayNameOf(context, defender), defenderPoints->c, defenderHits, rules::displayNameOf(context, attacker),
        attackerPoints->c));
    services.events.fireCombatEvent(report);
    fireEvents(attacker, defender, attackerWeapon ? attackerWeapon->name : std::string("none"), flank, hits, context,
        services);
}

} // namespace combat
