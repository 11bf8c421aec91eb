// The HUD's parts and their binding to "map-overlay". A binding finds the window's controls by
// name (menuui/UILookup) and builds the parts over them into one `BoundHud`; unbinding lets each
// part drop its controls and destroys them together, in the order their references need.
#include "gameui/HudParts.h"

#include "art/Frames.h"
#include "combat/EraFactory.h"
#include "core/Config.h"
#include "gameui/ActionPointsView.h"
#include "gameui/CargoButtons.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButtons.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/HudSupport.h"
#include "gameui/CombatServices.h"
#include "gameui/JoinButtons.h"
#include "gameui/LossesMeters.h"
#include "gameui/MiniWeaponsView.h"
#include "gameui/ModernUnitPanel.h"
#include "gameui/ObserverLabel.h"
#include "gameui/OffMapButtons.h"
#include "gameui/OffScreenArrows.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SideFlags.h"
#include "gameui/SidePointPanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/TerrainView.h"
#include "gameui/WeaponButtons.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/EventManager.h"
#include "session/PlayerManager.h"
#include "systems/ReplaySystem.h"
#include "logic/EntityInfo.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "wincontrollers/MapOverlayController.h"

#include "2d/Sprite.h"
#include "base/Node.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace {

// A highlight that shows a picture of the art set is scaled to the art's size; one without a picture
// keeps the size its layout gives in points.
void scaleArt(ax::Sprite& sprite, float artScale)
{
    if (sprite.getTexture() != nullptr)
        sprite.setScale(sprite.getScaleX() * artScale, sprite.getScaleY() * artScale);
}

// The highlights that pulse with the HUD's pulse when the layout has them.
constexpr const char* kPulsingSprites[] = {"addReinforcementHighlight", "animate-formation", "animate-general",
    "animation-button-airstrike", "animation-formation", "animation-generalmerge", "animation-generalselect",
    "animation-selected-unit-info", "animation-weapon-melee", "animation-weapon-ranged", "animation-weapon-shoot",
    "forceMarchHighlight", "generalmerge-highlight", "meleeButtonHighlight", "rallyButtonHighlight",
    "select-transport-highlight", "terrainPanelHighlight", "toggle-pre-combat-info-highlight",
    "unitJoinButtonHighlight"};

// Equal to -1 cast to uint32_t, so an int32_t selection of -1 turns into this value by a plain
// cast; showUnitPanels and showSelection rely on that.
constexpr uint32_t kNoEntity = 0xFFFFFFFFu; // "none" to the panels

constexpr const char* kMapOverlay = "map-overlay";

} // namespace

// Both are defined here, where the includes above make the parts' types complete: a unique_ptr
// needs the full type to delete what it holds.
BoundHud::BoundHud() = default;
BoundHud::~BoundHud() = default;

// Builds the parts that last as long as the HudParts itself. They start without controls, get them
// from bindButtons and bindPanels, and give them up in unbind, so they can be refreshed while no
// window is bound. Parts made over one window's controls go into m_bound instead.
HudParts::HudParts(const HudServices& services, PulseValue& pulse, const Ports& ports)
    : m_s(services), m_pulse(pulse), m_ports(ports), m_hudWindows(services.windows)
{
    const CombatServices& c = m_s.combat;
    m_observerLabel = std::make_unique<ObserverLabel>(m_hudWindows, m_s.entities, m_s.mod, c.entityInfo, m_s.replay,
        m_s.players);
    m_formationButton = std::make_unique<FormationButton>(m_s.entities, m_s.commands, c.entityInfo, m_s.mod);
    m_offMapButton = std::make_unique<SelectOffMapButton>(m_s.entities, c.entityInfo, c.combat, m_s.events, m_s.mod,
        m_pulse);
    m_sideFlags = std::make_unique<SideFlags>(m_s.entities, m_s.hudFrames, m_s.mod);
    m_selectedUnitInfo = std::make_unique<SelectedUnitInfo>(m_s.commands, m_ports.unitInfo);
    m_terrainView = std::make_unique<TerrainView>(m_s.mod.getBlockCapitalUnitStats(), m_s.config,
        m_s.mod.showNormalTerrainValues(), m_s.mod, m_s.blueprintHelp, m_s.mapFrames);
    m_unitQueries = std::make_unique<LogicUnitQueries>(c.entityInfo, c.combat);
    // The era is read once here; the factory then makes the shooting modifier views for both sides
    // each time bindCombatAnalysis builds the full analysis.
    m_eraFactory = combat::createEraFactory(m_s.mod.getEra(), m_viewMaker);
}

HudParts::~HudParts()
{
    // The event log outlives the HUD; the buttons register commands of their own, which go with them.
    m_s.eventLog.unbindControls();
    // Reset by hand, before the members are destroyed: bound parts hold references to members such
    // as the observer label, the notifications and the end-turn port, which still exist while this
    // body runs.
    m_bound.reset();
}

void HudParts::addRequiredResources(std::set<std::string>& names) const
{
    m_sideFlags->addRequiredResources(names);
    LossesMeterStraight::addRequiredResources(names);
    EventLogView::addRequiredResources(names);
}

// Passes new orders, or null for none, to the lasting parts and to the bound buttons. The
// selected-unit info takes no orders and is only switched on or off by whether there are some.
void HudParts::setPossibleOrders(HudOrders* orders)
{
    // Kept because giveOrdersToButtons reads the member, both from here and from buildButtons once
    // a binding has made new buttons.
    m_orders = orders;
    m_observerLabel->setPossibleOrders(orders);
    m_formationButton->setPossibleOrders(orders);
    m_offMapButton->setPossibleOrders(orders);
    m_sideFlags->setPossibleOrders(orders);
    m_selectedUnitInfo->setEnabled(orders != nullptr);
    giveOrdersToButtons();
}

void HudParts::setWorld(const staticmodel::World* world)
{
    // Only the off-map button is told here; the parts made during a binding get the world passed
    // to bindButtons or bindPanels.
    m_offMapButton->setWorld(world);
}

// Hands m_orders to each bound button that acts on orders. Any part may be null because its
// controls or the tooltips were not there, so each is tested on its own.
void HudParts::giveOrdersToButtons()
{
    BoundHud* b = m_bound.get();
    // Orders may arrive before a window is bound; m_orders keeps them until then.
    if (b == nullptr)
        return;
    if (b->weaponButtons)
        b->weaponButtons->setPossibleOrders(m_orders);
    if (b->leaderButtons)
        b->leaderButtons->setPossibleOrders(m_orders);
    if (b->cargoButtons)
        b->cargoButtons->setPossibleOrders(m_orders);
    if (b->loadButton)
        b->loadButton->setPossibleOrders(m_orders);
    if (b->joinButtons)
        b->joinButtons->setPossibleOrders(m_orders);
    if (b->endTurnButton)
        b->endTurnButton->setPossibleOrders(m_orders);
    if (b->attackHexButton)
        b->attackHexButton->setPossibleOrders(m_orders);
    // Without a player the meters keep the one they measure for.
    if (b->lossesMeters)
        b->lossesMeters->setPlayer(m_orders);
}

void HudParts::refreshObserverLabel() { m_observerLabel->refresh(); }

wincontrollers::MapOverlayController* HudParts::overlay() const
{
    // Looked up by name at each call and not cached, so the answer follows whatever controller the
    // window manager holds at that moment.
    return m_s.windows.getController<wincontrollers::MapOverlayController>(kMapOverlay);
}

// ================================================================================================
// Binding
// ================================================================================================

void HudParts::bindButtons(wincontrollers::MapOverlayController& overlay, const staticmodel::World* world,
    HudOrders* orders, HexHighlight* highlight)
{
    // Binding again first takes the old binding apart, so the lasting parts let go of the previous
    // controls before they get new ones.
    if (m_bound)
        unbind();
    // Set before buildButtons runs, since that hands out m_orders and not the parameter.
    m_orders = orders;
    m_bound = std::make_unique<BoundHud>();
    BoundHud& b = *m_bound;
    ax::Node* root = overlay.getRootNode();
    wincontrollers::TooltipCollection* tooltips = overlay.tooltips.get();
    const float artScale = m_s.hudFrames.getScale();
    m_notifications.bindText(menuui::findChildText(root, "textNotify"));

    // This button, the off-map button, the flags and the unit info outlive the binding: they are
    // given controls here and are not rebuilt.
    m_formationButton->setButton(menuui::findChildButton(root, "formationButton"));
    auto* offMapHighlight = menuui::findChildSprite(root, "selectOffMapButtonHighlight");
    if (offMapHighlight != nullptr)
        offMapHighlight->setScale(offMapHighlight->getScaleX() * artScale, offMapHighlight->getScaleY() * artScale);
    m_offMapButton->bindControls(menuui::findChildButton(root, "selectOffMapButton"), offMapHighlight, tooltips);
    m_sideFlags->bindControls(root);
    m_selectedUnitInfo->setButton(menuui::findChildButton(root, "selectedUnitInfoButton"));
    ax::ui::Layout* meters = menuui::findChildLayout(root, "lossesMeters");
    // A layout may name its meters either way; the first name wins when both are present, and with
    // neither there are no meters.
    if (meters == nullptr)
        meters = menuui::findChildLayout(root, "lossesMetersCurved");
    if (meters != nullptr) {
        b.lossesMeters = std::make_unique<LossesMeterCollection>(*meters, m_s.entities, m_s.events, m_s.hudFrames,
            m_s.mod, m_s.combat.entityInfo);
    }

    // The lookups ending in OrWarn are for controls the HUD expects; the plain ones are for
    // controls a layout may leave out. Either way the result is tested for null before a part is
    // built on it.
    auto* endTurn = menuui::findChildButtonOrWarn(root, "endTurnButton", "InGameUI");
    auto* endTurnHighlight = menuui::findChildSpriteOrWarn(root, "endTurnButtonHighlight", "InGameUI");
    auto* objectives = menuui::findChildButtonOrWarn(root, "objectivesButton", "InGameUI");
    auto* objectivesHighlight = menuui::findChildSpriteOrWarn(root, "objectivesHighlight", "InGameUI");
    auto* attackHex = menuui::findChildButton(root, "attackHexButton");
    // The button and its highlight are needed together, as the part takes both by reference.
    // Without this part bindCombatAnalysis also falls back to the text panel.
    if (endTurn != nullptr && endTurnHighlight != nullptr) {
        scaleArt(*endTurnHighlight, artScale);
        b.endTurnButton = std::make_unique<EndTurnButton>(*endTurn, *endTurnHighlight, m_pulse, m_s.commands,
            m_s.config, m_hudWindows, m_s.entities, m_ports.hud);
        // The label keeps a pointer to a button owned by m_bound, so unbind must set it back to
        // null before m_bound is destroyed.
        m_observerLabel->setEndTurnButton(b.endTurnButton.get());
        m_observerLabel->setOffMapButton(m_offMapButton.get());
    }
    if (attackHex != nullptr) {
        b.attackHexButton = std::make_unique<AttackHexButton>(*attackHex, m_s.commands, m_ports.hud);
    }
    if (objectives != nullptr && objectivesHighlight != nullptr) {
        scaleArt(*objectivesHighlight, artScale);
        b.objectivesButton = std::make_unique<ObjectivesButton>(*objectives, *objectivesHighlight, m_pulse,
            m_s.commands, m_hudWindows);
    }
    // Must come after the end-turn button is built, because the full combat analysis is made only
    // when b.endTurnButton exists.
    bindCombatAnalysis(root, world);
    // In the Modern era no toggle is built, and its button is not even looked up, so a layout
    // without it gives no warning there.
    if (m_s.mod.getEra() != staticmodel::Era::Modern) {
        if (auto* toggle = menuui::findChildButtonOrWarn(root, "combatAnalysisToggleButton", "InGameUI"))
            b.combatToggle = std::make_unique<CombatAnalysisToggle>(m_s.config, *toggle, m_notifications);
    }
    buildButtons(root, tooltips, world, highlight);
    // Done last, when the label already has its end-turn and off-map buttons and the orders have
    // been handed out.
    refreshObserverLabel();
}

void HudParts::bindPanels(wincontrollers::MapOverlayController& overlay, const staticmodel::World* world)
{
    // The panels are added to the BoundHud that bindButtons made, so bindButtons has to run first;
    // without it nothing is bound.
    if (!m_bound)
        return;
    BoundHud& b = *m_bound;
    ax::Node* root = overlay.getRootNode();
    wincontrollers::TooltipCollection* tooltips = overlay.tooltips.get();
    // The space statistics take the tooltips by reference, so they need both the Space era and a
    // tooltip collection.
    if (m_s.mod.getEra() == staticmodel::Era::Space && tooltips != nullptr) {
        b.spaceStats = std::make_unique<SpaceStatViews>(m_s.mod, *root, m_s.entities, m_s.hudFrames,
            m_s.combat.combat, m_s.combat.entityInfo, m_s.commands, m_ports.weapons, *tooltips, overlay.isVariant(),
            overlay.isMobile(), m_s.helpImages);
    }
    // Asked for at binding time through a call, and may be null. The terrain view then stays
    // unbound and no unit panel is built, while the other panels are bound as usual.
    const staticview::WorldRepresentation* representation = m_s.worldRepresentation();
    if (tooltips != nullptr && world != nullptr && representation != nullptr)
        m_terrainView->bind(*world, *representation, root, m_s.entities, m_s.combat.positions);
    m_s.eventLog.bindControls(root, world);

    m_s.facing.bindControls(root);
    m_s.actionPoints.bindControls(root);
    const float artScale = m_s.hudFrames.getScale();
    // Names missing from the layout are skipped. Those found are scaled to the art and remembered
    // as plain pointers, which update() uses each frame, so the list must not outlive the window's
    // controls; it goes with m_bound in unbind.
    for (const char* name : kPulsingSprites) {
        if (auto* sprite = menuui::findChildSprite(root, name)) {
            sprite->setScale(sprite->getScaleX() * artScale, sprite->getScaleY() * artScale);
            b.pulsingSprites.push_back(sprite);
        }
    }
    const std::string& art = m_s.mod.getRdns();
    // The mini view has to exist first, because the full view is built with a reference to it.
    b.miniWeapons = std::make_unique<MiniWeaponsView>(root, m_s.combat.combat, art, m_s.limitedInformation);
    b.fullWeapons = std::make_unique<FullWeaponsView>(root, m_s.combat.combat, m_s.entities, *b.miniWeapons, art,
        m_s.limitedInformation);
    if (representation != nullptr)
        b.unitPanel = std::make_unique<ModernUnitPanel>(root, m_s.hudFrames, m_s.entities, m_s.mod,
            m_s.combat.positions, *representation, m_s.helpImages);
    // The log and the terrain view go under whichever panel is above them: the deployment panel
    // while visible, otherwise the scenario information. With neither, the extent is 0 and
    // placeSidePanels leaves the log where the layout has it.
    placeSidePanels(m_s.deployment.isPanelVisible() ? m_s.deployment.panelBottom()
                    : b.scenarioInfo                ? b.scenarioInfo->getBottomEdge()
                                                    : 0.0f);
}

// Chooses between the full analysis with attacker and defender panels, the simpler text panel, and
// none. Expects m_bound to exist and the end-turn button to have been built if it can be.
void HudParts::bindCombatAnalysis(ax::Node* root, const staticmodel::World* world)
{
    BoundHud& b = *m_bound;
    auto* attacker = menuui::findChildLayout(root, "panelAttacker");
    auto* attackerClose = menuui::findChildLayout(root, "panelAttackerClose");
    auto* defender = menuui::findChildLayout(root, "panelDefender");
    auto* defenderClose = menuui::findChildLayout(root, "panelDefenderClose");
    auto* leftArrow = menuui::findChildSprite(root, "spriteCombatAnalysisLeftArrow");
    auto* rightArrow = menuui::findChildSprite(root, "spriteCombatAnalysisRightArrow");
    auto* confirm = menuui::findChildButtonOrWarn(root, "combatConfirmButton", "InGameUI");
    auto* cancelButton = menuui::findChildButtonOrWarn(root, "combatCancelButton", "InGameUI");
    auto* mainMenu = menuui::findChildButtonOrWarn(root, "mainMenuButton", "InGameUI");
    auto* endTurn = menuui::findChildButton(root, "endTurnButton");
    auto* textPanel = menuui::findChildLayout(root, "combatAnalysisPanel");
    // Both kinds of analysis take the world by reference, so without one neither is built.
    if (world == nullptr)
        return;
    // One missing control is enough to rule out the full analysis. The close-combat panels, the
    // off-map button and the tooltips are not in this test, as the analysis is built without them
    // too.
    if (attacker == nullptr || defender == nullptr || leftArrow == nullptr || rightArrow == nullptr ||
        !b.endTurnButton || confirm == nullptr || cancelButton == nullptr || mainMenu == nullptr) {
        // The text panel is the fallback only; a layout that has everything for the full analysis
        // gets no CombatAnalysisPanel, even if it has the text panel as well.
        if (textPanel != nullptr)
            b.combatPanel = std::make_unique<CombatAnalysisPanel>(textPanel, m_s.config, *world, m_s.combat,
                *m_observerLabel, m_s.rangedAnalysis, m_s.closeAnalysis);
        return;
    }
    for (ax::ui::Layout* panel : {attacker, defender}) {
        // Keeps where the stretched middle of the background begins but makes it 2 by 2: insets at
        // (10, 12) sized 30 by 40 become (10, 12) sized 2 by 2.
        const ax::Rect insets = panel->getBackGroundImageCapInsets();
        panel->setBackGroundImageCapInsets(ax::Rect(insets.origin.x, insets.origin.y, 2.0f, 2.0f));
    }
    const CombatServices& c = m_s.combat;
    // The two setups differ in the panel and in the flag, true for the attacker and false for the
    // defender; the close-combat views below follow the same rule.
    combat::ShootingModifierViewSetup attackerSetup{attacker, m_s.hudFrames, true, c.entityInfo, c.entities, m_s.mod};
    combat::ShootingModifierViewSetup defenderSetup{defender, m_s.hudFrames, false, c.entityInfo, c.entities, m_s.mod};
    std::unique_ptr<CloseCombatModifierView> closeAttacker;
    std::unique_ptr<CloseCombatModifierView> closeDefender;
    // The close-combat views come as a pair: if either panel is missing, both pointers stay null
    // and are passed on that way.
    if (attackerClose != nullptr && defenderClose != nullptr) {
        // Both arms are cast to the shared base so that the conditional yields a reference to the
        // mod's own list; the two list types do not otherwise match.
        const staticmodel::TroopList& troops = staticmodel::usesAncientTroops(m_s.mod.getEra())
            ? static_cast<const staticmodel::TroopList&>(m_s.mod.getAncientTroops())
            : static_cast<const staticmodel::TroopList&>(m_s.mod.getNapoleonicTroops());
        closeAttacker = std::make_unique<CloseCombatModifierView>(attackerClose, m_s.hudFrames, true, troops, m_s.mod);
        closeDefender = std::make_unique<CloseCombatModifierView>(defenderClose, m_s.hudFrames, false, troops, m_s.mod);
    }
    // The off-map button may be null here, while the other controls were tested above. The empty
    // braces are the drawnOver list, filled next with those tooltip nodes the layout has.
    CombatAnalysis::Controls controls{leftArrow, rightArrow, menuui::findChildButton(root, "selectOffMapButton"),
        confirm, cancelButton, mainMenu, {}};
    for (const char* tooltip : {"toolTipBackground", "toolTipText"})
        if (const ax::Node* node = menuui::findChildByName(root, tooltip))
            controls.drawnOver.push_back(node);
    const float endTurnHeight = endTurn != nullptr ? endTurn->getContentSize().height : 0.0f;
    // Ownership of the four modifier views moves into the analysis. It reaches the end-turn button
    // through m_endTurnPort, which looks up the bound button at each call.
    b.combatAnalysis = std::make_unique<CombatAnalysis>(createShootingModifierView(*m_eraFactory, attackerSetup),
        createShootingModifierView(*m_eraFactory, defenderSetup), std::move(closeAttacker), std::move(closeDefender),
        m_s.config, c, m_s.camera, controls, endTurnHeight, m_endTurnPort, *world);
}

// Builds the unit's buttons and the side and scenario panels into m_bound, gives them the orders,
// then puts those that need it into their no-selection state.
void HudParts::buildButtons(ax::Node* root, wincontrollers::TooltipCollection* tooltips,
    const staticmodel::World* world, HexHighlight* highlight)
{
    BoundHud& b = *m_bound;
    const CombatServices& c = m_s.combat;
    // The weapon and join buttons take the tooltips by reference, so without a collection they
    // stay null; their users test for that.
    if (tooltips != nullptr)
        b.weaponButtons = std::make_unique<WeaponButtons>(m_s.mod, m_s.entities, root, c.combat, c.entityInfo,
            m_s.mapFrames, *tooltips, m_s.commands);
    b.leaderButtons = std::make_unique<LeaderButtons>(m_s.mod, m_s.entities, root, c.positions, c.entityInfo);
    b.cargoButtons = std::make_unique<CargoButtons>(m_s.mod, m_s.entities, root, m_s.hudFrames, m_s.commands,
        c.positions, m_ports.hud, c.entityInfo);
    b.cargoButtons->setWorld(world);
    b.loadButton = std::make_unique<LoadIntoTransportButton>(m_s.entities, m_s.commands, root);
    if (tooltips != nullptr) {
        b.joinButtons = std::make_unique<JoinButtons>(m_s.mod, m_s.entities, root, c.positions, *tooltips);
        // The join buttons start hidden, until a refresh for a selected unit.
        b.joinButtons->hideAll();
    }
    // Comes after all the parts that take orders have been made. It also reaches the end-turn
    // button, attack-hex button and losses meters that bindButtons built earlier.
    giveOrdersToButtons();
    b.rallyButton = std::make_unique<RallyButton>(m_s.mod, m_s.entities, root, c.positions, world, highlight);
    // -1 means no unit: nothing is selected yet when the buttons are bound.
    b.rallyButton->refresh(-1);
    b.forceMarchButton = std::make_unique<ForceMarchButton>(m_s.mod, m_s.entities, root);
    b.forceMarchButton->refresh(-1);
    b.selectedUnitPanel = std::make_unique<SelectedUnitPanel>(root, c.positions, m_ports.hud);
    b.scenarioInfo = std::make_unique<ScenarioInfoPanel>(m_s.mod, m_s.entities, root,
        m_s.config.getString("last-loaded-scenario"), m_s.mod.getCampaignList());
    b.scenarioInfo->refresh();
    b.sidePanels = std::make_unique<SidePointPanels>(m_s.entities, root);
    b.sidePanels->refresh();
}

// Lets go of the window's controls in two steps: first the parts that outlive the binding, and the
// bound ones that need it, drop their pointers; then the bound parts are destroyed. Calling it
// with nothing bound only clears the lasting parts. m_orders is left as it is.
void HudParts::unbind()
{
    // First of all, since the label's pointer leads into m_bound, which is destroyed at the end.
    m_observerLabel->setEndTurnButton(nullptr);
    m_observerLabel->setOffMapButton(nullptr);
    m_formationButton->clearControls();
    m_selectedUnitInfo->clear();
    m_offMapButton->clearControls();
    m_sideFlags->clear();
    m_notifications.bindText(nullptr);
    m_s.facing.clearControls();
    m_terrainView->unbind();
    m_s.eventLog.unbindControls();
    m_s.actionPoints.clearControls();
    m_s.deployment.unbind();
    // The same calls may come when no binding was made, or when a layout lacked some of these
    // parts.
    if (BoundHud* b = m_bound.get()) {
        if (b->joinButtons)
            b->joinButtons->clearControls();
        if (b->rallyButton)
            b->rallyButton->clearControls();
        if (b->forceMarchButton)
            b->forceMarchButton->clearControls();
        if (b->selectedUnitPanel)
            b->selectedUnitPanel->reset();
        if (b->scenarioInfo)
            b->scenarioInfo->reset();
    }
    // Last, so that nothing cleared above still refers to a part destroyed here; the list of
    // pulsing sprites goes with it.
    m_bound.reset();
}

// ================================================================================================
// The frame and placing
// ================================================================================================

void HudParts::update(const PulseValue& pulse)
{
    BoundHud* b = m_bound.get();
    if (b != nullptr && b->endTurnButton)
        b->endTurnButton->updatePulse();
    // Outside the test for a binding, because the off-map button belongs to the HudParts itself
    // and exists without one.
    m_offMapButton->updatePulse();
    if (b != nullptr && b->objectivesButton)
        b->objectivesButton->updatePulse();
    if (b == nullptr)
        return;
    // Hidden highlights are skipped and keep their last opacity until they are shown. The pulse
    // has to stay within 0 to 1 to fit the byte: 0.5 gives 127.5, which rounds to 128, and 1 gives
    // 255.
    for (ax::Sprite* sprite : b->pulsingSprites) {
        if (sprite->isVisible())
            sprite->setOpacity(static_cast<uint8_t>(std::lround(pulse.value() * 255.0f)));
    }
}

void HudParts::placeSidePanels(float extent)
{
    // Without the panel above, the log keeps its place in the layout.
    if (extent > 0.0f)
        m_s.eventLog.placeBelow(extent - kSidePanelGap);
    // Read after the log has been moved, so the terrain view follows its new place. A value of 0
    // or less leaves the terrain view where it is.
    const float logBottom = m_s.eventLog.getPanelY();
    if (logBottom > 0.0f)
        m_terrainView->placeBelow(logBottom - kSidePanelGap);
}

void HudParts::showFullWeapons(bool shown)
{
    BoundHud* b = m_bound.get();
    // Needs both views, as one replaces the other: with only one of them in place, nothing
    // changes.
    if (b == nullptr || !b->miniWeapons || !b->fullWeapons)
        return;
    b->miniWeapons->setVisible(!shown);
    b->fullWeapons->setVisible(shown);
}

void HudParts::EndTurnPort::show(bool onScreen)
{
    // The test is made at each call, so the port stays usable when no HUD is bound or the layout
    // has no end-turn button.
    if (owner.m_bound && owner.m_bound->endTurnButton)
        owner.m_bound->endTurnButton->show(onScreen);
}

// ================================================================================================
// What the selection shows
// ================================================================================================

void HudParts::refreshUnitButtons(int32_t entity)
{
    // Passes the unit, or -1 for none, to the cargo, load, join, rally and march buttons.
    // showSelection does not call this, so for a selected unit it has to be called separately;
    // showNoSelection does call it.
    BoundHud* b = m_bound.get();
    if (b == nullptr)
        return;
    if (b->cargoButtons)
        b->cargoButtons->refresh(entity);
    if (b->loadButton)
        b->loadButton->refresh(entity);
    if (b->joinButtons)
        b->joinButtons->refresh(entity);
    if (b->rallyButton)
        b->rallyButton->refresh(entity);
    if (b->forceMarchButton)
        b->forceMarchButton->refresh(entity);
}

void HudParts::showUnitPanels(int32_t entity)
{
    const uint32_t id = static_cast<uint32_t>(entity); // -1: kNoEntity
    m_selectedUnitInfo->setSelectedEntity(id);
    if (m_bound && m_bound->selectedUnitPanel)
        m_bound->selectedUnitPanel->setSelectedEntity(id);
    m_s.deployment.onEntitySelected(id);
    // The sign is tested on the signed value, as the cast one can't be negative. With no unit, or
    // a unit without a hex, the terrain view is given kNoEntity in place of a hex index.
    const staticmodel::Hex* hex = entity >= 0 ? m_s.combat.positions.getHex(id) : nullptr;
    m_terrainView->update(hex != nullptr ? static_cast<uint32_t>(hex->index()) : kNoEntity);
}

void HudParts::showBackPanel(wincontrollers::MapOverlayController* overlay, bool shown)
{
    // Only a variant overlay has its back panel switched; for others, or with no overlay, this
    // does nothing.
    if (overlay == nullptr || !overlay->isVariant())
        return;
    if (ax::Node* back = menuui::findChildByName(overlay->getRootNode(), "panelBack"))
        back->setVisible(shown);
}

// Refreshes the lasting parts first, which works without a binding, then the bound ones. The space
// statistics come before the unit panels.
void HudParts::showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
    bool meleeLike, wincontrollers::MapOverlayController* overlay)
{
    refreshObserverLabel();
    m_formationButton->refresh(entity);
    m_offMapButton->refresh(entity);
    BoundHud* b = m_bound.get();
    // The weapon buttons are needed too, since they say which weapon group is chosen. A negative
    // group counts as the first: -1 becomes 0. The last argument is true only for a phasing unit
    // with a close weapon chosen and meleeLike false.
    if (b != nullptr && b->spaceStats && b->weaponButtons) {
        b->spaceStats->refresh(static_cast<uint32_t>(entity),
            static_cast<uint32_t>(std::max(0, b->weaponButtons->selectedWeaponGroup())), rangedWeapon,
            phasing && b->spaceStats->isCloseWeaponSelected() && !meleeLike);
    }
    showUnitPanels(entity);
    m_s.facing.refreshTurnButtons();
    showBackPanel(overlay, true);
    if (b == nullptr)
        return;
    if (b->fullWeapons)
        b->fullWeapons->update(static_cast<uint32_t>(entity));
    if (b->unitPanel)
        b->unitPanel->setEntity(static_cast<uint32_t>(entity));
    if (b->attackHexButton)
        b->attackHexButton->refresh(entity);
}

// The counterpart of showSelection: each part is told there is no unit, by -1 or kNoEntity
// depending on the type it takes. Bound parts are tested one by one, as any may be missing.
void HudParts::showNoSelection(int32_t leftOut, wincontrollers::MapOverlayController* overlay)
{
    BoundHud* b = m_bound.get();
    m_formationButton->refresh(-1);
    m_selectedUnitInfo->setSelectedEntity(kNoEntity);
    if (b != nullptr && b->selectedUnitPanel)
        b->selectedUnitPanel->setSelectedEntity(kNoEntity);
    // The exception here: this button gets leftOut and not -1, so it can still work from that unit
    // while nothing is selected.
    m_offMapButton->refresh(leftOut);
    if (b != nullptr && b->weaponButtons)
        b->weaponButtons->refresh(-1);
    if (b != nullptr && b->leaderButtons)
        b->leaderButtons->refresh(-1);
    refreshUnitButtons(-1);
    // Given -1, so that no unit is left to be turned; the turn buttons are refreshed further down,
    // after this.
    m_s.facing.beginFacingDrag(-1);
    if (b != nullptr && b->spaceStats)
        b->spaceStats->refresh(kNoEntity, 0, nullptr, false);
    m_terrainView->update(kNoEntity);
    m_s.facing.refreshTurnButtons();
    showBackPanel(overlay, false);
    if (b == nullptr)
        return;
    // The mini view is hidden outright, while the full view and the unit panel are kept and told
    // that there is no unit.
    if (b->miniWeapons)
        b->miniWeapons->setVisible(false);
    if (b->fullWeapons)
        b->fullWeapons->update(kNoEntity);
    if (b->unitPanel)
        b->unitPanel->setEntity(kNoEntity);
    if (b->attackHexButton)
        b->attackHexButton->refresh(-1);
}

} // namespace gameui
