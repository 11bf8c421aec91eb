// The selected unit's panels, built over the controls of one binding of "map-overlay": the
// selected-unit panel with its tabs, the compact and full weapons panels, the unit information
// panel and, in the Space era, the weapon stat views; with them the facing view's buttons and
// the action points view, which the composition makes once and this binds. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <functional>

namespace wincontrollers {
class MapOverlayController;
}

namespace gameui {

struct HudSignals;

// What the panels are built over.
struct UnitPanelsServices {
    // The mod, the entity store and the queries the panels read.
    const CombatServices& combat;
    scripting::CommandManager& commands;
    art::Frames& hudFrames;
    FacingView& facing;
    ActionPointsView& actionPoints;
    HelpUnitImages& helpImages;
    const gamerules::LimitedInformation& limitedInformation;
    // The map art of the loaded battle; null outside one.
    std::function<const staticview::WorldRepresentation*()> worldRepresentation;
};

class UnitPanels {
public:
    // The selected-unit panel's tabs select through `hud`; the Space stat views choose weapons
    // on the bound weapon buttons.
    UnitPanels(const UnitPanelsServices& services, HudSignals& signals);

    // ---- Binding ----
    // The selected-unit panel.
    void bindSelectedUnitPanel(BoundHud& bound, ax::Node* root);
    // The Space stat views and the facing and action points views.
    void bindPanels(BoundHud& bound, wincontrollers::MapOverlayController& overlay);
    // The compact and full weapons panels and the unit information panel (only with the battle's
    // map art).
    void bindWeaponsAndUnit(BoundHud& bound, ax::Node* root);
    void unbind(BoundHud* bound);

    // ---- What the selection shows ----
    // `rangedWeapon` chosen, `phasing` when the unit belongs to the phasing side, `meleeLike` when
    // its orders include a charge or melee.
    void showSelection(const BoundHud* bound, int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon,
        bool phasing, bool meleeLike);
    void showNoSelection(const BoundHud* bound);
    // The full weapons panel in place of the compact one, or back.
    static void showFullWeapons(BoundHud& bound, bool shown);

private:
    UnitPanelsServices m_services;
    HudSignals& m_signals;
};

} // namespace gameui
