// Whether a defender may evade a close attack, by the close-combat rule of the mod's era: the
// Napoleonic rule in the Napoleonic and QSV eras, the Ancient rule in the Ancient and Renaissance
// eras, none otherwise. The combat queries sit below the close-combat rules, so the callers that
// need this answer (melee and charge orders, the charge behaviour) ask here.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>

namespace combat {

struct CombatContext;

// 0 (no evasion), 1 or 2 for `defender` attacked by `attacker` from `hex` (null: the attacker's
// own hex); 0 without a World.
int32_t getCloseAttackKind(uint32_t defender, uint32_t attacker, const staticmodel::Hex* hex, const CombatContext& context);

} // namespace combat
