// Whether a finished battle's HUD keeps what it showed of the last turn played rather than the turn
// counter's phasing side. The rules may end a battle at the start of the turn after the last one
// played, so the counter stands on that next turn (the next side, or the next game turn's first).
// The HUD keeps what it showed in play only while the finished counter stands exactly on the turn it
// last showed in play (game turn and phasing side) or on the one right after: a battle loaded
// finished stands elsewhere and shows its own counter.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <optional>

namespace components {
class TurnCounterComponent;
}
namespace state {
class EntityManager;
}

namespace gameui {

class FinishedTurn {
public:
    // Notes the turn of a battle in play; for a finished battle, whether the turn last noted in play
    // is the one it ended in.
    bool keeps(const state::EntityManager& entities, const components::TurnCounterComponent& counter);

private:
    struct Turn {
        int32_t gameTurn;
        uint32_t side;
        bool operator==(const Turn&) const = default;
    };
    std::optional<Turn> m_played; // the turn last shown in play
};

} // namespace gameui
