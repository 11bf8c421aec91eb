#include "gamerules/LineOfSight.h"

#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/SightBlockComponent.h"
#include "gamerules/HexGeometry.h"
#include "gamerules/PositionQueries.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightModel.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "utils/Saturating.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <cmath>
#include <numbers>

namespace gamerules {

using components::ComponentType;

namespace {

constexpr int kMaxWalkSteps = 512;

ax::Vec2 centreOf(const staticmodel::Hex& hex)
{
    return hexCentre(hex.col(), hex.row());
}

ax::Vec2 centreOf(const staticmodel::World& world, int32_t index)
{
    const staticmodel::Hex* hex = world.hexAt(index);
    return hex != nullptr ? centreOf(*hex) : ax::Vec2{0.0f, 0.0f};
}

bool terrainBlocksSight(const staticmodel::Hex& hex)
{
    return hex.terrain().blocksLineOfSight() || staticmodel::secondaryTerrainBlocksSight(hex.secondaryType());
}

float length(ax::Vec2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The foot of the perpendicular from `p` onto the line through `a` and `b` (not clamped).
ax::Vec2 footOnLine(ax::Vec2 a, ax::Vec2 b, ax::Vec2 p)
{
    const ax::Vec2 d{b.x - a.x, b.y - a.y};
    const float dd = d.x * d.x + d.y * d.y;
    if (dd <= 0.0f)
        return a;
    const float t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd;
    return {a.x + d.x * t, a.y + d.y * t};
}

// The hexes of the smoke remnants.
void collectSmoke(const staticmodel::World& world, const state::EntityManager& entities, std::set<int32_t>& out)
{
    for (const auto& entry : entities.componentsOfType(ComponentType::Remnant)) {
        if (!static_cast<const components::RemnantComponent&>(*entry.second).smoke)
            continue;
        const auto* position = entities.getComponent<components::PositionComponent>(entry.first);
        if (position == nullptr)
            continue;
        if (const staticmodel::Hex* hex = world.hexAtPoint(ax::Vec2{position->position.x, position->position.y}))
            out.insert(hex->index());
    }
}

// The first of the candidate sides of `hex` whose edge the line S-E crosses; -1 when none.
int crossedSide(ax::Vec2 centre, const int (&sides)[3], ax::Vec2 s, ax::Vec2 e, bool lengthen)
{
    for (int side : sides) {
        ax::Vec2 p = hexCorner(centre, side);
        ax::Vec2 q = hexCorner(centre, (side + 1) % 6);
        if (lengthen) {
            const ax::Vec2 movedP{p.x + (p.x - q.x) * 0.01f, p.y + (p.y - q.y) * 0.01f};
            q = ax::Vec2{q.x + (q.x - movedP.x) * 0.01f, q.y + (q.y - movedP.y) * 0.01f};
            p = movedP;
        }
        if (vdl::utils::sideOfLine(s, e, p) != vdl::utils::sideOfLine(s, e, q))
            return side;
    }
    return -1;
}

// The corner offsets of hexCorner, by corner: corner k of a hex centred at c is
// (c.x + kCornerDx[k], c.y + kCornerDy[k]) (adding 0 leaves a coordinate as it is).
constexpr float kCornerDx[6] = {0.0f, kHalfHexWidth, kHalfHexWidth, 0.0f, -kHalfHexWidth, -kHalfHexWidth};
constexpr float kCornerDy[6] = {kTwoThirds, kOneThird, -kOneThird, -kTwoThirds, -kOneThird, kOneThird};

// Which side of the line S-E a point lies on, answered exactly as vdl::utils::sideOfLine(S, E, p)
// (the same products and differences in the same order), with the line's vector worked out once
// for the whole walk instead of at every corner.
class LineSides {
public:
    LineSides(ax::Vec2 s, ax::Vec2 e) : m_origin(s), m_line{e.x - s.x, e.y - s.y} {}

    int of(ax::Vec2 p) const
    {
        const float c = m_line.x * (p.y - m_origin.y) - m_line.y * (p.x - m_origin.x);
        if (std::fabs(c) <= 1.1920929e-7f)
            return 2;
        return c > 0 ? 1 : 0;
    }

    // The class of corner k of the hex centred at `c`: the same sums as hexCorner(c, k), from a
    // table instead of a switch.
    int ofCorner(ax::Vec2 c, int k) const
    {
        return of(ax::Vec2{c.x + kCornerDx[k], c.y + kCornerDy[k]});
    }

    // `crossedSide` without lengthening. The three candidate sides are consecutive (first, first + 1,
    // first + 2), so their four corners are classified in order, each once, and only as far as
    // the first crossed side.
    int crossedSide(ax::Vec2 centre, const int (&sides)[3]) const
    {
        const int first = sides[0];
        const int c0 = ofCorner(centre, first);
        const int c1 = ofCorner(centre, (first + 1) % 6);
        if (c0 != c1)
            return first;
        const int c2 = ofCorner(centre, (first + 2) % 6);
        if (c1 != c2)
            return sides[1];
        const int c3 = ofCorner(centre, (first + 3) % 6);
        return c2 != c3 ? sides[2] : -1;
    }

private:
    ax::Vec2 m_origin;
    ax::Vec2 m_line;
};

// One step of a walk: the hex the line enters, or the pair of hexes whose seam it runs along.
struct WalkStep {
    int32_t a;
    int32_t b;
    bool pair;
};

// The World's neighbour rule, (row, column) steps per side for even and for odd rows: the walk
// steps from hex to hex by column and row instead of reading each hex's record.
constexpr int kNeighbourSteps[2][6][2] = {
    {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}},
    {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}},
};

// The lattice of the general walk (see LineWalk::prepareLattice): corner k of a hex lies
// (kCornerA[k], kCornerB[k]) units from its centre, and the neighbour on side k has its centre
// (kStepA[k], kStepB[k]) units away, in units of 1/sqrt(3) across and 1/3 up.
constexpr int64_t kCornerA[6] = {0, 1, 1, 0, -1, -1};
constexpr int64_t kCornerB[6] = {2, 1, -1, -2, -1, 1};
constexpr int64_t kStepA[6] = {1, 2, 1, -1, -2, -1};
constexpr int64_t kStepB[6] = {3, 0, -3, -3, 0, 3};

// The hexes (or seam pairs) the line from the centre of `start` to the centre of `target` crosses,
// one step at a time: the seam walk when the bearing runs along hex seams, else the general walk.
// The steps depend only on the two ends, so a walk made for one rule can be replayed for another.
class LineWalk {
public:
    LineWalk(const staticmodel::World& world, int32_t start, int32_t target)
        : m_cols(world.grid().cols())
        , m_rows(world.grid().rows())
        , m_count(world.hexCount())
        , m_fromCentre(centreAt(start))
        , m_toCentre(centreAt(target))
        , m_line(m_fromCentre, m_toCentre)
        , m_cur(start)
    {
        if (isHex(start)) {
            m_col = start % m_cols;
            m_row = start / m_cols;
        } else {
            m_cur = -1;
        }
        int sector = 0;
        if (!sectorFromEstimate(m_fromCentre.y - m_toCentre.y, m_toCentre.x - m_fromCentre.x, m_seam, sector)) {
            const float angle = std::atan2(m_fromCentre.y - m_toCentre.y, m_toCentre.x - m_fromCentre.x);
            const float d = static_cast<float>(static_cast<double>(angle * 180.0f) / std::numbers::pi);
            const float w = std::trunc(d + 450.0f) / 60.0f;
            float a = std::round(w);
            float b = w;
            if (a >= 6.0f) {
                a -= 6.0f;
                b = w - 6.0f;
            }
            m_seam = std::fabs(a - b) < 0.001f;
            sector = m_seam ? static_cast<int>(b) : static_cast<int>(std::floor(w)) % 6;
        }
        if (m_seam) {
            m_seamSide = sector;
            m_seamSideBefore = (m_seamSide + 5) % 6;
        } else {
            const int direction = sector;
            m_sides[0] = (direction + 5) % 6;
            m_sides[1] = direction;
            m_sides[2] = (direction + 1) % 6;
            if (isHex(start) && isHex(target))
                prepareLattice(start, target);
        }
    }

    bool isSeam() const { return m_seam; }

    // The walk's kind and direction follow from the whole degrees n of the bearing plus 450 (the
    // bearing from atan2f as the walk computes it): a seam walk with direction (n / 60) mod 6 when
    // n is a multiple of 60, else the general walk with direction (n / 60) mod 6. Only the
    // boundaries 60 m and 60 m + 1 matter, so an estimate of the bearing within 1e-4 degrees decides
    // whenever it lies more than 0.01 degrees from every boundary; nearer one, false, and the
    // caller works the bearing out exactly.
    static bool sectorFromEstimate(float y, float x, bool& seam, int& sector)
    {
        const double ax = std::fabs(static_cast<double>(x));
        const double ay = std::fabs(static_cast<double>(y));
        const double larger = std::max(ax, ay);
        if (larger == 0.0)
            return false;
        const double z = std::min(ax, ay) / larger;
        const double z2 = z * z;
        // atan on [0, 1] within 2e-6 radians (a minimax polynomial).
        double r = z * (0.99997726 + z2 * (-0.33262347 + z2 * (0.19354346 + z2 * (-0.11643287 +
                   z2 * (0.05265332 + z2 * (-0.01172120))))));
        if (ay > ax)
            r = std::numbers::pi / 2.0 - r;
        if (x < 0.0f)
            r = std::numbers::pi - r;
        if (y < 0.0f)
            r = -r;
        const double t = r * 180.0 / std::numbers::pi + 450.0;
        const double m = std::floor(t / 60.0);
        const double start = 60.0 * m;
        const double margin = 0.01;
        if (t - start < margin || std::fabs(t - (start + 1.0)) < margin || start + 60.0 - t < margin)
            return false;
        seam = t < start + 1.0;
        sector = static_cast<int>(m) % 6;
        return true;
    }

    // The next step; a negative hex in a single step means the line left the map (the walk ends
    // there, so nothing is asked after it).
    [[gnu::always_inline]] WalkStep next() { return m_seam ? nextAlongSeam() : nextAcross(); }

private:
    bool isHex(int32_t index) const { return index >= 0 && index < m_count; }
    // The centre of a hex of the map; (0, 0) for any other index.
    ax::Vec2 centreAt(int32_t index) const
    {
        return isHex(index) ? hexCentre(index % m_cols, index / m_cols) : ax::Vec2{0.0f, 0.0f};
    }
    // The neighbour of the hex at (col, row) on `side`: its index and place, or -1 off the map.
    int32_t neighbourOf(int32_t col, int32_t row, int side, int32_t& nextCol, int32_t& nextRow) const
    {
        const int(&step)[2] = kNeighbourSteps[row & 1][side];
        nextRow = row + step[0];
        nextCol = col + step[1];
        if (nextRow < 0 || nextRow >= m_rows || nextCol < 0 || nextCol >= m_cols)
            return -1;
        return nextRow * m_cols + nextCol;
    }
    int32_t neighbourIndex(int32_t index, int side) const
    {
        if (!isHex(index))
            return -1;
        int32_t col = 0;
        int32_t row = 0;
        return neighbourOf(index % m_cols, index / m_cols, side, col, row);
    }

    // Even steps take the pair on the seam's two sides (or, where the hex on `m_seamSide` is missing,
    // the single step through the hex on `m_seamSideBefore`, turning back next); odd steps a single hex.
    WalkStep nextAlongSeam()
    {
        const bool even = m_step++ % 2 == 0;
        if (even) {
            const int32_t a = neighbourIndex(m_cur, m_seamSide);
            const int32_t b = neighbourIndex(m_cur, m_seamSideBefore);
            if (a >= 0) {
                m_cur = a;
                return {a, b, true};
            }
            m_cur = b;
            m_towardsSeamSide = true;
            return {m_cur, -1, false};
        }
        m_cur = neighbourIndex(m_cur, m_towardsSeamSide ? m_seamSide : m_seamSideBefore);
        m_towardsSeamSide = false;
        return {m_cur, -1, false};
    }

    // The general walk on the lattice. In units of 1/sqrt(3) across and 1/3 up, every hex centre
    // and corner lies on whole numbers (centre (2 col - row parity, 3 row), corners one or two
    // units off), so which side of the line a corner lies on is the sign of a whole number that
    // changes by a fixed amount per corner and per step. The float test gives the same answer
    // wherever that number is not 0: it is then at least 1 / (3 sqrt 3) = 0.19 map units from the
    // line, and the float error of the test stays far below that on any map the estimate in
    // prepareLattice accepts. A corner exactly on the line (number 0) is classified by the float
    // test itself, so that its rounding decides as it always did.
    void prepareLattice(int32_t start, int32_t target)
    {
        const int64_t startA = 2 * (start % m_cols) - ((start / m_cols) & 1);
        const int64_t startB = 3 * (start / m_cols);
        const int64_t dA = 2 * (target % m_cols) - ((target / m_cols) & 1) - startA;
        const int64_t dB = 3 * (target / m_cols) - startB;
        // Float error of the corner test, generously: about 2e-7 of the coordinates' size times the
        // line's length, for each of a dozen roundings.
        const float size = std::max({std::fabs(m_fromCentre.x), std::fabs(m_fromCentre.y), std::fabs(m_toCentre.x), std::fabs(m_toCentre.y)}) + 2.0f;
        const float length = std::fabs(m_toCentre.x - m_fromCentre.x) + std::fabs(m_toCentre.y - m_fromCentre.y) + 2.0f;
        if (2e-6f * size * length > 0.06f)
            return; // too big a map for the margin: the float test alone
        m_lattice = true;
        for (int i = 0; i < 4; ++i)
            m_corners[i] = (m_sides[0] + i) % 6;
        for (int k = 0; k < 6; ++k) {
            m_cornerOffset[k] = dA * kCornerB[k] - dB * kCornerA[k];
            m_stepOffset[k] = dA * kStepB[k] - dB * kStepA[k];
        }
        m_centreNumber = 0; // the walk starts at the start hex, whose centre lies on the line
    }

    // The class of corner k of the current hex as the float test gives it (1 left, 0 right, 2 on).
    int latticeClass(int k) const
    {
        const int64_t number = m_centreNumber + m_cornerOffset[k];
        if (number > 0)
            return 1;
        if (number < 0)
            return 0;
        return m_line.ofCorner(hexCentre(m_col, m_row), k);
    }

    [[gnu::always_inline]] WalkStep nextAcross()
    {
        int32_t h = -2;
        if (m_cur >= 0) {
            int side = -1;
            if (m_lattice) {
                const int c0 = latticeClass(m_corners[0]);
                const int c1 = latticeClass(m_corners[1]);
                if (c0 != c1) {
                    side = m_sides[0];
                } else {
                    const int c2 = latticeClass(m_corners[2]);
                    if (c1 != c2) {
                        side = m_sides[1];
                    } else if (c2 != latticeClass(m_corners[3])) {
                        side = m_sides[2];
                    }
                }
            } else {
                side = m_line.crossedSide(hexCentre(m_col, m_row), m_sides);
            }
            if (side < 0)
                side = crossedSide(hexCentre(m_col, m_row), m_sides, m_fromCentre, m_toCentre, true);
            if (side >= 0) {
                h = neighbourOf(m_col, m_row, side, m_col, m_row);
                m_centreNumber += m_stepOffset[side];
            }
        }
        m_cur = h < 0 ? -1 : h;
        return {h, -1, false};
    }

    int32_t m_cols;
    int32_t m_rows;
    int32_t m_count;
    ax::Vec2 m_fromCentre;
    ax::Vec2 m_toCentre;
    LineSides m_line;
    bool m_seam = false;
    // Seam walk: the line runs along the seam between the neighbours on `m_seamSide` and on the
    // side before it.
    int m_seamSide = 0;
    int m_seamSideBefore = 0;
    int m_step = 0;
    bool m_towardsSeamSide = false;
    // General walk: the current hex (-1 once the line left the map) and its place.
    int m_sides[3] = {0, 0, 0};
    int32_t m_cur;
    int32_t m_col = 0;
    int32_t m_row = 0;
    // The lattice test of the general walk (see prepareLattice).
    bool m_lattice = false;
    int m_corners[4] = {0, 0, 0, 0}; // the candidate sides' corners, in order
    int64_t m_centreNumber = 0;
    int64_t m_cornerOffset[6] = {};
    int64_t m_stepOffset[6] = {};
};

// Feeds the steps of `walk` to `rule` until it answers true, the line leaves the map, or the step
// guard trips. Steps already in `steps` are replayed first; new ones are appended, so a second rule
// on the same line walks it without working out its geometry again.
// (A template: the rule classes the walk knows are final, so their visits are called directly.)
template <typename Rule>
bool runWalk(LineWalk& walk, std::vector<WalkStep>& steps, int32_t start, int32_t target, Rule& rule)
{
    bool reached = false;
    bool hidden = false;
    for (size_t n = 0;; ++n) {
        if (n == steps.size())
            steps.push_back(walk.next());
        const WalkStep& step = steps[n]; // read in place: a copy just stored field by field stalls the load
        bool stop = false;
        if (step.pair) {
            reached = reached || step.a == target || step.b == target;
            stop = rule.visitHexPair(step.a, step.b);
        } else {
            stop = rule.visitHex(step.a);
            if (step.a < 0)
                return false;
            reached = reached || step.a == target;
            if (stop && reached)
                hidden = hidden || rule.isTargetHidden();
        }
        if (n + 1 > static_cast<size_t>(kMaxWalkSteps)) {
            if (walk.isSeam())
                logger_log(LOGGER_DEBUG, "Warning: Infinite loop in two-hex line-of-sight %d->%d.", start, target);
            else
                logger_log(LOGGER_WARNING, "Infinite loop in general line-of-sight %d->%d.", start, target);
            return false;
        }
        if (stop)
            return reached && !hidden;
    }
}

// The steps of a walk, from buffers kept between traces (one per depth of the sub-rule walks) so
// that a trace allocates nothing.
class WalkSteps {
public:
    WalkSteps()
    {
        Buffers& buffers = all();
        if (buffers.depth == buffers.steps.size())
            buffers.steps.emplace_back();
        m_steps = &buffers.steps[buffers.depth++];
        m_steps->clear();
    }
    ~WalkSteps() { --all().depth; }
    WalkSteps(const WalkSteps&) = delete;
    WalkSteps& operator=(const WalkSteps&) = delete;
    std::vector<WalkStep>& operator*() const { return *m_steps; }

private:
    struct Buffers {
        std::deque<std::vector<WalkStep>> steps; // a deque: growing it moves no buffer in use
        size_t depth = 0;
    };
    static Buffers& all()
    {
        thread_local Buffers buffers;
        return buffers;
    }

    std::vector<WalkStep>* m_steps;
};

// The standard rule's trace, as the general one below runs it for any rule, with the rule and its
// hill finders called directly: the hill finder walks the line first, its reverse finder (when
// it asks for one) walks back from the end on a walk of its own, then the rule replays the steps.
bool traceStandard(const staticmodel::World& world, LineWalk& walk, std::vector<WalkStep>& steps, int32_t start,
    int32_t end, StandardLineOfSightRule& rule)
{
    if (LineOfSightRule* sub = rule.begin(start, 0, end, 0)) {
        auto& hills = static_cast<FirstHillFinder&>(*sub);
        hills.begin(start, 0, end, 0);
        runWalk(walk, steps, start, end, hills);
        if (LineOfSightRule* back = hills.nextRule()) {
            auto& reverse = static_cast<ReverseHillFinder&>(*back);
            LineWalk backWalk(world, end, start);
            const WalkSteps backBuffer;
            reverse.begin(end, 0, start, 0);
            runWalk(backWalk, *backBuffer, end, start, reverse);
        }
        rule.finish();
    }
    return runWalk(walk, steps, start, end, rule);
}

} // namespace

// ---- Pool and walk --------------------------------------------------------------------------

LineOfSightPool::LineOfSightPool() = default;
LineOfSightPool::~LineOfSightPool() = default;

LineOfSightRule& LineOfSightPool::take(const staticmodel::Mod& mod, PositionQueries& positions)
{
    const bool threeD = mod.uses3DLineOfSight();
    // The most recently released rule of the kind first, as a stack.
    for (auto it = m_free.rbegin(); it != m_free.rend(); ++it) {
        LineOfSightRule* rule = *it;
        if (rule->m_madeFor == &mod && rule->isThreeD() == threeD) {
            m_free.erase(std::next(it).base());
            return *rule;
        }
    }
    std::unique_ptr<LineOfSightRule> rule;
    if (threeD)
        rule = std::make_unique<LineOfSightRule3D>(mod, positions);
    else
        rule = std::make_unique<StandardLineOfSightRule>(mod, positions);
    rule->m_madeFor = &mod;
    m_rules.push_back(std::move(rule));
    return *m_rules.back();
}

LowSightBlocks lowSightBlocksFor(staticmodel::IndirectFireMode mode)
{
    return mode == staticmodel::IndirectFireMode::None ? LowSightBlocks::Counted : LowSightBlocks::Ignored;
}

LineOfSightRule* LineOfSightRule::acquire(const staticmodel::Mod& mod, const staticmodel::World& world,
    const state::EntityManager& entities, PositionQueries& positions, LowSightBlocks lowBlocks, Smoke smoke)
{
    LineOfSightRule& rule = positions.sightRules().take(mod, positions);
    rule.m_positions = &positions;
    rule.setUp(world, entities, lowBlocks, smoke);
    return &rule;
}

void LineOfSightRule::release(LineOfSightRule* rule)
{
    if (rule != nullptr && rule->m_positions != nullptr)
        rule->m_positions->sightRules().giveBack(*rule);
}

bool LineOfSightRule::traceBetweenHexes(const staticmodel::MapGrid& grid, int32_t fromHex, int32_t fromLevel,
    int32_t toHex, int32_t toLevel, LineOfSightRule& rule)
{
    return grid.world() != nullptr && traceBetweenHexes(*grid.world(), fromHex, fromLevel, toHex, toLevel, rule);
}

bool LineOfSightRule::traceBetweenHexes(const staticmodel::World& world, int32_t fromHex, int32_t fromLevel,
    int32_t toHex, int32_t toLevel, LineOfSightRule& rule)
{
    int32_t start = fromHex;
    int32_t end = toHex;
    int32_t startLevel = fromLevel;
    int32_t endLevel = toLevel;
    // The standard rule sees the same line whichever end asks.
    if (rule.ordersEnds()) {
        const bool swap = fromLevel == toLevel ? fromHex < toHex : toLevel > fromLevel;
        if (swap) {
            std::swap(start, end);
            std::swap(startLevel, endLevel);
        }
    }
    if (start == end)
        return true;
    if (start < 0 || end < 0)
        return false;

    LineWalk walk(world, start, end);
    const WalkSteps buffer;
    std::vector<WalkStep>& steps = *buffer;
    if (rule.kind() == Kind::Standard)
        return traceStandard(world, walk, steps, start, end, static_cast<StandardLineOfSightRule&>(rule));
    if (LineOfSightRule* sub = rule.begin(start, startLevel, end, endLevel)) {
        if (sub->ordersEnds()) {
            // It might walk the line the other way round: a walk of its own.
            traceBetweenHexes(world, start, 0, end, 0, *sub);
        } else {
            // The sub-rule walks the same line first (its own sub-rules, if it had any, before it);
            // the steps it took are replayed for the rule afterwards.
            if (LineOfSightRule* subSub = sub->begin(start, 0, end, 0)) {
                traceBetweenHexes(world, start, 0, end, 0, *subSub);
                if (LineOfSightRule* back = subSub->nextRule())
                    traceBetweenHexes(world, end, 0, start, 0, *back);
                sub->finish();
            }
            runWalk(walk, steps, start, end, *sub);
        }
        if (LineOfSightRule* back = sub->nextRule())
            traceBetweenHexes(world, end, 0, start, 0, *back); // a walk of its own, the other way round
        rule.finish();
    }
    return runWalk(walk, steps, start, end, rule);
}

// ---- Standard rule --------------------------------------------------------------------------

StandardLineOfSightRule::StandardLineOfSightRule(const staticmodel::Mod& mod, PositionQueries& positions)
{
    m_positions = &positions;
}

StandardLineOfSightRule::~StandardLineOfSightRule() = default;

void StandardLineOfSightRule::setUp(const staticmodel::World& world, const state::EntityManager& entities,
    LowSightBlocks lowBlocks, Smoke smoke)
{
    m_world = &world;
    m_hillFinder.reset();
    m_crossesSmoke = false;
    m_lowBlocks.clear();
    m_solidBlocks.clear();
    m_smokeHexes.clear();
    for (const auto& entry : entities.componentsOfType(ComponentType::SightBlock)) {
        const int32_t index = m_positions->getHexIndex(entry.first);
        if (index < 0)
            continue;
        const auto value = static_cast<int64_t>(static_cast<const components::SightBlockComponent&>(*entry.second).value);
        if (value > 0)
            m_solidBlocks.insert(index);
        else if (lowBlocks == LowSightBlocks::Counted)
            m_lowBlocks.insert(index);
    }
    if (smoke == Smoke::Noted)
        collectSmoke(world, entities, m_smokeHexes);
    if (!terrainUnchanged(world)) {
        const auto count = static_cast<size_t>(std::max(world.hexCount(), 0));
        m_terrainHighest = 0;
        m_hexes.heights.resize(count);
        m_terrainFlags.assign(count, 0);
        for (int32_t i = 0; i < world.hexCount(); ++i) {
            const staticmodel::Hex& hex = *world.hexAt(i);
            m_terrainHighest = std::max(m_terrainHighest, hex.height());
            m_hexes.heights[static_cast<size_t>(i)] = hex.height();
            uint8_t& flags = m_terrainFlags[static_cast<size_t>(i)];
            if (staticmodel::secondaryTerrainBlocksSight(hex.secondaryType()))
                flags |= SightHexes::kSecondaryBlocks | SightHexes::kTerrainBlocks;
            else if (hex.terrain().blocksLineOfSight())
                flags |= SightHexes::kTerrainBlocks;
        }
        m_terrainWorld = &world;
        m_terrainSerial = world.serial();
    }
    m_highestLevel = m_terrainHighest;
    m_hexes.flags = m_terrainFlags;
    for (const auto& [set, flag] : {std::pair{&m_solidBlocks, SightHexes::kSolidBlock},
             std::pair{&m_lowBlocks, SightHexes::kLowBlock}, std::pair{&m_smokeHexes, SightHexes::kSmoke}}) {
        for (int32_t index : *set) {
            if (m_hexes.has(index))
                m_hexes.flags[static_cast<size_t>(index)] |= flag;
        }
    }
}

bool StandardLineOfSightRule::terrainUnchanged(const staticmodel::World& world) const
{
    return m_terrainWorld == &world && m_terrainSerial == world.serial();
}

int32_t StandardLineOfSightRule::height(int32_t hex) const
{
    return m_hexes.height(hex);
}

bool StandardLineOfSightRule::isSightBlocked(int32_t hex) const
{
    const uint8_t flags = m_hexes.flagsOf(hex);
    if ((flags & (SightHexes::kTerrainBlocks | SightHexes::kSolidBlock)) != 0)
        return true;
    return (flags & SightHexes::kLowBlock) != 0 && height(hex) >= m_minLevel;
}

bool StandardLineOfSightRule::isAboveLine(int32_t hex) const
{
    if (m_crestMode) {
        const ax::Vec2 c = centreOf(*m_world, hex);
        return LineSides(m_crest, m_crest2).of(ax::Vec2{c.x + m_dir.x, c.y + m_dir.y}) != 1;
    }
    return height(hex) >= m_maxLevelPlusOne;
}

LineOfSightRule* StandardLineOfSightRule::begin(int32_t fromHex, int32_t, int32_t toHex, int32_t)
{
    m_from = fromHex;
    m_to = toHex;
    m_crestMode = false;
    m_targetHidden = false;
    m_fromLevel = height(fromHex);
    const int32_t toLevel = height(toHex);
    m_minLevel = std::min(m_fromLevel, toLevel);
    m_maxLevelPlusOne = vdl::utils::saturatingAdd(std::max(m_fromLevel, toLevel), 1);
    m_hillsMatter = !(m_fromLevel >= m_highestLevel && toLevel >= m_highestLevel);
    m_descentState = toLevel < m_fromLevel ? 1 : 0;
    m_crossesSmoke = isSmoke(fromHex) || isSmoke(toHex);
    if (!m_hillsMatter)
        return nullptr;
    const ax::Vec2 s = centreOf(*m_world, fromHex);
    const ax::Vec2 e = centreOf(*m_world, toHex);
    const ax::Vec2 d{e.x - s.x, e.y - s.y};
    const float len = length(d);
    if (len >= 2e-37f && len != 1.0f)
        m_dir = ax::Vec2{d.x / len, d.y / len};
    else if (len == 1.0f)
        m_dir = d;
    if (!m_hillFinder)
        m_hillFinder = std::make_unique<FirstHillFinder>(*m_world, m_hexes);
    return m_hillFinder.get();
}

bool StandardLineOfSightRule::visitHex(int32_t i)
{
    m_crossesSmoke = m_crossesSmoke || isSmoke(i);
    if (i == m_to) {
        if (m_crestMode) {
            const ax::Vec2 c = centreOf(*m_world, m_to);
            if (LineSides(m_crest, m_crest2).of(ax::Vec2{c.x + m_dir.x, c.y + m_dir.y}) != 1)
                m_targetHidden = true;
        }
        return true;
    }
    if (i < 0 || isSightBlocked(i))
        return true;
    const bool above = isAboveLine(i);
    if (!m_hillsMatter)
        return above;
    if (above)
        return true;
    if (m_descentState == 2)
        return height(i) >= m_fromLevel;
    if (m_descentState == 1 && height(i) < m_fromLevel)
        m_descentState = 2;
    return false;
}

bool StandardLineOfSightRule::visitHexPair(int32_t a, int32_t b)
{
    m_crossesSmoke = m_crossesSmoke || (isSmoke(a) && isSmoke(b));
    if (a == m_to || b == m_to)
        return true;
    bool blockedA = a < 0 || isSightBlocked(a) || isAboveLine(a);
    bool blockedB = b < 0 || isSightBlocked(b) || isAboveLine(b);
    if (m_hillsMatter && !(blockedA && blockedB)) {
        const bool aExists = m_hexes.has(a);
        const bool bExists = m_hexes.has(b);
        if (m_descentState == 2) {
            if ((!aExists || height(a) >= m_fromLevel) && (!bExists || height(b) >= m_fromLevel)) {
                blockedA = true;
                blockedB = true;
            }
        } else if (m_descentState == 1) {
            if ((!aExists || height(a) < m_fromLevel) && (!bExists || height(b) < m_fromLevel))
                m_descentState = 2;
        }
    }
    return blockedA && blockedB;
}

void StandardLineOfSightRule::finish()
{
    const FirstHillFinder& first = *m_hillFinder;
    const ReverseHillFinder* reverse = first.reverse();
    const bool reverseRan = m_hillFinder->nextRule() != nullptr;
    const int32_t hill = reverseRan ? reverse->result() : first.firstHill();
    if (hill < 0)
        return;
    const ax::Vec2 s = centreOf(*m_world, m_from);
    const ax::Vec2 e = centreOf(*m_world, m_to);
    const ax::Vec2 footHill = footOnLine(s, e, centreOf(*m_world, hill));
    const ax::Vec2 footLast =
        first.lastHill() >= 0 ? footOnLine(s, e, centreOf(*m_world, first.lastHill())) : footHill;
    m_crest = ax::Vec2{(footHill.x + footLast.x) * 0.5f, (footHill.y + footLast.y) * 0.5f};

    if (first.failed()) {
        const float angle = std::atan2(e.y - s.y, e.x - s.x);
        m_crest = ax::Vec2{m_crest.x + kHexWidth * std::cos(angle), m_crest.y + kHexWidth * std::sin(angle)};
    } else if (reverseRan && reverse->failed()) {
        const float angle = std::atan2(s.y - e.y, s.x - e.x);
        m_crest = ax::Vec2{m_crest.x + kHexWidth * std::cos(angle), m_crest.y + kHexWidth * std::sin(angle)};
    }

    auto unitTowardsEnd = [&] {
        const ax::Vec2 d{e.x - s.x, e.y - s.y};
        const float len = length(d);
        return len > 0.0f ? ax::Vec2{d.x / len, d.y / len} : d;
    };
    if (length(ax::Vec2{m_crest.x - s.x, m_crest.y - s.y}) < 0.001f) {
        m_dir = unitTowardsEnd();
        m_crest = ax::Vec2{m_crest.x + 0.1f * m_dir.x, m_crest.y + 0.1f * m_dir.y};
    } else if (length(ax::Vec2{m_crest.x - e.x, m_crest.y - e.y}) < 0.001f) {
        m_dir = unitTowardsEnd();
        m_crest = ax::Vec2{m_crest.x - 0.1f * m_dir.x, m_crest.y - 0.1f * m_dir.y};
    }

    const float phi = static_cast<float>(
        static_cast<double>(std::atan2(s.y - e.y, s.x - e.x)) + std::numbers::pi / 2.0 + std::numbers::pi);
    m_crest2 = ax::Vec2{m_crest.x + 0.8f * std::cos(phi), m_crest.y + 0.8f * std::sin(phi)};
    m_crestMode = vdl::utils::sideOfLine(m_crest, m_crest2, s) == 1;
}

// ---- First hill finder ----------------------------------------------------------------------

FirstHillFinder::FirstHillFinder(const staticmodel::World& world, const SightHexes& hexes)
    : m_world(world)
    , m_hexes(hexes)
{
}

FirstHillFinder::~FirstHillFinder() = default;

int32_t FirstHillFinder::height(int32_t hex) const
{
    return m_hexes.height(hex);
}

bool FirstHillFinder::isClear(int32_t hex) const
{
    if (!m_hexes.has(hex))
        return false;
    const uint8_t flags = m_hexes.flagsOf(hex);
    if ((flags & SightHexes::kSecondaryBlocks) != 0)
        return false;
    return (flags & SightHexes::kLowBlock) == 0 || m_hexes.height(hex) < m_minLevel;
}

LineOfSightRule* FirstHillFinder::begin(int32_t fromHex, int32_t, int32_t toHex, int32_t)
{
    m_from = fromHex;
    m_to = toHex;
    m_fromLevel = height(fromHex);
    const int32_t toLevel = height(toHex);
    m_minLevel = std::min(m_fromLevel, toLevel);
    m_maxLevelPlusOne = vdl::utils::saturatingAdd(std::max(m_fromLevel, toLevel), 1);
    m_maxSeen = m_minLevel;
    m_firstHill = -1;
    m_lastHill = -1;
    m_started = false;
    m_failed = false;
    m_reverse.reset();
    return nullptr;
}

void FirstHillFinder::beginHill(int32_t hex, int32_t heightForStart)
{
    if (m_started) {
        m_firstHill = m_lastHill = hex;
        return;
    }
    // The hill starts right after the start hex: a start above the hill is the crest itself.
    m_firstHill = m_lastHill = heightForStart < m_fromLevel ? m_from : hex;
    if (!m_reverse)
        m_reverse = std::make_unique<ReverseHillFinder>(m_world, m_hexes);
}

bool FirstHillFinder::visitHex(int32_t i)
{
    bool result = false;
    if (i == m_to && m_firstHill == -1) {
        result = true;
    } else if (i < 0) {
        m_failed = true;
    } else {
        const int32_t e = height(i);
        const bool high = e > m_minLevel;
        if (m_firstHill == -1) {
            if (high)
                beginHill(i, e);
        } else if (high) {
            m_lastHill = i;
            m_maxSeen = std::max(m_maxSeen, e);
        } else {
            result = true;
        }
    }
    m_started = true;
    return result;
}

bool FirstHillFinder::visitHexPair(int32_t a, int32_t b)
{
    if ((a == m_to || b == m_to) && m_firstHill == -1) {
        m_started = true;
        return true;
    }
    if (a < 0 && b < 0) {
        m_failed = true;
        m_started = true;
        return false;
    }
    if (a < 0)
        return visitHex(b);
    if (b < 0)
        return visitHex(a);
    if (!m_hexes.has(a) || !m_hexes.has(b)) {
        logger_log(LOGGER_WARNING, "Hexes should not be null: %d, %d", a, b);
        return true;
    }
    const bool lowA = m_minLevel >= height(a);
    const bool lowB = m_minLevel >= height(b);
    bool result = false;
    bool hillBegins = false;
    if (lowA || lowB) {
        const bool pass = (lowA || isClear(b)) && (lowB || isClear(a));
        if (m_firstHill != -1) {
            if (pass)
                result = true;
            else
                m_lastHill = a;
        } else if (!pass) {
            hillBegins = true;
        }
    } else if (m_firstHill != -1) {
        m_lastHill = a;
    } else {
        hillBegins = true;
    }
    if (hillBegins)
        beginHill(a, std::max(height(a), height(b)));
    m_started = true;
    return result;
}

LineOfSightRule* FirstHillFinder::nextRule()
{
    return m_maxSeen < m_maxLevelPlusOne ? m_reverse.get() : nullptr;
}

// ---- Reverse hill finder --------------------------------------------------------------------

LineOfSightRule* ReverseHillFinder::begin(int32_t fromHex, int32_t, int32_t toHex, int32_t)
{
    m_target = toHex;
    m_minLevel = std::min(m_hexes.height(fromHex), m_hexes.height(toHex));
    m_seenHigh = false;
    m_result = -1;
    m_failed = false;
    m_previous = fromHex;
    return nullptr;
}

bool ReverseHillFinder::visitHex(int32_t i)
{
    const int32_t h = m_hexes.height(i);
    if (i == m_target) {
        if (h <= m_minLevel) {
            m_result = m_previous;
            m_previous = i;
            return true;
        }
        m_seenHigh = true;
    } else if (i < 0) {
        m_result = m_previous;
        m_failed = true;
    } else if (m_seenHigh && h <= m_minLevel) {
        m_result = m_previous;
        m_previous = i;
        return true;
    }
    m_previous = i;
    return false;
}

bool ReverseHillFinder::visitHexPair(int32_t a, int32_t b)
{
    const bool hasA = m_hexes.has(a);
    const bool hasB = m_hexes.has(b);
    const bool lowA = !hasA || m_hexes.height(a) <= m_minLevel;
    const bool highB = hasB && m_hexes.height(b) > m_minLevel;
    const bool clearA = hasA && (m_hexes.flagsOf(a) & SightHexes::kSecondaryBlocks) == 0;
    const bool clearB = hasB && (m_hexes.flagsOf(b) & SightHexes::kSecondaryBlocks) == 0;
    const bool goOn = (!lowA && !clearB) || (!clearA && highB);
    bool result = false;
    if (a == m_target || b == m_target) {
        if ((highB && !lowA) || goOn) {
            m_seenHigh = true;
        } else {
            m_result = m_previous;
            result = true;
        }
    } else if (a < 0 || b < 0) {
        m_result = m_previous;
        m_failed = true;
    } else if (m_seenHigh && !((highB && !lowA) || goOn)) {
        m_result = m_previous;
        result = true;
    }
    m_previous = a;
    return result;
}

// ---- Trace ----------------------------------------------------------------------------------

LineOfSightRule* LineOfSightTrace::begin(int32_t fromHex, int32_t, int32_t toHex, int32_t)
{
    m_start = fromHex;
    m_target = toHex;
    m_hexes.clear();
    m_hexes.push_back(fromHex);
    return nullptr;
}

bool LineOfSightTrace::visitHex(int32_t hex)
{
    m_hexes.push_back(hex);
    return hex == m_target;
}

bool LineOfSightTrace::visitHexPair(int32_t a, int32_t b)
{
    m_hexes.push_back(a);
    m_hexes.push_back(b);
    return a == m_target || b == m_target;
}

// ---- 3D rule --------------------------------------------------------------------------------

LineOfSightRule3D::LineOfSightRule3D(const staticmodel::Mod& mod, PositionQueries& positions)
{
    m_positions = &positions;
}

void LineOfSightRule3D::setUp(const staticmodel::World& world, const state::EntityManager& entities, LowSightBlocks,
    Smoke smoke)
{
    m_world = &world;
    m_extra.assign(static_cast<size_t>(world.hexCount()), 0);
    std::vector<bool> stored(m_extra.size(), false);
    m_smokeHexes.clear();
    for (const auto& entry : entities.componentsOfType(ComponentType::SightBlock)) {
        const int32_t index = m_positions->getHexIndex(entry.first);
        if (index < 0)
            continue;
        const auto value = static_cast<int32_t>(static_cast<const components::SightBlockComponent&>(*entry.second).value);
        auto& slot = m_extra[static_cast<size_t>(index)];
        slot = stored[static_cast<size_t>(index)] ? std::max(slot, value) : value;
        stored[static_cast<size_t>(index)] = true;
    }
    for (int32_t i = 0; i < world.hexCount(); ++i) {
        if (terrainBlocksSight(*world.hexAt(i))) {
            auto& slot = m_extra[static_cast<size_t>(i)];
            if (!(stored[static_cast<size_t>(i)] && slot > 2))
                slot = 3;
        }
    }
    if (smoke == Smoke::Noted)
        collectSmoke(world, entities, m_smokeHexes);
}

int32_t LineOfSightRule3D::extraLevels(int32_t hex) const
{
    return hex >= 0 && static_cast<size_t>(hex) < m_extra.size() ? m_extra[static_cast<size_t>(hex)] : 0;
}

LineOfSightRule* LineOfSightRule3D::begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel)
{
    m_from = fromHex;
    m_to = toHex;
    m_fromLevel = fromLevel;
    m_start = centreOf(*m_world, fromHex);
    m_end = centreOf(*m_world, toHex);
    const ax::Vec2 d{m_end.x - m_start.x, m_end.y - m_start.y};
    m_dist = length(d);
    m_eyeFrom = static_cast<float>(fromLevel) + 0.95f;
    m_eyeTo = static_cast<float>(toLevel) + 0.95f;
    m_minLevel = std::min(fromLevel, toLevel);
    m_maxLevelPlusOne = vdl::utils::saturatingAdd(std::max(fromLevel, toLevel), 1);
    m_crossesSmoke = isSmoke(fromHex) || isSmoke(toHex);
    m_dir = m_dist > 0.0f ? ax::Vec2{d.x / m_dist, d.y / m_dist} : d;
    return nullptr;
}

ax::Vec2 LineOfSightRule3D::footOf(ax::Vec2 centre) const
{
    return footOnLine(m_start, m_end, centre);
}

bool LineOfSightRule3D::lineAtOrBelowGround(ax::Vec2 p, int32_t extra) const
{
    const float t = length(ax::Vec2{p.x - m_start.x, p.y - m_start.y}) / m_dist;
    const float sight = std::fmaf(t, m_eyeTo, m_eyeFrom * (1.0f - t));
    const float ground = m_world->groundHeightAt(p, staticmodel::HeightScale::Levels);
    return sight <= ground + static_cast<float>(extra);
}

bool LineOfSightRule3D::visitHex(int32_t i)
{
    m_crossesSmoke = m_crossesSmoke || isSmoke(i);
    const staticmodel::Hex* hex = m_world->hexAt(i);
    if (i == m_to || hex == nullptr)
        return true;
    const int32_t x = extraLevels(i);
    const int32_t c = hex->height() + x;
    if (c >= m_maxLevelPlusOne)
        return true;
    if (c <= m_minLevel)
        return false;
    const ax::Vec2 f = footOf(centreOf(*hex));
    for (int k = -2; k <= 2; ++k) {
        const float offset = static_cast<float>(k) * 0.1f;
        if (lineAtOrBelowGround(ax::Vec2{f.x + m_dir.x * offset, f.y + m_dir.y * offset}, x))
            return true;
    }
    return false;
}

bool LineOfSightRule3D::visitHexPair(int32_t a, int32_t b)
{
    m_crossesSmoke = m_crossesSmoke || (isSmoke(a) && isSmoke(b));
    if (a == m_to || b == m_to)
        return true;
    bool blockedA = true;
    if (const staticmodel::Hex* hexA = m_world->hexAt(a)) {
        const int32_t x = extraLevels(a);
        if (hexA->height() >= m_maxLevelPlusOne)
            blockedA = true;
        else if (hexA->height() + x <= m_minLevel)
            blockedA = false;
        else
            blockedA = lineAtOrBelowGround(footOf(centreOf(*hexA)), x);
    }
    const staticmodel::Hex* hexB = m_world->hexAt(b);
    if (hexB == nullptr)
        return blockedA;
    const int32_t x = extraLevels(b);
    if (hexB->height() >= m_maxLevelPlusOne)
        return blockedA;
    if (hexB->height() + x <= m_minLevel)
        return false;
    return lineAtOrBelowGround(footOf(centreOf(*hexB)), x) && blockedA;
}

} // namespace gamerules
