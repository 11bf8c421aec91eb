// The canonical state snapshot: a compact JSON text of the game-relevant state whose XXH64 hash
// travels with every multiplayer step. Both peers must build byte-identical text from identical
// states, so the layout below is fixed to the byte:
//
//   {"e":[ <turn counter: gt,ps,fs,wi,st,sr,dls,d,ds,c,dnc>,
//          for each entity with Allegiance, ascending id:
//            with Objective:  id,[side,state]
//            with HitPoints:  id,[side,side(signed),c,f,m,blueprint,hex,v,mv,mc,ap,
//                                 buffCount,(t,v)...,(itemCount,(name,count)...)]
//          <die state as decimal text> ]}
//
// Floats are written as the double they widen to, in RapidJSON's shortest form ("3.0", "0.5").
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace state {

class EntityManager;

class CanonicalStateSnapshot {
public:
    // Builds the snapshot text into `text` (emptied first); false, with the text ending right
    // after the array's opening, when the state has no turn counter. `dieState` is the die's
    // state text (gamerules::Die::stateText).
    static bool text(const EntityManager& entities, const staticmodel::MapGrid& grid, std::string_view dieState,
        std::string& text);
    // The XXH64 (seed 0) of the snapshot text, or `initial` when the state has no turn counter.
    static uint64_t write(const EntityManager& entities, const staticmodel::MapGrid& grid, std::string_view dieState,
        uint64_t initial = 0);
};

} // namespace state
