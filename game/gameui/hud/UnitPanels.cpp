/*
 * Builds the panels that describe the selected unit into a BoundHud and passes each change of
 * selection on to them. The bind methods fill the BoundHud's owning pointers, the show methods
 * hand an entity id to whichever panels exist, and unbind detaches the controls. Which panels
 * exist depends on the mod's era, the tooltips and the battle's map art, so the show methods test
 * each pointer before using it. The facing and action points views live outside the BoundHud as
 * references in the services, so unbind clears them even when it gets a null BoundHud.
 */
#include "gameui/hud/UnitPanels.h"

#include "gameui/hud/ActionPointsView.h"
#include "gameui/hud/BoundHud.h"
#include "gameui/common/CombatServices.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "gameui/panels/ModernUnitPanel.h"
#include "gameui/panels/SelectedUnitPanel.h"
#include "gameui/panels/SpaceStatViews.h"
#include "gameui/panels/WeaponButtons.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "wincontrollers/MapOverlayController.h"

#include <algorithm>

namespace gameui {

UnitPanels::UnitPanels(const UnitPanelsServices& services, HudSignals& signals) : m_services(services), m_signals(signals)
{
}

void UnitPanels::bindSelectedUnitPanel(BoundHud& b, ax::Node* root)
{
    b.selectedUnitPanel = std::make_unique<SelectedUnitPanel>(root, m_services.combat.positions, m_signals);
}

void UnitPanels::bindPanels(BoundHud& b, wincontrollers::MapOverlayController& overlay)
{
    const CombatServices& c = m_services.combat;
    ax::Node* root = overlay.getRootNode();
    wincontrollers::TooltipCollection* tooltips = overlay.tooltips.get();
    if (c.mod.getEra() == staticmodel::Era::Space && tooltips != nullptr) {
        // The weapon buttons' raw pointer is read at this moment, so they have to be in the
        // BoundHud already for these views to receive them.
        b.spaceStats = std::make_unique<SpaceStatViews>(c.mod, *root, c.entities, m_services.hudFrames, c.combat,
            c.entityInfo, m_services.commands, b.weaponButtons.get(), *tooltips,
            overlay.isVariant() ? OverlayLayout::Compact : OverlayLayout::Full, m_services.helpImages);
    }
    m_services.facing.bindControls(root);
    m_services.actionPoints.bindControls(root);
}

void UnitPanels::bindWeaponsAndUnit(BoundHud& b, ax::Node* root)
{
    const CombatServices& c = m_services.combat;
    const std::string& art = c.mod.getRdns();
    b.miniWeapons = std::make_unique<MiniWeaponsView>(root, c.combat, art, m_services.limitedInformation);
    // The full view takes the compact one by reference, so the compact view must be built first.
    b.fullWeapons = std::make_unique<FullWeaponsView>(root, c.combat, c.entities, *b.miniWeapons, art,
        m_services.limitedInformation);
    if (const staticview::WorldRepresentation* representation = m_services.worldRepresentation())
        b.unitPanel = std::make_unique<ModernUnitPanel>(root, m_services.hudFrames, c.entities, c.mod, c.positions,
            *representation, m_services.helpImages);
}

void UnitPanels::unbind(BoundHud* b)
{
    m_services.facing.clearControls();
    m_services.actionPoints.clearControls();
    if (b != nullptr && b->selectedUnitPanel)
        b->selectedUnitPanel->reset();
}

void UnitPanels::showSelection(const BoundHud* b, int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon,
    bool phasing, bool meleeLike)
{
    // The cast wraps modulo 2^32, so an id with its top bit set, which arrives here as a negative
    // number, gets its unsigned value back.
    const uint32_t id = static_cast<uint32_t>(entity); // -1: state::kNoEntity
    if (b != nullptr && b->spaceStats && b->weaponButtons) {
        // A negative weapon group becomes group 0; cast directly, -1 would turn into 4294967295.
        b->spaceStats->refresh(id, static_cast<uint32_t>(std::max(0, b->weaponButtons->selectedWeaponGroup())),
            rangedWeapon, phasing && b->spaceStats->isCloseWeaponSelected() && !meleeLike);
    }
    if (b != nullptr && b->selectedUnitPanel)
        b->selectedUnitPanel->setSelectedEntity(id);
    m_services.facing.refreshTurnButtons();
    // The facing buttons are refreshed above this return because they don't depend on the
    // BoundHud.
    if (b == nullptr)
        return;
    if (b->fullWeapons)
        b->fullWeapons->update(id);
    if (b->unitPanel)
        b->unitPanel->setEntity(id);
}

void UnitPanels::showNoSelection(const BoundHud* b)
{
    if (b != nullptr && b->selectedUnitPanel)
        b->selectedUnitPanel->setSelectedEntity(state::kNoEntity);
    m_services.facing.beginFacingDrag(-1);
    if (b != nullptr && b->spaceStats)
        b->spaceStats->refresh(state::kNoEntity, 0, nullptr, false);
    m_services.facing.refreshTurnButtons();
    if (b == nullptr)
        return;
    // In this class showFullWeapons(b, false) makes the compact panel visible again; showSelection
    // doesn't set its visibility.
    if (b->miniWeapons)
        b->miniWeapons->setVisible(false);
    if (b->fullWeapons)
        b->fullWeapons->update(state::kNoEntity);
    if (b->unitPanel)
        b->unitPanel->setEntity(state::kNoEntity);
}

void UnitPanels::showFullWeapons(BoundHud& b, bool shown)
{
    // The two panels swap places, so with either one absent nothing changes rather than leaving
    // the HUD with neither.
    if (!b.miniWeapons || !b.fullWeapons)
        return;
    b.miniWeapons->setVisible(!shown);
    b.fullWeapons->setVisible(shown);
}

} // namespace gameui
