// The hex search the path-finding action asks for a unit's routes. The game rules' search
// (its request built from the unit's components and the mod) answers it; the composition root
// hands an implementation to the behaviour context.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace behaviours {

struct RouteNode {
    float cost = 0.0f;       // accumulated movement cost
    bool mayEndHere = true;  // false where the unit may pass but not stop
    std::vector<int32_t> route; // from the start hex to this one
};

class RouteSearch {
public:
    virtual ~RouteSearch() = default;
    // The cheapest path to each hex the unit may enter from `startHex`, the start hex left out.
    // `highlight`: the map as the unit's side sees it (true) or the true situation (false).
    virtual std::map<int32_t, RouteNode> shortestPaths(uint32_t entity, int32_t startHex, bool highlight, bool charging) = 0;
};

} // namespace behaviours
