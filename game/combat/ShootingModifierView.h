// The ranged-odds panel of the information panels, seen from the rules: the era factory picks
// which kind of panel an era shows and asks the panel layer to make it. Nothing here draws.
#pragma once

#include <memory>

namespace combat {

// What the panel layer needs to build a panel (its root node and the objects it reads); opaque
// to the rules, passed through unchanged.
struct ShootingModifierViewSetup;

// A ranged-odds panel; its owner is whoever asked for it.
class ShootingModifierView {
public:
    virtual ~ShootingModifierView() = default;
};

// Makes the two kinds of ranged-odds panel. Implemented by the information panels; the headless
// program uses RecordingShootingModifierViews.
class ShootingModifierViews {
public:
    virtual ~ShootingModifierViews() = default;
    // The panel of the tank, Space and Modern rules.
    virtual std::unique_ptr<ShootingModifierView> createTankView(const ShootingModifierViewSetup& setup) = 0;
    // The panel of the Napoleonic and Ancient rules.
    virtual std::unique_ptr<ShootingModifierView> createNapoleonicView(const ShootingModifierViewSetup& setup) = 0;
};

// Headless panels: each made panel only remembers its kind, and the maker counts what it made.
class RecordingShootingModifierViews final : public ShootingModifierViews {
public:
    enum class Kind { Tank, Napoleonic };
    class View final : public ShootingModifierView {
    public:
        explicit View(Kind kind) : kind(kind) {}
        const Kind kind;
    };

    std::unique_ptr<ShootingModifierView> createTankView(const ShootingModifierViewSetup&) override
    {
        ++tankViews;
        return std::make_unique<View>(Kind::Tank);
    }
    std::unique_ptr<ShootingModifierView> createNapoleonicView(const ShootingModifierViewSetup&) override
    {
        ++napoleonicViews;
        return std::make_unique<View>(Kind::Napoleonic);
    }

    int tankViews = 0;
    int napoleonicViews = 0;
};

} // namespace combat
