/*
 * Builds the button objects of one binding over controls looked up by name below a root node,
 * stores them in the caller's `BoundHud`, and then drives them from there. A control the layout
 * lacks can leave its part null, so the functions that work on a `BoundHud` test each part before
 * using it. The binding functions read the services, the pulse and the signals kept here, while
 * the functions that set orders, refresh, clear and pulse are static and work on the `BoundHud`
 * alone. An entity of -1 stands for no selected unit throughout.
 */
#include "gameui/hud/HudButtons.h"

#include "art/Frames.h"
#include "core/Config.h"
#include "gameui/hud/BoundHud.h"
#include "gameui/hud/CargoButtons.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/common/CombatServices.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/hud/LossesMeters.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/common/PulseValue.h"
#include "gameui/hud/UnitButtonGroup.h"
#include "gameui/panels/WeaponButtons.h"
#include "menuui/UILookup.h"
#include "staticmodel/Mod.h"
#include "ui/Layout.h"

#include "2d/Sprite.h"

#include <cmath>

namespace gameui {

namespace {

// A highlight that shows a picture of the art set is scaled to the art's size; one without a picture
// keeps the size its layout gives in points.
void scaleArt(ax::Sprite& sprite, float artScale)
{
    // The art scale multiplies the scale the sprite already has: 0.5 from the layout with an art
    // scale of 2 gives 1. A second call on the same sprite would multiply again, so each highlight
    // goes through here once per binding.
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

} // namespace

// The pulse and the signals are kept by reference and handed on to the buttons, so both must
// outlive this object and what it builds.
HudButtons::HudButtons(const HudButtonsServices& services, PulseValue& pulse, HudSignals& signals)
    : m_services(services), m_pulse(pulse), m_signals(signals), m_hudWindows(services.windows, services.combat.mod, services.combat.entities)
{
}

// Asks the meter class through a static function, so the names can be collected before any layout
// is bound.
void HudButtons::addRequiredResources(std::set<std::string>& names) const
{
    LossesMeterStraight::addRequiredResources(names);
}

void HudButtons::bindTurnButtons(BoundHud& b, ax::Node* root)
{
    const CombatServices& c = m_services.combat;
    const float artScale = m_services.hudFrames.getScale();
    // The straight meters win over the curved ones: the second name is looked up only when the
    // first is absent. With neither in the layout `lossesMeters` stays null and later calls pass
    // over it.
    ax::ui::Layout* meters = menuui::findChildLayout(root, "lossesMeters");
    if (meters == nullptr)
        meters = menuui::findChildLayout(root, "lossesMetersCurved");
    if (meters != nullptr)
        b.lossesMeters = std::make_unique<LossesMeterCollection>(*meters, c.entities, m_services.events, m_services.hudFrames, c.mod,
            c.entityInfo);

    auto* endTurn = menuui::findChildButtonOrWarn(root, "endTurnButton", "InGameUI");
    auto* endTurnHighlight = menuui::findChildSpriteOrWarn(root, "endTurnButtonHighlight", "InGameUI");
    auto* objectives = menuui::findChildButtonOrWarn(root, "objectivesButton", "InGameUI");
    auto* objectivesHighlight = menuui::findChildSpriteOrWarn(root, "objectivesHighlight", "InGameUI");
    auto* attackHex = menuui::findChildButton(root, "attackHexButton");
    // The button object takes references to both the button and its highlight, so a layout with
    // only one of them gets no end-turn button at all, and `HudParts::hasEndTurnButton` then
    // answers false.
    if (endTurn != nullptr && endTurnHighlight != nullptr) {
        scaleArt(*endTurnHighlight, artScale);
        b.endTurnButton = std::make_unique<EndTurnButton>(*endTurn, *endTurnHighlight, m_pulse, m_services.commands,
            m_services.config, m_hudWindows.requests(), c.entities, m_signals);
    }
    if (attackHex != nullptr)
        b.attackHexButton = std::make_unique<AttackHexButton>(*attackHex, m_services.commands, m_signals);
    // As with the end-turn button, both controls must be there before either is dereferenced.
    if (objectives != nullptr && objectivesHighlight != nullptr) {
        scaleArt(*objectivesHighlight, artScale);
        b.objectivesButton = std::make_unique<ObjectivesButton>(*objectives, *objectivesHighlight, m_pulse,
            m_services.commands, m_hudWindows.requests());
    }
}

void HudButtons::bindToggle(BoundHud& b, ax::Node* root, NotificationView& notifications)
{
    // The era is tested before the lookup, so a Modern layout without the toggle never reaches the
    // lookup that warns.
    if (m_services.combat.mod.getEra() == staticmodel::Era::Modern)
        return;
    if (auto* toggle = menuui::findChildButtonOrWarn(root, "combatAnalysisToggleButton", "InGameUI"))
        b.combatToggle = std::make_unique<CombatAnalysisToggle>(m_services.config, *toggle, notifications);
}

void HudButtons::bindUnitButtons(BoundHud& b, ax::Node* root, wincontrollers::TooltipCollection* tooltips,
    const staticmodel::World* world, HexHighlight* highlight, HudOrders* orders)
{
    const CombatServices& c = m_services.combat;
    // The weapon buttons hold a reference to the tooltips, so without a collection they are not
    // built. `HudParts::hasUnitButtons` is then false even though the leader buttons below exist.
    if (tooltips != nullptr)
        b.weaponButtons = std::make_unique<WeaponButtons>(c.mod, c.entities, root, c.combat, c.entityInfo,
            m_services.mapFrames, *tooltips, m_services.commands);
    b.leaderButtons = std::make_unique<LeaderButtons>(c.mod, c.entities, root, c.positions, c.entityInfo);
    b.cargoButtons = std::make_unique<CargoButtons>(c.mod, c.entities, root, m_services.hudFrames, m_services.commands,
        c.positions, m_signals, c.entityInfo);
    b.cargoButtons->setWorld(world);
    b.loadButton = std::make_unique<LoadIntoTransportButton>(c.entities, m_services.commands, root);
    if (tooltips != nullptr) {
        b.joinButtons = std::make_unique<JoinButtons>(c.mod, c.entities, root, c.positions, *tooltips);
        // The join buttons start hidden; a later `refreshUnitButtons` brings them in line with the
        // selected unit.
        b.joinButtons->hideAll();
    }
    setPossibleOrders(b, orders);
    b.rallyButton = std::make_unique<RallyButton>(c.mod, c.entities, root, c.positions, world, highlight);
    // Starts the button in its state for no unit instead of whatever the layout shows.
    b.rallyButton->refresh(-1);
    b.forceMarchButton = std::make_unique<ForceMarchButton>(c.mod, c.entities, root);
    b.forceMarchButton->refresh(-1);
    b.unitButtonGroup = std::make_unique<UnitButtonGroup>(root);
}

// Names the layout lacks are skipped. The list holds plain pointers to sprites that belong to the
// window's node tree, so it must be dropped with the binding, before the nodes go.
void HudButtons::bindPulsingSprites(BoundHud& b, ax::Node* root)
{
    const float artScale = m_services.hudFrames.getScale();
    for (const char* name : kPulsingSprites) {
        if (auto* sprite = menuui::findChildSprite(root, name)) {
            sprite->setScale(sprite->getScaleX() * artScale, sprite->getScaleY() * artScale);
            b.pulsingSprites.push_back(sprite);
        }
    }
}

// A null `orders` is passed on to the parts as it is, so this also takes the orders away. The
// objectives button, the combat toggle and the unit button group are not given any here.
void HudButtons::setPossibleOrders(BoundHud& b, HudOrders* orders)
{
    if (b.weaponButtons)
        b.weaponButtons->setPossibleOrders(orders);
    if (b.leaderButtons)
        b.leaderButtons->setPossibleOrders(orders);
    if (b.cargoButtons)
        b.cargoButtons->setPossibleOrders(orders);
    if (b.loadButton)
        b.loadButton->setPossibleOrders(orders);
    if (b.joinButtons)
        b.joinButtons->setPossibleOrders(orders);
    if (b.rallyButton)
        b.rallyButton->setPossibleOrders(orders);
    if (b.forceMarchButton)
        b.forceMarchButton->setPossibleOrders(orders);
    if (b.endTurnButton)
        b.endTurnButton->setPossibleOrders(orders);
    if (b.attackHexButton)
        b.attackHexButton->setPossibleOrders(orders);
    // Without a player the meters keep the one they measure for.
    if (b.lossesMeters)
        b.lossesMeters->setPlayer(orders);
}

// The weapon and leader buttons are left out on purpose of this set:
// `HudParts::refreshUnitChoices` refreshes them separately, so a call here leaves the weapon
// choice alone.
void HudButtons::refreshUnitButtons(BoundHud& b, int32_t entity)
{
    if (b.cargoButtons)
        b.cargoButtons->refresh(entity);
    if (b.loadButton)
        b.loadButton->refresh(entity);
    if (b.joinButtons)
        b.joinButtons->refresh(entity);
    if (b.rallyButton)
        b.rallyButton->refresh(entity);
    if (b.forceMarchButton)
        b.forceMarchButton->refresh(entity);
}

// Adds the weapon and leader buttons that `refreshUnitButtons` leaves out, then lets that function
// clear the rest with the same -1.
void HudButtons::clearUnitButtons(BoundHud& b)
{
    if (b.weaponButtons)
        b.weaponButtons->refresh(-1);
    if (b.leaderButtons)
        b.leaderButtons->refresh(-1);
    refreshUnitButtons(b, -1);
}

// The two buttons read the pulse they were built with, while the highlights use the one passed in,
// so callers should pass the same pulse the constructor got.
void HudButtons::update(BoundHud& b, const PulseValue& pulse)
{
    if (b.endTurnButton)
        b.endTurnButton->updatePulse();
    if (b.objectivesButton)
        b.objectivesButton->updatePulse();
    for (ax::Sprite* sprite : b.pulsingSprites) {
        // Only opacity changes here; whether a highlight shows is decided elsewhere. The pulse
        // must stay within 0 to 1: 0.5 gives 127.5, rounded to 128, and 1 gives 255, while a
        // larger value would wrap in the 8-bit cast.
        if (sprite->isVisible())
            sprite->setOpacity(static_cast<uint8_t>(std::lround(pulse.value() * 255.0f)));
    }
}

} // namespace gameui
