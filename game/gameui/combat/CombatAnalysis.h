// Before a ranged attack, charge or melee is carried out the player sees what it would do and
// confirms or cancels it. `CombatAnalysis` shows an odds view beside the attacker and one beside
// the target, each with an arrow at its unit, and swaps the end-turn and main-menu buttons for
// confirm and cancel while they show. `CombatAnalysisPanel` is the text variant of layouts
// without odds views. `CombatAnalysisToggle` turns the analysis on and off from a HUD button.
// Two settings drive them: "combat-analysis-enabled" and "combat-analysis-show-text".
#pragma once

#include "gameui/combat/CloseCombatModifierView.h"
#include "gameui/common/CombatServices.h"
#include "gameui/combat/ModifierView.h"

#include "base/Rect.h"
#include "base/Vec2.h"
#include "gameui/common/Forward.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class CameraHandler;
class NotificationView;
class SpaceCloseAnalysis;
class SpaceRangedAnalysis;

class CombatAnalysis {
public:
    struct Controls {
        ax::Sprite* leftArrow;      // "spriteCombatAnalysisLeftArrow": right of a unit, pointing left
        ax::Sprite* rightArrow;     // "spriteCombatAnalysisRightArrow"
        ax::ui::Button* offMapButton; // "selectOffMapButton", may be null
        ax::ui::Button* confirmButton;
        ax::ui::Button* cancelButton;
        ax::ui::Button* mainMenuButton;
        // Drawn over the views when they meet (the tooltip): the views need not keep clear of them.
        std::vector<const ax::Node*> drawnOver;
    };

    // Takes the views (the close ones both null when the layout has no close panels), hides the
    // arrows and buttons of a shown analysis and follows "combat-analysis-show-text".
    // `showEndTurn` puts the end-turn button back on screen (true) or out of the way of the views.
    CombatAnalysis(std::unique_ptr<ShootingModifierView> attackerShooting,
        std::unique_ptr<ShootingModifierView> defenderShooting, std::unique_ptr<CloseCombatModifierView> attackerClose,
        std::unique_ptr<CloseCombatModifierView> defenderClose, core::Config& config, const CombatServices& services,
        const CameraHandler& camera, const Controls& controls, float bottomMargin,
        std::function<void(bool onScreen)> showEndTurn, const staticmodel::World& world);
    ~CombatAnalysis();
    CombatAnalysis(const CombatAnalysis&) = delete;
    CombatAnalysis& operator=(const CombatAnalysis&) = delete;

    // Analyses and shows `order`; true when it is now shown. False when the analysis is off, for
    // another kind of order, a ranged attack of the Ancient or Renaissance era, the order shown
    // already, an attack the rules cannot evaluate, or a close attack without close views.
    bool showOrder(const std::shared_ptr<orders::Order>& order);
    // Places the shown views beside their units again (after the camera moved).
    void positionViews();
    void hide();
    std::shared_ptr<orders::Order> getOrder() const { return m_order; }
    // A tap (map-layer point) on a shown view flips "combat-analysis-show-text"; true when taken.
    // A tap on the attacker's or the target's hex is never taken: it is meant for the unit.
    bool handleTap(ax::Vec2 point);
    // Outer horizontal edges of the placed views in map units; 0 while hidden.
    float leftExtent() const { return m_leftExtent; }
    float rightExtent() const { return m_rightExtent; }
    bool attackerLeft() const { return m_attackerLeft; }
    bool defenderLeft() const { return m_defenderLeft; }

private:
    void setShown(bool shown);
    void applyShowText();
    void decideSides(uint32_t attacker, uint32_t target);
    // `placedLater` is the other view when it is placed after this one: its place is not yet known;
    // `placedBefore` the other view when it was placed before: this one keeps clear of it and of the
    // texts that stand beside it.
    void placeView(const ModifierView& view, uint32_t entity, bool onLeft, const ax::Node* placedLater,
        const ax::Node* placedBefore = nullptr);
    ax::Vec2 positionOf(uint32_t entity) const;
    // Where `entity` is drawn on the screen, and how large a hex is drawn there.
    ax::Vec2 screenOf(uint32_t entity) const;
    ax::Vec2 hexScreenSize() const;
    // The boxes of the hexes drawn under the shown order's attacker and target, with the piles of
    // stacks drawn beside them when `withPiles`.
    std::vector<ax::Rect> unitBoxes(bool withPiles = false) const;
    // The boxes of the hexes under the other units on the map that the attacker's side sees, with
    // their piles.
    std::vector<ax::Rect> seenUnitBoxes() const;
    ax::Rect hexBox(uint32_t entity, bool withPile = false) const;
    bool onMap(ax::Vec2 p) const;
    bool tapped(const ModifierView* shooting, const ModifierView* close, ax::Vec2 screen) const;
    bool hasCloseViews() const { return m_attackerClose != nullptr && m_defenderClose != nullptr; }

    std::unique_ptr<ShootingModifierView> m_attackerShooting;
    std::unique_ptr<ShootingModifierView> m_defenderShooting;
    std::unique_ptr<CloseCombatModifierView> m_attackerClose;
    std::unique_ptr<CloseCombatModifierView> m_defenderClose;
    core::Config& m_config;
    CombatServices m_services;
    const CameraHandler& m_camera;
    Controls m_controls;
    const staticmodel::World& m_world;
    std::function<void(bool onScreen)> m_showEndTurn;
    float m_bottomMargin;
    std::shared_ptr<orders::Order> m_order;
    bool m_attackerLeft = false;
    bool m_defenderLeft = false;
    float m_leftExtent = 0.0f;
    float m_rightExtent = 0.0f;
};

class CombatAnalysisPanel {
public:
    // `panel` is "combatAnalysisPanel"; its text "combatAnalysisText" and image "imgCombatAnalysis"
    // are found under it. The panel starts hidden. `nameBackground` (may be null), the background
    // of the selected unit's name line, hides while the panel takes its place.
    CombatAnalysisPanel(ax::ui::Layout* panel, core::Config& config, const staticmodel::World& world,
        const CombatServices& services, ax::Node* nameBackground, const SpaceRangedAnalysis& rangedAnalysis,
        const SpaceCloseAnalysis& closeAnalysis);

    // Shows the outcome text of `order`; true when it is another order than the one shown.
    bool showOrder(const std::shared_ptr<orders::Order>& order);
    void hide();
    std::shared_ptr<orders::Order> getOrder() const { return m_order; }

private:
    ax::ui::Layout* m_panel;
    core::Config& m_config;
    const staticmodel::World& m_world;
    CombatServices m_services;
    ax::Node* m_nameBackground;
    const SpaceRangedAnalysis& m_rangedAnalysis;
    const SpaceCloseAnalysis& m_closeAnalysis;
    ax::ui::Text* m_text;
    std::shared_ptr<orders::Order> m_order;
    ax::ui::ImageView* m_image;
};

class CombatAnalysisToggle {
public:
    CombatAnalysisToggle(core::Config& config, ax::ui::Button& button, NotificationView& notifications);
    ~CombatAnalysisToggle();
    CombatAnalysisToggle(const CombatAnalysisToggle&) = delete;
    CombatAnalysisToggle& operator=(const CombatAnalysisToggle&) = delete;

    static void addRequiredResources(std::set<std::string>& sheets);

private:
    void updateImage();
    void onSettingChanged();

    core::Config& m_config;
    ax::ui::Button& m_button;
    NotificationView& m_notifications;
};

} // namespace gameui
