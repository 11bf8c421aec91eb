// The HUD's pieces bound to "map-overlay" in turn. A binding finds the window's controls by name
// (menuui/UILookup) and builds the pieces' parts over them into one `BoundHud`; unbinding lets
// each part drop its controls and destroys them together, in the order their references need.
#include "gameui/hud/HudParts.h"

#include "gameui/hud/CargoButtons.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/hud/CombatPanes.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/HudButtons.h"
#include "gameui/hud/HudLabels.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/hud/ObserverLabel.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/panels/SelectedUnitPanel.h"
#include "gameui/hud/SideColumn.h"
#include "gameui/panels/TerrainView.h"
#include "gameui/hud/UnitPanels.h"
#include "gameui/panels/WeaponButtons.h"
#include "gameui/hud/SelectionOrders.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "wincontrollers/MapOverlayController.h"

#include "base/Node.h"

namespace gameui {

namespace {

constexpr const char* kMapOverlay = "map-overlay";

// Has a part of the bound HUD act; false while none is bound or the layout lacks the part.
template <typename Part, typename Act>
bool actOnPart(BoundHud* bound, std::unique_ptr<Part> BoundHud::*part, Act act)
{
    // `part` is a pointer to a member of `BoundHud`, so one helper serves parts of different
    // types. The result tells only that the part was there and `act` ran, not what `act` achieved.
    Part* found = bound != nullptr ? (bound->*part).get() : nullptr;
    if (found != nullptr)
        act(*found);
    return found != nullptr;
}

} // namespace

HudParts::HudParts(menuui::WindowManager& windows, const Pieces& pieces, const HudSelectionServices& services,
    HudRequests& requests)
    : m_windows(windows), m_pieces(pieces), m_services(services)
{
    // Done in the body, after the members are initialised, so a request heard from here on finds
    // the object's fields ready.
    hearRequests(requests, *this);
}

HudParts::~HudParts() = default;

// The names come from the labels, the buttons and the column; the panes and the panels are not
// asked.
void HudParts::addRequiredResources(std::set<std::string>& names) const
{
    m_pieces.labels.addRequiredResources(names);
    m_pieces.buttons.addRequiredResources(names);
    m_pieces.column.addRequiredResources(names);
}

// The labels take the orders even with nothing bound. The parts built over the window exist only
// during a binding, which is why `bindButtons` takes the orders as a parameter too.
void HudParts::setPossibleOrders(HudOrders* orders)
{
    m_pieces.labels.setPossibleOrders(orders);
    if (m_bound)
        HudButtons::setPossibleOrders(*m_bound, orders);
}

void HudParts::setWorld(const staticmodel::World* world) { m_pieces.labels.setWorld(world); }

void HudParts::refreshObserverLabel() { m_pieces.labels.observerLabel().refresh(); }

// The controller is looked up on each call and no pointer is kept, so callers have to test the
// result each time.
wincontrollers::MapOverlayController* HudParts::overlay() const
{
    return m_windows.getController<wincontrollers::MapOverlayController>(kMapOverlay);
}

// ================================================================================================
// Binding
// ================================================================================================

void HudParts::bindButtons(wincontrollers::MapOverlayController& overlay, const staticmodel::World* world,
    HudOrders* orders, HexHighlight* highlight)
{
    // The old parts must let go of their controls before they are replaced; assigning a new
    // `BoundHud` alone would destroy them without the clearing that `unbind` does.
    if (m_bound)
        unbind();
    m_bound = std::make_unique<BoundHud>();
    BoundHud& b = *m_bound;
    ax::Node* root = overlay.getRootNode();
    wincontrollers::TooltipCollection* tooltips = overlay.tooltips.get();
    m_pieces.labels.bindControls(root, tooltips);
    m_pieces.buttons.bindTurnButtons(b, root);
    // Has to follow `bindTurnButtons`, which builds the button. If the layout has none, null goes
    // to the labels and the observer label loses the off-map button as well.
    m_pieces.labels.setEndTurnButton(b.endTurnButton.get());
    m_pieces.panes.bind(b, root, world);
    // The notification strip passed here received its text control in `bindControls` above.
    m_pieces.buttons.bindToggle(b, root, m_pieces.labels.notifications());
    // The orders given here also reach the end-turn button, the attack-hex button and the losses
    // meters, because `bindUnitButtons` runs `setPossibleOrders` over what the `BoundHud` holds by
    // then. Binding the turn buttons after this would leave them without orders.
    m_pieces.buttons.bindUnitButtons(b, root, tooltips, world, highlight, orders);
    m_pieces.panels.bindSelectedUnitPanel(b, root);
    m_pieces.column.bindScenarioPanels(b, root);
    // Comes after the end-turn button was handed over, so the label's text is worked out with the
    // new binding's button.
    refreshObserverLabel();
}

void HudParts::bindPanels(wincontrollers::MapOverlayController& overlay, const staticmodel::World* world)
{
    // The second half adds to the `BoundHud` that `bindButtons` made, so without it there is
    // nothing to fill.
    if (!m_bound)
        return;
    BoundHud& b = *m_bound;
    ax::Node* root = overlay.getRootNode();
    m_pieces.panels.bindPanels(b, overlay);
    m_pieces.column.bindLogAndTerrain(root, overlay.tooltips.get(), world);
    m_pieces.buttons.bindPulsingSprites(b, root);
    m_pieces.panels.bindWeaponsAndUnit(b, root);
    // Placed last, once the panels that the column is laid out under have been bound.
    m_pieces.column.placeUnderTop(b);
}

// The labels go first, while the end-turn button they point at still exists. The panels and the
// column are called even with nothing bound and then receive null, so an unbind without a binding
// still runs through.
void HudParts::unbind()
{
    m_pieces.labels.unbind();
    m_pieces.panels.unbind(m_bound.get());
    m_pieces.column.unbind(m_bound.get());
    // These three need an explicit call to release their controls before the reset below destroys
    // them.
    if (BoundHud* b = m_bound.get()) {
        if (b->joinButtons)
            b->joinButtons->clearControls();
        if (b->rallyButton)
            b->rallyButton->clearControls();
        if (b->forceMarchButton)
            b->forceMarchButton->clearControls();
    }
    // From here on `m_bound` is null, and the functions that test it do nothing or answer false or
    // null until the next `bindButtons`.
    m_bound.reset();
}

// ================================================================================================
// The frame and placing
// ================================================================================================

void HudParts::update(const PulseValue& pulse)
{
    // The labels outlive a binding, so their pulse runs in every call; the bound buttons and
    // highlights pulse only while there is a binding.
    m_pieces.labels.updatePulse();
    if (m_bound)
        HudButtons::update(*m_bound, pulse);
}

void HudParts::placeSidePanels(float extent) { m_pieces.column.placeBelow(extent); }

void HudParts::viewResized()
{
    if (m_bound)
        m_pieces.column.placeUnderTop(*m_bound);
}

void HudParts::refreshSidePanels()
{
    if (m_bound)
        SideColumn::refresh(*m_bound);
}

void HudParts::refreshScenarioInfo()
{
    if (m_bound && m_bound->scenarioInfo)
        m_bound->scenarioInfo->refresh();
}

bool HudParts::hasEndTurnButton() const { return m_bound && m_bound->endTurnButton; }

void HudParts::continueEndTurn()
{
    if (m_bound && m_bound->endTurnButton)
        m_bound->endTurnButton->continueEndTurn();
}

void HudParts::enableEndTurn()
{
    if (m_bound && m_bound->endTurnButton)
        m_bound->endTurnButton->setEnabled(true);
}

// Either kind of pane is enough. `paneOrder` and `showInPane` prefer the analysis when both are
// bound.
bool HudParts::hasPane() const { return m_bound && (m_bound->combatAnalysis || m_bound->combatPanel); }

std::shared_ptr<orders::Order> HudParts::paneOrder() const
{
    // A bound analysis settles the answer: if it holds no order the result is null, and the text
    // panel is not asked.
    if (m_bound && m_bound->combatAnalysis)
        return m_bound->combatAnalysis->getOrder();
    return m_bound && m_bound->combatPanel ? m_bound->combatPanel->getOrder() : nullptr;
}

bool HudParts::showInPane(const std::shared_ptr<orders::Order>& order)
{
    if (m_bound && m_bound->combatAnalysis)
        return m_bound->combatAnalysis->showOrder(order);
    // Without either pane this is false, so the caller learns that the order was not shown.
    return m_bound && m_bound->combatPanel && m_bound->combatPanel->showOrder(order);
}

void HudParts::hidePane()
{
    if (!m_bound)
        return;
    // Unlike `showInPane`, this does not stop at the first pane: both are hidden when both are
    // bound.
    if (m_bound->combatAnalysis)
        m_bound->combatAnalysis->hide();
    if (m_bound->combatPanel)
        m_bound->combatPanel->hide();
}

void HudParts::fitCamera()
{
    if (m_bound)
        m_pieces.panes.fitCamera(*m_bound);
}

bool HudParts::analysisTakesTap(ax::Vec2 layerPoint)
{
    // The tests run left to right, so the tap reaches the analysis once and only when it is bound.
    // A false result leaves the tap for the caller to use otherwise.
    if (!m_bound || !m_bound->combatAnalysis || !m_bound->combatAnalysis->handleTap(layerPoint))
        return false;
    // A tap the analysis took may have changed its view, so the camera is fitted again; an untaken
    // tap leaves the camera where it is.
    m_pieces.panes.fitCamera(*m_bound);
    return true;
}

// The cast wraps a negative index: -1 reaches the terrain view as 4294967295.
void HudParts::showTerrain(int32_t hex) { m_pieces.column.terrainView().update(static_cast<uint32_t>(hex)); }


// ================================================================================================
// What the selection shows
// ================================================================================================

bool HudParts::hasUnitButtons() const { return m_bound && m_bound->weaponButtons && m_bound->leaderButtons; }

void HudParts::refreshUnitChoices(int32_t entity)
{
    // Both sets of buttons are required. If the window has no tooltips the weapon buttons were not
    // built, and the leader buttons are then not refreshed either.
    if (!hasUnitButtons())
        return;
    m_bound->weaponButtons->refresh(entity);
    m_bound->leaderButtons->refresh(entity);
}

bool HudParts::loadModeArmed() const { return m_bound && m_bound->loadButton && m_bound->loadButton->isLoadModeArmed(); }

// Covers the cargo, load, join, rally and force-march buttons; the weapon and leader buttons go
// through `refreshUnitChoices`.
void HudParts::refreshUnitButtons(int32_t entity)
{
    if (m_bound)
        HudButtons::refreshUnitButtons(*m_bound, entity);
}

// Dereferences the binding directly, so `hasUnitButtons` must be true before the call. The steps
// build on each other: a starting weapon if asked for, then the adjustment to the offered orders,
// then the choices read from the result.
HexOrderChoices HudParts::settleWeapon(const WeaponSettling& settling, const orders::PossibleOrderList& orders)
{
    if (settling.chooseAnew)
        chooseStartingWeapon(*m_bound, m_services.combat, m_services.players, settling.unit, settling.meleeLike,
            settling.rangedLike);
    // Runs whether or not a weapon was just chosen anew, so a weapon kept from before is also held
    // against the current orders.
    preferOfferedWeapon(*m_bound, orders);
    // Read once the weapon settled: the choices name the chosen ranged weapon.
    return hexOrderChoices(*m_bound, m_services.combat.mod, settling.loadModeArmed);
}

void HudParts::showBackPanel(wincontrollers::MapOverlayController* overlay, bool shown)
{
    // Layouts that are not a variant are left alone, as is a variant whose tree has no
    // "panelBack".
    if (overlay == nullptr || !overlay->isVariant())
        return;
    if (ax::Node* back = menuui::findChildByName(overlay->getRootNode(), "panelBack"))
        back->setVisible(shown);
}

// Works without a binding too: the labels and the column still follow the entity, and the panels
// receive a null `BoundHud`. The weapon, leader and action buttons are not touched here;
// `refreshUnitChoices` and `refreshUnitButtons` do that.
void HudParts::showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
    bool meleeLike)
{
    wincontrollers::MapOverlayController* shown = overlay();
    BoundHud* b = m_bound.get();
    refreshObserverLabel();
    m_pieces.labels.showSelection(entity);
    m_pieces.panels.showSelection(b, entity, rangedWeapon, phasing, meleeLike);
    m_pieces.column.showSelection(entity);
    showBackPanel(shown, true);
    if (b != nullptr && b->attackHexButton)
        b->attackHexButton->refresh(entity);
}

// In contrast to `showSelection`, this also resets the unit's buttons, weapons and leaders
// included, so a caller need not clear them separately.
void HudParts::showNoSelection(int32_t leftOut)
{
    wincontrollers::MapOverlayController* shown = overlay();
    BoundHud* b = m_bound.get();
    m_pieces.labels.showNoSelection(leftOut);
    if (b != nullptr)
        HudButtons::clearUnitButtons(*b);
    m_pieces.panels.showNoSelection(b);
    m_pieces.column.showNoSelection();
    showBackPanel(shown, false);
    if (b != nullptr && b->attackHexButton)
        b->attackHexButton->refresh(-1);
}

// ================================================================================================
// What the commands ask
// ================================================================================================

int32_t HudParts::nextOffMapUnit(int32_t current) const { return m_pieces.labels.offMapButton().nextAvailableUnit(current); }

// True means the part behind the button was bound and got the press; false means the layout has no
// such part at the moment.
bool HudParts::pressUnitButton(UnitButton button)
{
    switch (button) {
    case UnitButton::LeaderMerge:
        return actOnPart(m_bound.get(), &BoundHud::leaderButtons, [](LeaderButtons& leaders) { leaders.toggleMerge(); });
    case UnitButton::NextLeader:
        return actOnPart(m_bound.get(), &BoundHud::leaderButtons, [](LeaderButtons& leaders) { leaders.selectNextInHex(); });
    case UnitButton::LoadMode:
        return actOnPart(m_bound.get(), &BoundHud::loadButton, [](LoadIntoTransportButton& load) { load.toggleLoadMode(); });
    }
    // Reached only by a value that none of the cases names, since each case returns.
    return false;
}

void HudParts::joinUnit(int32_t index)
{
    // The result is dropped, so without join buttons the call does nothing. In the unjoin mode
    // `index` is not used.
    actOnPart(m_bound.get(), &BoundHud::joinButtons, [index](JoinButtons& join) {
        if (join.mode() == JoinButtons::Mode::Unjoin)
            join.unjoin();
        else
            join.join(index);
    });
}

void HudParts::setRallyPressed(bool pressed)
{
    actOnPart(m_bound.get(), &BoundHud::rallyButton, [pressed](RallyButton& rally) { rally.setPressed(pressed); });
}

void HudParts::selectUnitTab(uint32_t tab)
{
    actOnPart(m_bound.get(), &BoundHud::selectedUnitPanel, [tab](SelectedUnitPanel& panel) { panel.selectTab(tab); });
}

WeaponButtons* HudParts::weaponButtons() const { return m_bound ? m_bound->weaponButtons.get() : nullptr; }

bool HudParts::showFullWeapons(bool shown)
{
    // Both views must exist before either is switched; with only one of them, hiding it would
    // leave no weapons view on screen.
    if (!m_bound || !m_bound->miniWeapons || !m_bound->fullWeapons)
        return false;
    UnitPanels::showFullWeapons(*m_bound, shown);
    return true;
}

void HudParts::deploymentEnded()
{
    if (!m_bound)
        return;
    if (m_bound->scenarioInfo) {
        placeSidePanels(m_bound->scenarioInfo->getBottomEdge());
        m_bound->scenarioInfo->refresh();
    }
    // Does not depend on the scenario panel above: the end-turn button is enabled even when the
    // layout has no such panel.
    if (m_bound->endTurnButton)
        m_bound->endTurnButton->setEnabled(true);
}

// ---- The parts ----

NotificationView& HudParts::notifications() { return m_pieces.labels.notifications(); }
const NotificationView& HudParts::notifications() const { return m_pieces.labels.notifications(); }

} // namespace gameui
