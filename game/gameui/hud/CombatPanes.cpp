/*
 * Builds the combat part of the HUD from the bound controls and fits the camera to it. The era
 * factory is made once with the object and used for the shooting views at each binding. Binding
 * chooses between the full analysis, with attacker and defender panes, and a plain text panel for
 * layouts that lack some of its controls; either result is stored in the BoundHud passed in. The
 * end-turn button must already be in that record, since the full analysis needs it.
 */
#include "gameui/hud/CombatPanes.h"

#include "combat/EraFactory.h"
#include "gameui/hud/BoundHud.h"
#include "gameui/combat/CloseCombatModifierView.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/common/CombatServices.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/input/CameraHandler.h"
#include "menuui/UILookup.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "ui/Button.h"
#include "ui/Layout.h"

#include "base/Node.h"

namespace gameui {

void CombatPanes::fitCamera(const BoundHud& bound)
{
    // Only the full analysis has extents to give; with the text panel or nothing bound, the
    // camera's limits are left as they are.
    if (bound.combatAnalysis)
        m_services.camera.setExtentX(bound.combatAnalysis->leftExtent(), bound.combatAnalysis->rightExtent());
}

CombatPanes::CombatPanes(const CombatPanesServices& services) : m_services(services)
{
    m_eraFactory = combat::createEraFactory(m_services.combat.mod.getEra(), m_viewMaker);
}

CombatPanes::~CombatPanes() = default;

void CombatPanes::bind(BoundHud& b, ax::Node* root, const staticmodel::World* world)
{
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
    if (world == nullptr)
        return;
    const CombatServices& c = m_services.combat;
    // All or nothing: one missing control rules out the full analysis, and the text panel is used
    // if the layout has one. The close combat panels are not in this test, as the analysis can do
    // without them.
    if (attacker == nullptr || defender == nullptr || leftArrow == nullptr || rightArrow == nullptr ||
        !b.endTurnButton || confirm == nullptr || cancelButton == nullptr || mainMenu == nullptr) {
        if (textPanel != nullptr)
            b.combatPanel = std::make_unique<CombatAnalysisPanel>(textPanel, m_services.config, *world, c,
                menuui::findChildByName(root, "selectedEntityNameBackground"),
                m_services.rangedAnalysis, m_services.closeAnalysis);
        return;
    }
    // Keeps the corner where the stretchable middle of each background begins but cuts that middle
    // to 2 by 2: insets of 12, 10, 40, 30 become 12, 10, 2, 2.
    for (ax::ui::Layout* panel : {attacker, defender}) {
        const ax::Rect insets = panel->getBackGroundImageCapInsets();
        panel->setBackGroundImageCapInsets(ax::Rect(insets.origin.x, insets.origin.y, 2.0f, 2.0f));
    }
    combat::ShootingModifierViewSetup attackerSetup{attacker, m_services.hudFrames, true, c.entityInfo, c.entities, c.mod};
    combat::ShootingModifierViewSetup defenderSetup{defender, m_services.hudFrames, false, c.entityInfo, c.entities, c.mod};
    std::unique_ptr<CloseCombatModifierView> closeAttacker;
    std::unique_ptr<CloseCombatModifierView> closeDefender;
    // The close combat views are made as a pair; with either panel missing both pointers stay null
    // and are passed on so.
    if (attackerClose != nullptr && defenderClose != nullptr) {
        // The casts give both branches the same base type, without which the conditional
        // expression could not bind to one reference.
        const staticmodel::TroopList& troops = staticmodel::usesAncientTroops(c.mod.getEra())
            ? static_cast<const staticmodel::TroopList&>(c.mod.getAncientTroops())
            : static_cast<const staticmodel::TroopList&>(c.mod.getNapoleonicTroops());
        closeAttacker = std::make_unique<CloseCombatModifierView>(attackerClose, m_services.hudFrames, true, troops, c.mod);
        closeDefender = std::make_unique<CloseCombatModifierView>(defenderClose, m_services.hudFrames, false, troops, c.mod);
    }
    CombatAnalysis::Controls controls{leftArrow, rightArrow, menuui::findChildButton(root, "selectOffMapButton"),
        confirm, cancelButton, mainMenu, {}};
    // Tooltip nodes are optional: those the layout lacks are left out of the list, so it holds no
    // null pointers.
    for (const char* tooltip : {"toolTipBackground", "toolTipText"})
        if (const ax::Node* node = menuui::findChildByName(root, tooltip))
            controls.drawnOver.push_back(node);
    // Looked up by name only for its height, which counts as 0 if the layout has no such button;
    // showing and hiding go through the EndTurnButton object.
    const float endTurnHeight = endTurn != nullptr ? endTurn->getContentSize().height : 0.0f;
    // The button goes with the binding, after the analysis.
    EndTurnButton& endTurnButton = *b.endTurnButton;
    // The analysis takes over all four views and gets a callback instead of the end-turn button,
    // so it can show or hide the button without owning it.
    b.combatAnalysis = std::make_unique<CombatAnalysis>(createShootingModifierView(*m_eraFactory, attackerSetup),
        createShootingModifierView(*m_eraFactory, defenderSetup), std::move(closeAttacker), std::move(closeDefender),
        m_services.config, c, m_services.camera, controls, endTurnHeight,
        [&endTurnButton](bool onScreen) { endTurnButton.show(onScreen); }, *world);
}

} // namespace gameui
