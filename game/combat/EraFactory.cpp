/*
 * Maps an era to a new factory that the caller owns and that keeps a reference to `views`.
 */
#include "combat/EraFactory.h"

#include "staticmodel/Mod.h"
#include "utils/Log.h"

namespace combat {

std::unique_ptr<EraFactory> createEraFactory(staticmodel::Era era, ShootingModifierViews& views)
{
    using staticmodel::Era;
    switch (era) {
    case Era::Ancient:
    case Era::Renaissance:
        return std::make_unique<AncientEraFactory>(views);
    case Era::Napoleonic:
    case Era::QSV:
        return std::make_unique<NapoleonicEraFactory>(views);
    case Era::WW2:
        return std::make_unique<TankEraFactory>(views);
    case Era::Space:
    case Era::Modern:
        return std::make_unique<SpaceEraFactory>(views);
    // Falls back to a working factory, so the caller gets an object for an unknown era too, never
    // null.
    default:
        logger_log(LOGGER_WARNING, "Unsupported era %s", staticmodel::eraNames.nameOf(era));
        return std::make_unique<TankEraFactory>(views);
    }
}

} // namespace combat
