// The candidate generators: for one unit, the orders of each kind it may be given now. Each
// appends to the caller's list and keeps no state; `orders::PossibleOrders::update` calls them
// in a fixed order for the selected unit, and the computer player calls some of them directly.
// Every one reads the battle through `OrderServices`.
#pragma once

#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "orders/OrderServices.h"
#include "orders/PossibleOrder.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <set>

namespace ai {
class EnemyDistanceCache;
}

namespace orders {

class MoveOrder;

// ---- Moves (MoveGenerators.cpp) ----
// One PossibleMove per hex where the unit may end its move, or its follow-up hexes only.
void addPossibleMoves(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
// Sets the cost (2) and forced-march flag of a freshly built move that needs a forced march.
void applyMoveCostRule(uint32_t unit, int32_t hex, bool eligible, MoveOrder& order, const OrderServices& services);
// The route search request of a unit's move (its allowance, bonus and flags are left for the
// caller to set); `enemies` must outlive it.
std::unique_ptr<gamerules::HexPathRequest> makePathRequest(uint32_t unit, uint32_t side, ai::EnemyDistanceCache& enemies,
    const OrderServices& services);
std::unique_ptr<gamerules::HexPathRequest> makePathRequest(uint32_t unit, uint32_t side, ai::EnemyDistanceCache& enemies,
    const state::EntityManager& entities, const staticmodel::Mod& mod, const staticmodel::World& world,
    const logic::EntityInfo& entityInfo);
// Whether a land unit set down on `hex` (where a sea transport is bound) could move on from there:
// a route search from that hex with at least two points of allowance finds a hex to stop in.
// `enemies` is the transporter's side's cache.
bool cargoCanMoveOn(uint32_t cargo, int32_t hex, const state::EntityManager& entities, const staticmodel::World& world,
    ai::EnemyDistanceCache& enemies, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
    const staticmodel::Mod& mod);
// The units that can still move this turn.
void findUnitsAbleToMove(std::set<uint32_t>& units, const OrderServices& services);

// ---- Ranged attacks (RangedGenerators.cpp) ----
// One PossibleRangedAttack per legal (weapon, target) pair of the unit.
void addPossibleRangedAttacks(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
// The units of the phasing side with at least one ranged attack of positive expected result.
void findUnitsWithRangedTargets(std::set<uint32_t>& units, const OrderServices& services);
// The weapon ranges the interface draws. The hexes `weapon` of the unit (of whichever holder
// carries it last) could reach from where the unit stands: in range, not blocked, in sight unless
// the weapon fires over everything at a seen hex, and inside its arc.
void collectWeaponTargetHexes(uint32_t unit, const staticmodel::RangedWeaponSpec* weapon, const OrderServices& services,
    std::set<int32_t>& hexes);
// The same over every weapon entry of every holder of the unit.
void collectRangedTargetHexes(uint32_t unit, const OrderServices& services, std::set<int32_t>& hexes);
// The hexes in sight of `hex` within the turn counter's sight range (units do not block).
void collectVisibleHexesFrom(int32_t hex, const OrderServices& services, std::set<int32_t>& hexes);
// How far the unit is through its turn: 0 fresh, 1 partly used, 2 finished (shown by the unit
// views; a finished unit is offered no morph).
int32_t getActivityState(uint32_t unit, const OrderServices& services);

// ---- Melee and charge (CloseGenerators.cpp) ----
void addPossibleMelees(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
void addPossibleCharges(uint32_t unit, const OrderServices& services, PossibleOrderList& out);

// ---- Attack hex (AttackHexGenerators.cpp) ----
// The spawning attack-hex candidates, then the smoke candidates.
void addPossibleAttackHexOrders(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
void addPossibleSmokeOrders(uint32_t unit, const OrderServices& services, PossibleOrderList& out);

// ---- Deployment, morph, rally, force march (UnitGenerators.cpp) ----
void addPossibleDeployments(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
void addPossibleMorph(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
// The units of the phasing side that can still morph; without `broad`, units that have morphed
// or moved this turn are left out.
void findUnitsAbleToMorph(std::set<uint32_t>& units, bool broad, const OrderServices& services);
void addPossibleRally(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
// Called by the HUD for the selected unit.
void addPossibleForceMarchRoll(uint32_t unit, const OrderServices& services, PossibleOrderList& out);

// ---- Load and unload (TransportGenerators.cpp) ----
// "Open" or "Beach" under no secondary terrain or "Fields": where units board and leave transporters.
bool isLoadingGround(const staticmodel::Hex* hex);
void addPossibleLoads(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
void addPossibleUnloads(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
void findTransportersAbleToUnload(std::set<uint32_t>& units, bool broad, const OrderServices& services);

// ---- Join and unjoin (JoinGenerators.cpp) ----
void addPossibleJoins(uint32_t unit, const OrderServices& services, PossibleOrderList& out);
void addPossibleUnjoins(uint32_t unit, const OrderServices& services, PossibleOrderList& out);

} // namespace orders
