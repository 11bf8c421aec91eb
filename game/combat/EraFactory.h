// The era factories: one per rules family, each creating the era's ranged-odds panel. The
// composition root builds one from the mod's era (`createEraFactory`) and hands it to the
// in-game UI.
#pragma once

#include "combat/ShootingModifierView.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>

namespace staticmodel {
enum class Era : int32_t;
} // namespace staticmodel

namespace combat {

class EraFactory {
public:
    // Panels are made by `views`, which must outlive the factory.
    explicit EraFactory(ShootingModifierViews& views) : m_views(views) {}
    virtual ~EraFactory() = default;

    // The era's ranged-odds panel; the caller owns it. `setup` passes through unchanged.
    virtual std::unique_ptr<ShootingModifierView> createShootingModifierView(const ShootingModifierViewSetup& setup) = 0;

protected:
    ShootingModifierViews& m_views;
};

// Ancient and Renaissance: the Napoleonic panel.
class AncientEraFactory final : public EraFactory {
public:
    using EraFactory::EraFactory;
    std::unique_ptr<ShootingModifierView> createShootingModifierView(const ShootingModifierViewSetup& setup) override
    {
        return m_views.createNapoleonicView(setup);
    }
};

// Napoleonic and QSV: the Napoleonic panel.
class NapoleonicEraFactory final : public EraFactory {
public:
    using EraFactory::EraFactory;
    std::unique_ptr<ShootingModifierView> createShootingModifierView(const ShootingModifierViewSetup& setup) override
    {
        return m_views.createNapoleonicView(setup);
    }
};

// WW2, and the fallback for eras without rules of their own: the tank panel.
class TankEraFactory final : public EraFactory {
public:
    using EraFactory::EraFactory;
    std::unique_ptr<ShootingModifierView> createShootingModifierView(const ShootingModifierViewSetup& setup) override
    {
        return m_views.createTankView(setup);
    }
};

// Space and Modern: the tank panel.
class SpaceEraFactory final : public EraFactory {
public:
    using EraFactory::EraFactory;
    std::unique_ptr<ShootingModifierView> createShootingModifierView(const ShootingModifierViewSetup& setup) override
    {
        return m_views.createTankView(setup);
    }
};

// The factory of `era`; Medieval and values beyond the enum log "Unsupported era %s" and get the
// tank factory.
std::unique_ptr<EraFactory> createEraFactory(staticmodel::Era era, ShootingModifierViews& views);

} // namespace combat
