// Places built armies on the map when a new game starts: which taken groups begin in reserve so
// that the scenario's reserve share is met, then every unit in its side's deployment area for its
// group ("deploy" + side + "-" + area), close to the enemy and turned towards it, with its quality,
// deployment record, place in a transport and preplanned turns. Also the campaign's carried-over
// forces at their named places, reserves brought in by the script command "addReserves", and the
// preplanned turns' target hexes once the off-map units are laid out.
#pragma once

#include "armies/ArmyHistory.h"
#include "armies/ForceLog.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "components/ComponentType.h"
#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gamerules {
class MovementAbility;
} // namespace gamerules
namespace state {
class Spawner;
} // namespace state

namespace armies {

class ArmyRandom;
class ArmySpecChoice;
struct ArmySpecGroup;

class Deployer {
public:
    // The first turn of a unit held back until "addReserves" brings it in: never by the turn alone.
    static constexpr uint32_t kReserveTurn = 2147483647u;
    // What a unit is: another unit's hex is no hex to deploy or arrive in.
    static constexpr uint64_t kUnitMask = components::componentBit(components::ComponentType::Allegiance) |
        components::componentBit(components::ComponentType::BehaviourTree);

    struct Deps {
        state::EntityManager& entities;
        state::Spawner& spawner;
        const core::PlayerRoster& players;
        components::BlueprintManager& blueprints;
        logic::PositionInfo& positions;
        const logic::EntityInfo* entityInfo = nullptr; // morph variants; none: units keep their blueprint
        gamerules::Die& die;
        ArmyRandom& random;
        const staticmodel::Mod& mod;
        const logic::BehaviourQueries* trees = nullptr; // air strikes and preplanned turns; none: neither
        scripting::EventManager& events;
        ForceLog* log = nullptr; // the battle log; none: deployments are not recorded
    };

    // Where a side deploys: its own candidate hexes ranked by distance to the enemy.
    struct Ranking {
        std::set<int32_t> enemyHexes;
        std::vector<int32_t> ordered;
        std::vector<float> distances; // of `ordered`, position by position
        std::vector<size_t> bands;    // positions in `ordered` where a band of equal distance starts
    };

    explicit Deployer(const Deps& deps);
    ~Deployer();
    Deployer(const Deployer&) = delete;
    Deployer& operator=(const Deployer&) = delete;

    // The loaded scenario's world; none when it closes (after its entities have gone).
    void setWorld(const staticmodel::World* world);
    const staticmodel::World* world() const { return m_world; }
    bool deployed() const { return m_deployed; }
    void clearDeployed() { m_deployed = false; }

    // Deploys one army for `side`; nothing without a world.
    void deploy(const ArmySpecChoice& choice, uint32_t side);
    // The leaf indexes of the taken groups that start in reserve.
    std::set<int32_t> chooseReserves(const ArmySpecChoice& choice);
    // The deployment area names of the immediate groups and how many units they hold.
    std::set<std::string> collectDeploymentAreas(const ArmySpecChoice& choice, uint32_t side,
        const std::set<int32_t>& reserves, int32_t& unitCount);
    Ranking rankDeploymentHexes(uint32_t side, const std::set<std::string>& areas, int32_t unitCount);

    // A campaign's carried-over forces: the core units (marked as core again) then the optional ones.
    void deployCarryOver(const CarriedUnits& core, const CarriedUnits& optional);
    void deployCarriedUnit(const CarriedUnit& unit, bool core, uint32_t side, int32_t recoveryMode);
    // Brings up to `count` random undeployed units of `side` onto the map: a scenario's at their
    // arrival points, those the army deployer held back in their area. Each arrival is a Deployment event.
    void addReserves(uint32_t side, uint32_t count);
    // Whether `id` of `side` is one "addReserves" may bring in now.
    bool waitsForReserves(uint32_t id, uint32_t side) const;
    // The hexes of every other side's deployment areas.
    std::set<int32_t> enemyDeploymentHexes(uint32_t side) const;
    // The hex every side lays its off-map units out around, by side entity.
    std::map<uint32_t, int32_t> offMapLayoutHexes() const;
    void onOffMapLayout();
    // Moves the entity's linked children along with it, each keeping its offset from the parent.
    void moveLinkedChildren(uint32_t entity, const ax::Vec3& oldPoint, const ax::Vec3& newPoint);

    // Whether a unit of `form` may stand in `hex` (and in `attach`, 2 when it would board a transport there).
    bool canPlaceAt(const components::Blueprint& form, uint32_t side, const gamerules::MovementAbility* ability,
        const staticmodel::Hex& hex, int& attach) const;
    bool isAirStrikeUnit(const components::Blueprint& blueprint) const;

private:
    struct UnitOrders {
        std::string areaName;
        uint32_t side = 0;
        const ArmySpecGroup* group = nullptr;
        bool inReserve = false;
        // Starts off the map and waits for "addReserves": a reserve, a random arrival, or a unit
        // that arrives from off the map where the mod keeps no units off the map.
        bool heldBack = false;
    };

    // Spawns a unit of `form` with `overrides` on top (a made blueprint), at `position` for `side`.
    uint32_t spawnUnit(const components::DraftEntity& overrides, const components::Blueprint& form,
        const ax::Vec3& position, uint32_t side);
    void deployUnit(const std::string& unitName, const components::DraftEntity* overrides, const UnitOrders& orders,
        std::vector<uint32_t>& groupList, const Ranking& ranking);
    void faceEnemy(uint32_t id, const ax::Vec3& position, const std::set<int32_t>& enemyHexes);
    // The facing from `from` towards the nearest of `enemyHexes` (the map origin without any).
    ax::Vec2 facingTowards(const ax::Vec2& from, const std::set<int32_t>& enemyHexes) const;
    // Where a waiting unit comes in (none: no room), and, for one the army held back, its facing.
    const staticmodel::Hex* arrivalHex(uint32_t id, uint32_t side, const components::Blueprint& blueprint,
        std::optional<ax::Vec2>& facing) const;
    void placeInTransport(uint32_t id, uint32_t side);
    void logReserves(const ArmySpecChoice& choice, const std::set<int32_t>& reserves, float percentage, int32_t total,
        int32_t immediate) const;

    Deps m_deps;
    const staticmodel::World* m_world = nullptr;
    bool m_deployed = false;
    // The blueprints made for deployed units, which their entities point to for the whole run.
    std::deque<std::unique_ptr<components::Blueprint>> m_madeBlueprints;
};

} // namespace armies
