// Searches over the hex map for moves of more than one step: the hexes a unit can reach this turn
// and at what cost, a route to the first hex of a goal set, and where a routing or evading unit can
// flee. Nodes of a path tree are shared (each points to its parent), one node is kept per hex (the
// best so far), and an open list of hex indices is kept in insertion order by cost, highest first.
// The movement abilities decide whether each step may be taken; terrain decides its cost.
#pragma once

#include "components/Forward.h"
#include "components/MovementAbility.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace ai {
class EnemyDistanceCache;
}

namespace gamerules {

class PositionQueries;
template <typename Node>
struct SearchTables;

// The parameters of one search, shared by all its nodes.
struct HexPathRequest {
    HexPathRequest(const MovementAbility* movementAbility, const staticmodel::World* world,
        const components::SideComponent* visibility, const components::MobilityComponent* mobility,
        const staticmodel::InterpenetrationType* moverType, ai::EnemyDistanceCache* enemyDistances, uint32_t side,
        float uphillCost, float downhillCost, int32_t mustEndInContact, const components::QualityComponent* quality,
        int32_t troopCategory, int32_t hitPoints, const components::RangedWeaponComponent* rangedWeapon,
        const staticmodel::SideSpec* nation, bool mergeForbidden,
        const std::array<const staticmodel::HexSideTerrain*, 14>& hexSideTerrains, const components::Blueprint* blueprint);

    // The allowance; with a negative one only the start's neighbours are reached, with 0 only steps
    // that cost nothing. Set by the caller.
    float limit = 0.0f;
    const MovementAbility* movementAbility;
    uint32_t moverId = 0xFFFFFFFFu;
    const staticmodel::World* world;
    const components::SideComponent* visibility;
    const components::MobilityComponent* mobility; // "rc" and "prc" cap the cost of road steps
    const staticmodel::InterpenetrationType* moverType;
    const components::QualityComponent* quality;
    int32_t troopCategory;
    bool limitedInfo = false;
    ai::EnemyDistanceCache* enemyDistances;
    float bonus = 0.0f; // extra allowance while the route stays away from enemies
    std::set<int32_t> goalHexes;
    uint32_t side;
    int32_t mustEndInContact;
    uint8_t footprint = 0;
    uint8_t mayEmbark = 0;
    int32_t enemyRadius = 4; // hexes closer than this to an enemy are near it
    int32_t zoneRule = 2;
    const components::ChildLinksComponent* childLinks = nullptr;
    int32_t hitPoints;
    const components::RangedWeaponComponent* rangedWeapon;
    const staticmodel::SideSpec* nation;
    bool mergeForbidden;
    std::array<const staticmodel::HexSideTerrain*, 14> hexSideTerrains;
    float uphillCost;
    float downhillCost;
    const components::Blueprint* blueprint;
    int32_t disembarkHex = -1;

    // The distance from the hex to the nearest enemy; the largest int without a cache.
    int32_t enemyDistance(int32_t hexIndex) const;
};

// What every kind of search node shares: its hex, the node it was reached from, the cost so far,
// whether the search stops there, whether a unit may end its move there and what the step into
// it does. A node is made only through a shared pointer and can hand one out to itself. `Derived`
// adds its kind's step rule, `step(node, hex, side, rival)`, and its goal.
template <typename Derived, typename RequestType>
class HexPathBase : public std::enable_shared_from_this<Derived> {
public:
    using Request = RequestType;

    // A node for `hex` (a start node when it gets no parent).
    static std::shared_ptr<Derived> create(int32_t hex, const Request* request);
    // The node for stepping from `node` into the neighbour `hex`; empty when the step is refused.
    static std::shared_ptr<Derived> expand(const std::shared_ptr<Derived>& node, int32_t hex);
    // The same step as a value without its parent link, so a search allocates only the nodes it keeps.
    static std::optional<Derived> step(const Derived& node, int32_t hex);

    int32_t hex() const { return m_hex; }
    float cost() const { return m_cost; }
    bool isStopped() const { return m_stopped; }
    bool mayStop() const { return m_mayStop; }
    StepAction stepAction() const { return m_stepAction; }
    const std::shared_ptr<Derived>& parent() const { return m_parent; }
    // Nodes from this one back to the start, inclusive.
    int32_t stepCount() const;
    // The hexes from the start to this node.
    std::vector<int32_t> build() const;

    // A chain of parents is freed here one node at a time: left to the shared pointers, each node
    // would free its parent from inside its own destructor, as deep as the route is long.
    ~HexPathBase()
    {
        std::shared_ptr<Derived> parent = std::move(m_parent);
        while (parent && parent.use_count() == 1)
            parent = std::move(static_cast<HexPathBase&>(*parent).m_parent);
    }

protected:
    HexPathBase(int32_t hex, const Request* request)
        : m_hex(hex)
        , m_request(request)
    {
    }
    HexPathBase(const HexPathBase&) = default;
    HexPathBase(HexPathBase&&) noexcept = default;
    HexPathBase& operator=(const HexPathBase&) = default;
    HexPathBase& operator=(HexPathBase&&) noexcept = default;
    // Whether a search holding `rival` for the same hex would keep it rather than a node of `cost`.
    static bool rivalKept(const Derived* rival, float cost)
    {
        return rival != nullptr && !rival->m_stopped && !(cost < rival->m_cost);
    }
    // The step request of the movement rule for stepping from `node` into `hex` across `side`,
    // with what every search gives it.
    static StepRequest stepRequest(const Derived& node, int32_t hex, int side);
    // The new node's cost and the movement rule's answer: stopped once the cost reaches `limit`
    // or where the rule says so, and no end of a move where the rule forbids one.
    void settle(float cost, float limit, StepAccess access, StepAction action);

    int32_t m_hex;
    std::shared_ptr<Derived> m_parent;
    float m_cost = 0.0f;
    bool m_stopped = false;
    const Request* m_request;
    bool m_mayStop = true;
    StepAction m_stepAction = StepAction::None;

private:
    friend class HexSearch;
};

// One node of a standard search.
class StandardHexPath : public HexPathBase<StandardHexPath, HexPathRequest> {
public:
    using HexPathBase::step;
    // The step with the side of the node's hex that `hex` lies on (the searches know it). With a
    // `rival`, the node a search already holds for `hex`, empty also when the search would keep
    // that rival: it is not stopped and the step would cost no less.
    static std::optional<StandardHexPath> step(const StandardHexPath& node, int32_t hex, int side,
        const StandardHexPath* rival = nullptr);

    bool isGoal() const { return m_goal; }
    bool isNearEnemy() const { return m_nearEnemy; }

    StandardHexPath(int32_t hex, const HexPathRequest* request);

private:
    friend class HexPathBase<StandardHexPath, HexPathRequest>;

    bool m_nearEnemy = true;
    bool m_goal = false;
};

// The parameters of a rout or evasion: where a unit can flee within `limit` steps.
struct RoutEvadeRequest {
    RoutEvadeRequest(const MovementAbility* movementAbility, const staticmodel::World* world,
        const components::SideComponent* visibility, const staticmodel::InterpenetrationType* moverType,
        ai::EnemyDistanceCache* enemyDistances, uint32_t side, int32_t mustEndInContact,
        const components::QualityComponent* quality, int32_t troopCategory, int32_t hitPoints,
        const components::RangedWeaponComponent* rangedWeapon, const staticmodel::SideSpec* nation,
        const components::Blueprint* blueprint, PositionQueries* positions, const state::EntityManager* entities);

    float limit = 0.0f; // steps allowed
    const MovementAbility* movementAbility;
    uint32_t fleeingUnit = 0xFFFFFFFFu;
    const staticmodel::World* world;
    const components::SideComponent* visibility;
    const staticmodel::InterpenetrationType* moverType;
    const components::QualityComponent* quality;
    int32_t troopCategory;
    ai::EnemyDistanceCache* enemyDistances; // counting only enemies the side sees
    int32_t reserved = 0;
    uint32_t side;
    int32_t mustEndInContact;
    std::set<int32_t> forbiddenHexes;
    std::set<int32_t> excludedHexes;
    int32_t threatHex = -1;
    uint8_t footprint = 0;
    uint8_t mayEmbark = 0;
    int32_t zoneRule = 2;
    const components::ChildLinksComponent* childLinks = nullptr;
    int32_t hitPoints;
    const components::RangedWeaponComponent* rangedWeapon;
    const staticmodel::SideSpec* nation;
    bool mergeForbidden = true;
    const components::Blueprint* blueprint;
    PositionQueries* positions;
    const state::EntityManager* entities;
};

// One node of a rout or evasion search; its goal is a safe hex.
class RoutEvadeHexPath : public HexPathBase<RoutEvadeHexPath, RoutEvadeRequest> {
public:
    using HexPathBase::step;
    static std::optional<RoutEvadeHexPath> step(const RoutEvadeHexPath& node, int32_t hex, int side,
        const RoutEvadeHexPath* rival = nullptr);

    bool isGoal() const { return m_safe; }
    bool isSafe() const { return m_safe; }

    RoutEvadeHexPath(int32_t hex, const RoutEvadeRequest* request);

private:
    friend class HexPathBase<RoutEvadeHexPath, RoutEvadeRequest>;

    // Whether a friendly entity other than the fleeing unit stands in or around the hex (with more
    // than 0 hit points when `alive`).
    bool friendNear(bool alive) const;

    bool m_safe = true;
};

// The open-list searches over either kind of node.
class HexSearch {
public:
    // Every hex reachable from the start with its best node, without the start hex.
    template <typename Node>
    static std::unordered_map<int32_t, std::shared_ptr<Node>> shortestPaths(const std::shared_ptr<Node>& start,
        const staticmodel::World& world);
    // The first goal node the search keeps; empty when none.
    template <typename Node>
    static std::shared_ptr<Node> firstGoal(const std::shared_ptr<Node>& start, const staticmodel::World& world);

private:
    template <typename Node>
    static std::shared_ptr<Node> run(const std::shared_ptr<Node>& start, const staticmodel::World& world,
        SearchTables<Node>& tables, bool stopAtGoal);
};

} // namespace gamerules
