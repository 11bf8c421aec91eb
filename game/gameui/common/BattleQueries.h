// The read-only questions the battle screen's parts ask of the battle: where a unit stands, how far
// apart two hexes are, whether a unit exists, still waits to be deployed or has a plan, its side,
// the phasing side, the units against a side, a unit's range and whether the mod chooses the ranged
// weapon itself. Answered from the mod, the entity store and the rules; the hexes from the world the
// battle scope lends while a battle is loaded. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/MapQueries.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace orders {
class OffMapEntities;
}

namespace gameui {

// Answers the read-only questions of a tap on the map (`MapQueries`), of a tap off it, of the order
// preview, and the selection's on the mod's rule on ranged weapons.
class BattleQueries final : public MapQueries {
public:
    // `offMap` tells the units off the map (null: none is); `moves` what a move leaves a unit (null:
    // an issued order never drops the selection).
    explicit BattleQueries(const CombatServices& combat, const orders::OffMapEntities* offMap = nullptr,
        const logic::MoveInfo* moves = nullptr)
        : m_combat(combat), m_offMap(offMap), m_moves(moves)
    {
    }
    BattleQueries(const BattleQueries&) = delete;
    BattleQueries& operator=(const BattleQueries&) = delete;

    // The battle's world; null while no battle is loaded.
    void setWorld(const staticmodel::World* world) { m_world = world; }
    bool hasMap() const { return m_world != nullptr; }

    bool exists(uint32_t unit) const;
    // Whether the entity may be the selection (it has a Selectable component); never -1.
    bool isSelectable(int32_t unit) const;
    // The unit's hex; -1 off the hexes.
    int32_t hexOf(uint32_t unit) const;
    // The path a charge of `unit` into `destination` takes; empty when it has none or without a map.
    std::vector<const staticmodel::Hex*> chargePath(uint32_t unit, int32_t destination) const override;
    // Hexes apart; only with a map, between hexes of it.
    int32_t hexDistance(int32_t from, int32_t to) const;
    // The units with hit points of every side but `side`, in id order.
    std::vector<uint32_t> unitsAgainst(uint32_t side) const;
    // Whether the unit still waits to be deployed.
    bool awaitsDeployment(uint32_t unit) const;
    // The unit's side; none without an allegiance (or for -1).
    std::optional<uint32_t> sideOf(int32_t unit) const;
    // The turn counter's phasing side; none without a turn counter.
    std::optional<uint32_t> phasingSide() const;
    bool hasPlan(int32_t unit) const;
    // The hexes within reach of the unit's ranged weapons, or of `only` when given; none without a
    // map.
    std::set<int32_t> rangeOf(uint32_t unit, const staticmodel::RangedWeaponSpec* only) const;

    // ---- Where units stand, for a tap and the sorting of orders by hex ----
    bool spansNeighbours(uint32_t unit) const override;
    // Nothing without a map or off it.
    void addNeighbours(int32_t hex, std::set<int32_t>& out) const;
    // -1 without a map.
    int32_t spanningUnitHex(int32_t hex) const override;
    bool isWalking(uint32_t unit) const override;
    bool isUnitInHex(int32_t hex, uint32_t unit) const override;
    bool isJoined(uint32_t unit) const override;
    bool holdsAnotherOfItsSide(int32_t hex, uint32_t unit) const override;

    // ---- A tap's point, the selection after an order, and a hex's sight ----
    ax::Vec2 mapPoint(ax::Vec2 layerPoint) const override;
    int32_t hexAtPoint(ax::Vec2 point) const override;
    // False without a map.
    bool deselectsAfterIssue(const orders::Order& order) const override;
    std::set<int32_t> sightHexes(int32_t hex) const override;

    // ---- Units off the map ----
    // The unit's position in map units; false when it has none.
    bool positionOf(uint32_t entity, ax::Vec2& at) const;
    // The selectable units off the map, in id order.
    std::vector<uint32_t> offMapUnits() const;

    // ---- The mod's rule on ranged weapons, as the selection asks it ----
    // The mod chooses the ranged weapon of each attack itself: the range outlined is of all the
    // unit's weapons.
    bool autoSelectsRangedWeapon() const;

private:
    const CombatServices& m_combat;
    const orders::OffMapEntities* m_offMap;
    const logic::MoveInfo* m_moves;
    const staticmodel::World* m_world = nullptr;
};

// The hexes from `origin` at a distance from the nearest minimum range to the farthest maximum
// range of `weapons` (only of `only`, when given), `origin` left out; empty when none reaches.
std::set<int32_t> hexesInRange(const staticmodel::World& world, const staticmodel::Hex& origin,
    const std::vector<const staticmodel::RangedWeaponSpec*>& weapons, const staticmodel::RangedWeaponSpec* only);

} // namespace gameui
