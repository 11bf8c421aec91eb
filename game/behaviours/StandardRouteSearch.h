// The route search of the running game: the game rules' hex search over a request built from the
// moving unit's components, its side's view of the map and the mod.
#pragma once

#include "behaviours/RouteSearch.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

namespace behaviours {

class StandardRouteSearch final : public RouteSearch {
public:
    // The world is the one attached to `positions` at the time of each search. All must outlive this.
    StandardRouteSearch(const state::EntityManager& entities, const logic::PositionInfo& positions,
        const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves, const staticmodel::Mod& mod)
        : m_entities(entities)
        , m_positions(positions)
        , m_entityInfo(entityInfo)
        , m_moves(moves)
        , m_mod(mod)
    {
    }

    // Empty without a world, or when the unit lacks a Mobility with an ability or an Allegiance.
    std::map<int32_t, RouteNode> shortestPaths(uint32_t entity, int32_t startHex, bool highlight, bool charging) override;

private:
    const state::EntityManager& m_entities;
    const logic::PositionInfo& m_positions;
    const logic::EntityInfo& m_entityInfo;
    const logic::MoveInfo& m_moves;
    const staticmodel::Mod& m_mod;
};

} // namespace behaviours
