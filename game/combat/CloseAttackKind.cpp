/*
 * Routes an evasion question to the static evasion test of the Napoleonic or the Ancient close
 * combat, chosen by the mod's era.
 */
#include "combat/CloseAttackKind.h"

#include "combat/AncientCloseCombat.h"
#include "combat/CombatContext.h"
#include "combat/NapoleonicCloseCombat.h"
#include "staticmodel/Mod.h"

namespace combat {

int32_t getCloseAttackKind(uint32_t defender, uint32_t attacker, const staticmodel::Hex* hex, const CombatContext& context)
{
    if (context.world == nullptr)
        return 0;
    using staticmodel::Era;
    switch (context.mod.getEra()) {
    case Era::Napoleonic:
    case Era::QSV:
        // The Napoleonic test takes no hex, so `hex` has no effect in these eras.
        return NapoleonicCloseCombat::evasionOf(defender, attacker, context);
    case Era::Ancient:
    case Era::Renaissance:
        return AncientCloseCombat::evasionOf(defender, attacker, hex, context);
    default:
        return 0;
    }
}

} // namespace combat
