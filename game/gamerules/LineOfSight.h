// Line of sight between two hexes. A walk visits every hex (or seam pair of hexes) that the line
// between the two hex centres crosses, in order from the start, and asks a rule whether the line
// is blocked there; the line is clear when the walk reaches the end hex and the rule does not
// report it hidden.
//
// Rules come from the pool of the game's position index: acquire one (it reads the sight blocks and
// smoke of the entity store at that moment), trace any number of pairs with it, release it. The standard rule
// works on hex height levels, sight-blocking terrain and entities, and hills with a crest line; the
// 3D rule samples a sight line between eye heights against the terrain height.
#pragma once

#include "base/Vec2.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace staticmodel {
class HexTerrain;
enum class IndirectFireMode : int32_t;
} // namespace staticmodel

namespace gamerules {

// Whether a rule counts the low sight blocks (value 0 and below): direct fire is stopped by them,
// sight and indirect fire are not.
enum class LowSightBlocks { Ignored, Counted };
// Whether a rule notes the smoke a line crosses (LineOfSightRule::crossesSmoke).
enum class Smoke { Ignored, Noted };

// Only direct fire is stopped by the low sight blocks.
LowSightBlocks lowSightBlocksFor(staticmodel::IndirectFireMode mode);

class LineOfSightPool;
class PositionQueries;

class LineOfSightRule {
public:
    virtual ~LineOfSightRule() = default;

    // Prepares a walk; may return a sub-rule that the walk runs first.
    virtual LineOfSightRule* begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) = 0;
    // The line enters this hex (negative: off the map); true stops the walk.
    virtual bool visitHex(int32_t hex) = 0;
    // The line runs along the seam between two hexes; true stops the walk.
    virtual bool visitHexPair(int32_t hexA, int32_t hexB) = 0;
    // A rule to run backwards (end to start) after this sub-rule.
    virtual LineOfSightRule* nextRule() { return nullptr; }
    // Called on a rule after its sub-rules have run.
    virtual void finish() {}
    // The end hex was reached but is hidden.
    virtual bool isTargetHidden() const { return false; }
    // Reads the map and the entities for the next walks.
    virtual void setUp(const staticmodel::World&, const state::EntityManager&, LowSightBlocks, Smoke) {}
    // The last line touched a hex with smoke.
    virtual bool crossesSmoke() const { return false; }

    // ---- The pool ----
    // A rule ready for use, from the pool of `positions` (one per game): a 3D rule when the mod
    // says "use3DLineOfSight", else a standard one, counting low sight blocks and noting smoke as asked.
    static LineOfSightRule* acquire(const staticmodel::Mod& mod, const staticmodel::World& world,
        const state::EntityManager& entities, PositionQueries& positions, LowSightBlocks lowBlocks, Smoke smoke);
    // Gives the rule back to its pool; null is ignored. The pool destroys its rules with itself.
    static void release(LineOfSightRule* rule);

    // ---- The walk ----
    // Whether the line from `fromHex` at `fromLevel` to `toHex` at `toLevel` is clear under `rule`.
    static bool traceBetweenHexes(const staticmodel::World& world, int32_t fromHex, int32_t fromLevel,
        int32_t toHex, int32_t toLevel, LineOfSightRule& rule);
    static bool traceBetweenHexes(const staticmodel::MapGrid& grid, int32_t fromHex, int32_t fromLevel,
        int32_t toHex, int32_t toLevel, LineOfSightRule& rule);

protected:
    // The rules the walk calls directly; any other rule is called through this base.
    enum class Kind { Other, Standard };
    virtual Kind kind() const { return Kind::Other; }
    // Whether this is the standard rule, whose ends the walk puts in order.
    virtual bool ordersEnds() const { return false; }
    virtual bool isThreeD() const { return false; }

    // The position index of the latest `acquire` (it finds the hexes of sight blocks).
    PositionQueries* m_positions = nullptr;

private:
    friend class LineOfSightPool;
    // The mod the rule was made for: a pool hands a rule out again only for the same mod.
    const staticmodel::Mod* m_madeFor = nullptr;
};

// The line-of-sight rules of one game, made on demand and reused: the game's position index keeps
// it (PositionQueries::sightRules), so no rule outlives the mod and the position index it reads.
// Rules still handed out when the pool goes are destroyed with it. One thread at a time.
class LineOfSightPool {
public:
    LineOfSightPool();
    ~LineOfSightPool();
    LineOfSightPool(const LineOfSightPool&) = delete;
    LineOfSightPool& operator=(const LineOfSightPool&) = delete;

    // A released rule of the kind the mod asks for, made for that mod; otherwise a new one.
    LineOfSightRule& take(const staticmodel::Mod& mod, PositionQueries& positions);
    void giveBack(LineOfSightRule& rule) { m_free.push_back(&rule); }
    // How many rules the pool has made.
    size_t made() const { return m_rules.size(); }

private:
    std::vector<std::unique_ptr<LineOfSightRule>> m_rules;
    std::vector<LineOfSightRule*> m_free;
};

// Takes a rule from the pool for the life of a scope.
class ScopedLineOfSightRule {
public:
    ScopedLineOfSightRule(const staticmodel::Mod& mod, const staticmodel::World& world,
        const state::EntityManager& entities, PositionQueries& positions, LowSightBlocks lowBlocks, Smoke smoke)
        : m_rule(LineOfSightRule::acquire(mod, world, entities, positions, lowBlocks, smoke))
    {
    }
    ~ScopedLineOfSightRule() { LineOfSightRule::release(m_rule); }
    ScopedLineOfSightRule(const ScopedLineOfSightRule&) = delete;
    ScopedLineOfSightRule& operator=(const ScopedLineOfSightRule&) = delete;
    LineOfSightRule& operator*() const { return *m_rule; }
    LineOfSightRule* operator->() const { return m_rule; }

private:
    LineOfSightRule* m_rule;
};

class ReverseHillFinder;

// What the standard rule and its hill finders read of every hex, gathered once per acquire: its
// height level and its sight flags, by hex index.
struct SightHexes {
    static constexpr uint8_t kTerrainBlocks = 1;   // the hex or its secondary terrain blocks sight
    static constexpr uint8_t kSolidBlock = 2;      // a sight block of value above 0 stands there
    static constexpr uint8_t kLowBlock = 4;        // a low sight block (counted on this acquire)
    static constexpr uint8_t kSmoke = 8;           // smoke (noted on this acquire)
    static constexpr uint8_t kSecondaryBlocks = 16; // the secondary terrain blocks sight

    // Whether the index names a hex of the map.
    bool has(int32_t hex) const { return hex >= 0 && static_cast<size_t>(hex) < heights.size(); }
    int32_t height(int32_t hex) const { return has(hex) ? heights[static_cast<size_t>(hex)] : 0; }
    uint8_t flagsOf(int32_t hex) const { return has(hex) ? flags[static_cast<size_t>(hex)] : 0; }

    std::vector<int32_t> heights;
    std::vector<uint8_t> flags;
};

// Finds where a hill on the line begins and ends, walking from the standard rule's start.
class FirstHillFinder final : public LineOfSightRule {
public:
    FirstHillFinder(const staticmodel::World& world, const SightHexes& hexes);
    ~FirstHillFinder() override;

    LineOfSightRule* begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t hexA, int32_t hexB) override;
    LineOfSightRule* nextRule() override;

    int32_t firstHill() const { return m_firstHill; }
    int32_t lastHill() const { return m_lastHill; }
    bool failed() const { return m_failed; }
    const ReverseHillFinder* reverse() const { return m_reverse.get(); }

private:
    int32_t height(int32_t hex) const;
    bool isClear(int32_t hex) const;
    void beginHill(int32_t hex, int32_t heightForStart);

    const staticmodel::World& m_world;
    int32_t m_firstHill = -1;
    int32_t m_lastHill = -1;
    bool m_failed = false;
    int32_t m_from = -1;
    int32_t m_to = -1;
    bool m_started = false;
    int32_t m_minLevel = 0;
    int32_t m_maxLevelPlusOne = 0;
    int32_t m_fromLevel = 0;
    int32_t m_maxSeen = 0;
    std::unique_ptr<ReverseHillFinder> m_reverse;
    const SightHexes& m_hexes;
};

// Walks from the standard rule's end back to its start and finds the hill hex nearest the end.
class ReverseHillFinder final : public LineOfSightRule {
public:
    ReverseHillFinder(const staticmodel::World& world, const SightHexes& hexes) : m_hexes(hexes) {}

    LineOfSightRule* begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t hexA, int32_t hexB) override;

    int32_t result() const { return m_result; }
    bool failed() const { return m_failed; }

private:
    const SightHexes& m_hexes;
    bool m_seenHigh = false;
    int32_t m_target = -1;
    int32_t m_previous = -1;
    int32_t m_minLevel = 0;
    int32_t m_result = -1;
    bool m_failed = false;
};

// Records the hexes a line crosses (the projectile system's path); never blocks.
class LineOfSightTrace final : public LineOfSightRule {
public:
    LineOfSightRule* begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t hexA, int32_t hexB) override;

    const std::vector<int32_t>& hexes() const { return m_hexes; }

private:
    std::vector<int32_t> m_hexes;
    int32_t m_start = -1;
    int32_t m_target = -1;
};

// Hex heights, sight-blocking terrain and entities, and hills seen over a crest line.
class StandardLineOfSightRule final : public LineOfSightRule {
public:
    StandardLineOfSightRule(const staticmodel::Mod& mod, PositionQueries& positions);
    ~StandardLineOfSightRule() override;

    LineOfSightRule* begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t hexA, int32_t hexB) override;
    void finish() override;
    bool isTargetHidden() const override { return m_targetHidden; }
    void setUp(const staticmodel::World& world, const state::EntityManager& entities, LowSightBlocks lowBlocks,
        Smoke smoke) override;
    bool crossesSmoke() const override { return m_crossesSmoke; }

protected:
    Kind kind() const override { return Kind::Standard; }
    bool ordersEnds() const override { return true; }

private:
    int32_t height(int32_t hex) const;
    bool isSightBlocked(int32_t hex) const;
    bool isAboveLine(int32_t hex) const;
    bool isSmoke(int32_t hex) const { return (m_hexes.flagsOf(hex) & SightHexes::kSmoke) != 0; }

    bool m_hillsMatter = true;
    const staticmodel::World* m_world = nullptr;
    std::set<int32_t> m_lowBlocks;
    std::set<int32_t> m_solidBlocks;
    std::set<int32_t> m_smokeHexes;
    int32_t m_from = -1;
    int32_t m_to = -1;
    bool m_crestMode = false;
    bool m_targetHidden = false;
    ax::Vec2 m_crest;
    ax::Vec2 m_crest2;
    int32_t m_minLevel = 0;
    int32_t m_fromLevel = 0;
    int32_t m_maxLevelPlusOne = 0;
    std::unique_ptr<FirstHillFinder> m_hillFinder;
    ax::Vec2 m_dir;
    bool m_crossesSmoke = false;
    int32_t m_descentState = 0;
    int32_t m_highestLevel = 0;
    // What the sets and the terrain say of each hex, read once per `setUp` so that a visit asks
    // one table instead of three sets and the hex records.
    SightHexes m_hexes;
    // The terrain's part of m_hexes.flags and the highest level, with m_hexes.heights, worked out
    // again only for a World other than the last `setUp`'s: a World's hexes never change once it
    // is built, and its serial tells it from a later World built at the same address. The
    // entities' part is read afresh every time.
    bool terrainUnchanged(const staticmodel::World& world) const;
    const staticmodel::World* m_terrainWorld = nullptr;
    uint64_t m_terrainSerial = 0;
    std::vector<uint8_t> m_terrainFlags;
    int32_t m_terrainHighest = 0;
};

// A sight line between eye heights (0.95 levels above each end), sampled against the terrain.
class LineOfSightRule3D final : public LineOfSightRule {
public:
    LineOfSightRule3D(const staticmodel::Mod& mod, PositionQueries& positions);

    LineOfSightRule* begin(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t hexA, int32_t hexB) override;
    void setUp(const staticmodel::World& world, const state::EntityManager& entities, LowSightBlocks lowBlocks,
        Smoke smoke) override;
    bool crossesSmoke() const override { return m_crossesSmoke; }

protected:
    bool isThreeD() const override { return true; }

private:
    bool isSmoke(int32_t hex) const { return m_smokeHexes.count(hex) != 0; }
    int32_t extraLevels(int32_t hex) const;
    // Whether the sight line at the foot of the perpendicular from `centre`, offset along the line
    // by `offset`, runs at or below the ground plus `extra` levels.
    bool lineAtOrBelowGround(ax::Vec2 point, int32_t extra) const;
    ax::Vec2 footOf(ax::Vec2 centre) const;

    const staticmodel::World* m_world = nullptr;
    std::set<int32_t> m_smokeHexes;
    std::vector<int32_t> m_extra; // by hex index; 0 where none
    int32_t m_from = -1;
    int32_t m_to = -1;
    int32_t m_minLevel = 0;
    int32_t m_fromLevel = 0;
    int32_t m_maxLevelPlusOne = 0;
    ax::Vec2 m_start;
    ax::Vec2 m_end;
    float m_dist = 0.0f;
    float m_eyeFrom = 0.0f;
    float m_eyeTo = 0.0f;
    ax::Vec2 m_dir;
    bool m_crossesSmoke = false;
};

} // namespace gamerules
