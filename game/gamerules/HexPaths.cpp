#include "gamerules/HexPaths.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/QualityComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/MovementAbilityHelpers.h"
#include "gamerules/PositionQueries.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <limits>

namespace gamerules {

using components::ComponentType;
using components::componentBit;
using staticmodel::HexSideTerrainType;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

// How many times over a search may give each hex of the map a better node before it gives up.
constexpr size_t kKeptNodesPerHex = 64;

// The hex-side types whose crossing adds the mover's move cost (walls, hedges, streams ...), one
// bit per type index: 1 to 6 and 9 to 11.
constexpr uint32_t kCostedSideTypes = 0b0'1110'0111'1110u;

// Search nodes are made and dropped by the thousand per search, all of one size: freed blocks are
// kept on the freeing thread for the next node instead of going back to the general heap (not in
// sanitizer builds, which should see every node's memory come and go).
template <std::size_t Size>
class BlockCache {
public:
    static void* take()
    {
        if (t_gone)
            return nullptr;
        std::vector<void*>& blocks = cache().blocks;
        if (blocks.empty())
            return nullptr;
        void* block = blocks.back();
        blocks.pop_back();
        return block;
    }
    static bool give(void* block)
    {
        // A node freed while the thread ends, after its cache went, goes back to the heap.
        if (t_gone)
            return false;
        std::vector<void*>& blocks = cache().blocks;
        if (blocks.size() >= kKept)
            return false;
        blocks.push_back(block);
        return true;
    }

private:
    static constexpr std::size_t kKept = 4096;
    struct Blocks {
        std::vector<void*> blocks;
        ~Blocks()
        {
            t_gone = true;
            for (void* block : blocks)
                ::operator delete(block);
        }
    };
    // Trivially destructible, so it can still be read after the thread's cache is destroyed.
    static inline thread_local bool t_gone = false;
    static Blocks& cache()
    {
        static thread_local Blocks blocks;
        return blocks;
    }
};

// Sanitizer builds should see every node's memory come and go.
#if defined(VANDREL_ADDRESS_SANITIZER)
#define VANDREL_NODE_CACHE 0
#else
#define VANDREL_NODE_CACHE 1
#endif

template <typename T>
struct NodeAllocator {
    using value_type = T;
    NodeAllocator() = default;
    template <typename U>
    NodeAllocator(const NodeAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
#if VANDREL_NODE_CACHE
        if (n == 1) {
            if (void* block = BlockCache<sizeof(T)>::take())
                return static_cast<T*>(block);
        }
#endif
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
#if VANDREL_NODE_CACHE
        if (n == 1 && BlockCache<sizeof(T)>::give(block))
            return;
#endif
        ::operator delete(block);
    }
    friend bool operator==(const NodeAllocator&, const NodeAllocator&) { return true; }
};

template <typename Node, typename... Args>
std::shared_ptr<Node> makeNode(Args&&... args)
{
    return std::allocate_shared<Node>(NodeAllocator<Node>(), std::forward<Args>(args)...);
}

} // namespace

// ---- Standard search ------------------------------------------------------------------------

HexPathRequest::HexPathRequest(const MovementAbility* movementAbility, const staticmodel::World* world,
    const components::SideComponent* visibility, const components::MobilityComponent* mobility,
    const staticmodel::InterpenetrationType* moverType, ai::EnemyDistanceCache* enemyDistances, uint32_t side,
    float uphillCost, float downhillCost, int32_t mustEndInContact, const components::QualityComponent* quality,
    int32_t troopCategory, int32_t hitPoints, const components::RangedWeaponComponent* rangedWeapon,
    const staticmodel::SideSpec* nation, bool mergeForbidden,
    const std::array<const staticmodel::HexSideTerrain*, 14>& hexSideTerrains, const components::Blueprint* blueprint)
    : movementAbility(movementAbility)
    , world(world)
    , visibility(visibility)
    , mobility(mobility)
    , moverType(moverType)
    , quality(quality)
    , troopCategory(troopCategory)
    , enemyDistances(enemyDistances)
    , side(side)
    , mustEndInContact(mustEndInContact)
    , hitPoints(hitPoints)
    , rangedWeapon(rangedWeapon)
    , nation(nation)
    , mergeForbidden(mergeForbidden)
    , hexSideTerrains(hexSideTerrains)
    , uphillCost(uphillCost)
    , downhillCost(downhillCost)
    , blueprint(blueprint)
{
}

int32_t HexPathRequest::enemyDistance(int32_t hexIndex) const
{
    return enemyDistances != nullptr ? enemyDistances->getNearestEnemyDistance(hexIndex)
                                     : std::numeric_limits<int32_t>::max();
}

StandardHexPath::StandardHexPath(int32_t hex, const HexPathRequest* request)
    : HexPathBase(hex, request)
{
    m_nearEnemy = request->bonus <= kEpsilon || request->enemyDistance(hex) < request->enemyRadius;
    m_goal = request->goalHexes.count(hex) != 0;
}

std::optional<StandardHexPath> StandardHexPath::step(const StandardHexPath& node, int32_t hex, int side,
    const StandardHexPath* rival)
{
    if (node.m_stopped)
        return std::nullopt;
    const HexPathRequest& request = *node.m_request;
    const staticmodel::Hex* from = request.world->hexAt(node.m_hex);
    const staticmodel::Hex* to = request.world->hexAt(hex);
    if (from == nullptr || to == nullptr)
        return std::nullopt;

    // The cost of the step: the destination's terrain, roads capping it, hex sides adding to it.
    float c = to->secondaryTerrain().movementCost();
    const uint32_t ownSide = side >= 0 && side <= 5 ? from->sideTerrainFlags(side) : 0u;
    if (detail::hasType(ownSide, static_cast<int>(HexSideTerrainType::Road))) {
        if (request.mobility != nullptr)
            c = std::min(c, request.mobility->rc);
    } else if (detail::hasType(ownSide, static_cast<int>(HexSideTerrainType::PavedRoad)) ||
        detail::hasType(ownSide, static_cast<int>(HexSideTerrainType::Motorway))) {
        if (request.mobility != nullptr)
            c = std::min(c, request.mobility->prc);
    } else if (request.moverType != nullptr) {
        // In type order, as the costs are summed in single precision.
        for (uint32_t crossed = detail::eitherSideFlags(*from, side) & kCostedSideTypes; crossed != 0;
             crossed &= crossed - 1u) {
            const staticmodel::HexSideTerrain* record = request.hexSideTerrains[static_cast<size_t>(__builtin_ctz(crossed))];
            if (record == nullptr || record->interpenetrationType() == nullptr)
                continue;
            c += request.moverType->moveCostInto(record->interpenetrationType()->index());
        }
    }
    if (from->height() < to->height())
        c += request.uphillCost;
    else if (from->height() > to->height())
        c += request.downhillCost;
    // A step never makes a route cheaper: with a negative (or NaN) cost a route round a loop would
    // get cheaper every time round, and the search would never end.
    if (!(c >= 0.0f))
        c = 0.0f;
    const float cost = node.m_cost + c;

    // Far from the enemy the route may use the bonus; the first step is always allowed.
    const bool nearHere = node.m_nearEnemy || request.enemyDistance(hex) < request.enemyRadius;
    float limit = request.limit;
    if (!nearHere && request.limit > 0.001f)
        limit = request.limit + request.bonus;
    const bool isStart = node.m_parent == nullptr;
    if (!(request.limit < 0.0f || cost <= limit || (limit > kEpsilon && isStart)))
        return std::nullopt;
    // The movement rule, the dearest part, is asked only when the search could keep the node.
    if (rivalKept(rival, cost))
        return std::nullopt;

    StepRequest step = stepRequest(node, hex, side);
    step.limitedInfo = request.limitedInfo;
    step.moverId = request.moverId;
    step.disembarkHex = request.disembarkHex;
    StepAction action = StepAction::None;
    const StepAccess access = request.movementAbility->checkStep(step, action);
    if (access == StepAccess::Forbidden)
        return std::nullopt;

    std::optional<StandardHexPath> next(std::in_place, hex, &request);
    next->settle(cost, limit, access, action);
    next->m_nearEnemy = nearHere;
    return next;
}

// ---- Rout and evasion -----------------------------------------------------------------------

RoutEvadeRequest::RoutEvadeRequest(const MovementAbility* movementAbility, const staticmodel::World* world,
    const components::SideComponent* visibility, const staticmodel::InterpenetrationType* moverType,
    ai::EnemyDistanceCache* enemyDistances, uint32_t side, int32_t mustEndInContact,
    const components::QualityComponent* quality, int32_t troopCategory, int32_t hitPoints,
    const components::RangedWeaponComponent* rangedWeapon, const staticmodel::SideSpec* nation,
    const components::Blueprint* blueprint, PositionQueries* positions, const state::EntityManager* entities)
    : movementAbility(movementAbility)
    , world(world)
    , visibility(visibility)
    , moverType(moverType)
    , quality(quality)
    , troopCategory(troopCategory)
    , enemyDistances(enemyDistances)
    , side(side)
    , mustEndInContact(mustEndInContact)
    , hitPoints(hitPoints)
    , rangedWeapon(rangedWeapon)
    , nation(nation)
    , blueprint(blueprint)
    , positions(positions)
    , entities(entities)
{
}

RoutEvadeHexPath::RoutEvadeHexPath(int32_t hex, const RoutEvadeRequest* request)
    : HexPathBase(hex, request)
{
    const staticmodel::Hex* at = request->world->hexAt(hex);
    if (at != nullptr && request->enemyDistances != nullptr) {
        for (int side = 0; side < 6 && m_safe; ++side) {
            const staticmodel::Hex* neighbour = at->neighbour(side);
            if (neighbour != nullptr && request->enemyDistances->getNearestEnemyDistance(neighbour->index()) == 0)
                m_safe = false;
        }
    }
    if (m_safe && request->quality != nullptr && request->quality->l)
        m_safe = friendNear(false);
}

bool RoutEvadeHexPath::friendNear(bool alive) const
{
    if (m_request->positions == nullptr || m_request->entities == nullptr)
        return false;
    std::vector<uint32_t> around;
    m_request->positions->findEntitiesInAndAroundHex(m_request->world->hexAt(m_hex),
        componentBit(ComponentType::Allegiance) | componentBit(ComponentType::HitPoints), around);
    for (uint32_t id : around) {
        if (id == m_request->fleeingUnit ||
            m_request->entities->getComponent<components::AllegianceComponent>(id)->side != m_request->side)
            continue;
        if (!alive || m_request->entities->getComponent<components::HitPointsComponent>(id)->c > 0)
            return true;
    }
    return false;
}

std::optional<RoutEvadeHexPath> RoutEvadeHexPath::step(const RoutEvadeHexPath& node, int32_t hex, int side,
    const RoutEvadeHexPath* rival)
{
    if (node.m_stopped)
        return std::nullopt;
    const RoutEvadeRequest& request = *node.m_request;
    const staticmodel::Hex* from = request.world->hexAt(node.m_hex);
    const staticmodel::Hex* to = request.world->hexAt(hex);
    if (from == nullptr || to == nullptr)
        return std::nullopt;
    const float cost = node.m_cost + 1.0f;
    // The movement rule is asked only when the search could keep the node.
    if (request.forbiddenHexes.count(hex) != 0 || rivalKept(rival, cost))
        return std::nullopt;
    StepRequest step = stepRequest(node, hex, side);
    StepAction action = StepAction::None;
    const StepAccess access = request.movementAbility->checkStep(step, action);
    if (access == StepAccess::Forbidden)
        return std::nullopt;

    std::optional<RoutEvadeHexPath> next(std::in_place, hex, &request);
    next->settle(cost, request.limit, access, action);
    if (access == StepAccess::CannotStop)
        next->m_safe = false;
    const staticmodel::Hex* threat = request.world->hexAt(request.threatHex);
    if (threat != nullptr && to->distanceTo(*threat) <= 1)
        next->m_safe = false;
    if (request.excludedHexes.count(hex) != 0)
        next->m_safe = false;
    if (next->m_safe && request.quality != nullptr && request.quality->l && !next->friendNear(true))
        next->m_safe = false;
    return next;
}

// ---- What every node kind shares ------------------------------------------------------------

template <typename Derived, typename RequestType>
std::shared_ptr<Derived> HexPathBase<Derived, RequestType>::create(int32_t hex, const Request* request)
{
    return makeNode<Derived>(hex, request);
}

template <typename Derived, typename RequestType>
std::shared_ptr<Derived> HexPathBase<Derived, RequestType>::expand(const std::shared_ptr<Derived>& node, int32_t hex)
{
    std::optional<Derived> next = step(*node, hex);
    if (!next)
        return nullptr;
    next->m_parent = node;
    return makeNode<Derived>(std::move(*next));
}

template <typename Derived, typename RequestType>
std::optional<Derived> HexPathBase<Derived, RequestType>::step(const Derived& node, int32_t hex)
{
    const staticmodel::World& world = *node.m_request->world;
    const staticmodel::Hex* from = world.hexAt(node.m_hex);
    const staticmodel::Hex* to = world.hexAt(hex);
    return Derived::step(node, hex, from != nullptr && to != nullptr ? from->sideTowards(*to) : -1);
}

template <typename Derived, typename RequestType>
StepRequest HexPathBase<Derived, RequestType>::stepRequest(const Derived& node, int32_t hex, int side)
{
    const Request& request = *node.m_request;
    StepRequest step;
    step.visibility = request.visibility;
    step.moverType = request.moverType;
    step.fromHex = node.m_hex;
    step.toHex = hex;
    step.world = request.world;
    step.side = request.side;
    step.mustEndInContact = request.mustEndInContact;
    step.moverQuality = request.quality;
    step.moverCategory = request.troopCategory;
    step.footprint = request.footprint;
    step.mayEmbark = request.mayEmbark != 0;
    step.zoneRule = request.zoneRule;
    step.childLinks = request.childLinks;
    step.mergeForbidden = request.mergeForbidden;
    step.hitPoints = request.hitPoints;
    step.rangedWeapon = request.rangedWeapon;
    step.nation = request.nation;
    step.blueprint = request.blueprint;
    step.direction = side;
    return step;
}

template <typename Derived, typename RequestType>
void HexPathBase<Derived, RequestType>::settle(float cost, float limit, StepAccess access, StepAction action)
{
    m_stepAction = action;
    m_cost = cost;
    m_stopped = cost >= limit;
    if (access == StepAccess::CannotStop)
        m_mayStop = false;
    if (access == StepAccess::MustStop)
        m_stopped = true;
}

template <typename Derived, typename RequestType>
int32_t HexPathBase<Derived, RequestType>::stepCount() const
{
    int32_t count = 0;
    for (const Derived* node = static_cast<const Derived*>(this); node != nullptr; node = node->m_parent.get())
        ++count;
    return count;
}

template <typename Derived, typename RequestType>
std::vector<int32_t> HexPathBase<Derived, RequestType>::build() const
{
    std::vector<int32_t> hexes;
    for (const Derived* node = static_cast<const Derived*>(this); node != nullptr; node = node->m_parent.get())
        hexes.push_back(node->m_hex);
    std::reverse(hexes.begin(), hexes.end());
    return hexes;
}

template class HexPathBase<StandardHexPath, HexPathRequest>;
template class HexPathBase<RoutEvadeHexPath, RoutEvadeRequest>;

// ---- The open-list search -------------------------------------------------------------------

// The tables of one search by hex index, kept between searches so that a search costs what it
// reaches rather than the size of the map: only the entries a search touched are cleared after it.
template <typename Node>
struct SearchTables {
    std::vector<std::shared_ptr<Node>> best; // the best node so far
    std::vector<float> costs;                // its cost (written whenever `best` is)
    std::vector<int32_t> touched;            // the hexes given a node, in the order reached
    std::vector<int32_t> open;
    bool inUse = false;
};

namespace {

// The thread's tables for one search, or fresh ones while they are taken (a search started from
// inside another one).
template <typename Node>
class SearchScope {
public:
    explicit SearchScope(size_t hexCount)
    {
        static thread_local SearchTables<Node> shared;
        m_tables = shared.inUse ? &m_own : &shared;
        m_tables->inUse = true;
        if (m_tables->best.size() < hexCount) {
            m_tables->best.resize(hexCount);
            m_tables->costs.resize(hexCount);
        }
        m_tables->touched.clear();
        m_tables->open.clear();
    }
    ~SearchScope()
    {
        for (int32_t hex : m_tables->touched)
            m_tables->best[static_cast<size_t>(hex)].reset();
        m_tables->inUse = false;
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
    SearchTables<Node>& operator*() const { return *m_tables; }

private:
    SearchTables<Node> m_own;
    SearchTables<Node>* m_tables;
};

} // namespace

template <typename Node>
std::shared_ptr<Node> HexSearch::run(const std::shared_ptr<Node>& start, const staticmodel::World& world,
    SearchTables<Node>& tables, bool stopAtGoal)
{
    // The best node and its cost by hex index: the open list compares costs on every insertion,
    // and a flat table answers that without hashing.
    const auto hexCount = static_cast<size_t>(std::max(world.hexCount(), 0));
    if (start->hex() < 0 || static_cast<size_t>(start->hex()) >= hexCount)
        return nullptr;
    std::vector<std::shared_ptr<Node>>& best = tables.best;
    std::vector<float>& costs = tables.costs;
    best[static_cast<size_t>(start->hex())] = start;
    costs[static_cast<size_t>(start->hex())] = start->cost();
    tables.touched.push_back(start->hex());
    // Highest cost first; the last entry is expanded next. A hex may stand in the list more than
    // once: it is expanded again with its best node at that time.
    std::vector<int32_t>& open = tables.open;
    open.push_back(start->hex());
    // As steps never cost less than nothing, a hex is given a better node only a few times; the
    // bound ends the search whatever the costs and the movement rule answer.
    const size_t keptLimit = hexCount * kKeptNodesPerHex;
    size_t kept = 0;
    while (!open.empty()) {
        const int32_t current = open.back();
        open.pop_back();
        // Held here: expanding may replace the table's entry for a neighbour, never for this hex.
        const std::shared_ptr<Node>& node = best[static_cast<size_t>(current)];
        const staticmodel::Hex* hex = world.hexAt(current);
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* neighbour = hex->neighbour(side);
            if (neighbour == nullptr)
                continue;
            const auto index = static_cast<size_t>(neighbour->index());
            const Node* found = best[index].get();
            std::optional<Node> next = Node::step(*node, neighbour->index(), side, found);
            if (!next)
                continue;
            const bool keep = found == nullptr || next->cost() < found->cost() || (found->isStopped() && !next->isStopped());
            if (!keep)
                continue;
            if (++kept > keptLimit) {
                logger_log(LOGGER_WARNING, "HexSearch: gave up after keeping %zu nodes on a map of %zu hexes", keptLimit,
                    hexCount);
                return nullptr;
            }
            if (found == nullptr)
                tables.touched.push_back(neighbour->index());
            next->m_parent = node;
            best[index] = makeNode<Node>(std::move(*next));
            const float cost = best[index]->cost();
            costs[index] = cost;
            // In front of every entry of lower cost, behind the rest.
            size_t at = open.size();
            while (at > 0 && costs[static_cast<size_t>(open[at - 1])] < cost)
                --at;
            open.insert(open.begin() + static_cast<std::ptrdiff_t>(at), neighbour->index());
            if (stopAtGoal && best[index]->isGoal())
                return best[index];
        }
    }
    return nullptr;
}

template <typename Node>
std::unordered_map<int32_t, std::shared_ptr<Node>> HexSearch::shortestPaths(const std::shared_ptr<Node>& start,
    const staticmodel::World& world)
{
    SearchScope<Node> scope(static_cast<size_t>(std::max(world.hexCount(), 0)));
    SearchTables<Node>& tables = *scope;
    run(start, world, tables, false);
    // Entered in hex order, so the map is laid out alike whatever order the search reached them in.
    std::vector<int32_t>& hexes = tables.touched;
    std::sort(hexes.begin(), hexes.end());
    std::unordered_map<int32_t, std::shared_ptr<Node>> reached;
    reached.reserve(hexes.size());
    for (int32_t hex : hexes) {
        if (hex != start->hex())
            reached.emplace(hex, std::move(tables.best[static_cast<size_t>(hex)]));
    }
    return reached;
}

template <typename Node>
std::shared_ptr<Node> HexSearch::firstGoal(const std::shared_ptr<Node>& start, const staticmodel::World& world)
{
    SearchScope<Node> scope(static_cast<size_t>(std::max(world.hexCount(), 0)));
    return run(start, world, *scope, true);
}

template std::unordered_map<int32_t, std::shared_ptr<StandardHexPath>> HexSearch::shortestPaths(
    const std::shared_ptr<StandardHexPath>&, const staticmodel::World&);
template std::unordered_map<int32_t, std::shared_ptr<RoutEvadeHexPath>> HexSearch::shortestPaths(
    const std::shared_ptr<RoutEvadeHexPath>&, const staticmodel::World&);
template std::shared_ptr<StandardHexPath> HexSearch::firstGoal(const std::shared_ptr<StandardHexPath>&,
    const staticmodel::World&);
template std::shared_ptr<RoutEvadeHexPath> HexSearch::firstGoal(const std::shared_ptr<RoutEvadeHexPath>&,
    const staticmodel::World&);

} // namespace gamerules
