/*
 * Previews an attack order, either as a pair of odds views beside the two units or as a line of
 * text in a panel, and keeps the HUD button of that preview up to date. CombatAnalysis::showOrder
 * filters the order, evaluates it into a short-lived combat object, fills the attacker's and the
 * target's view and then stores the order. Placement, the unit boxes, taps and hide work from that
 * stored order and do nothing without one. Whether the views carry text is held in the config: a
 * tap writes the setting and a listener passes it on to the views. The panel evaluates orders in
 * the same way but keeps its own stored order.
 */
#include "gameui/combat/CombatAnalysis.h"

#include "components/SideComponent.h"
#include "staticmodel/Hex.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "art/MapLayout.h"
#include "base/Director.h"
#include "combat/CloseCombat.h"
#include "combat/RangedCombat.h"
#include "components/ComponentType.h"
#include "components/SideComponent.h"
#include "core/Config.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/ClearPlace.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/common/HudSupport.h"
#include "gameui/common/NotificationView.h"
#include "gameui/panels/PanelText.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gameui {

namespace combat_analysis {

// Config keys shared by the classes below. A listener has to be removed under the same key it was
// added with, so both calls use these constants.
constexpr const char* kEnabled = "combat-analysis-enabled";
constexpr const char* kShowText = "combat-analysis-show-text";

// The gate for the casts further down: an order that passes and is not a RangedAttack can only be
// a Charge or a Melee.
bool isAttack(orders::OrderType type)
{
    return type == orders::OrderType::RangedAttack || type == orders::OrderType::Charge ||
        type == orders::OrderType::Melee;
}

// `order` must be a Charge or a Melee. Whatever is not a Charge is cast to MeleeOrder unchecked,
// so callers sort out ranged attacks and other orders first. The result may be null, which callers
// take as "nothing to show".
std::unique_ptr<combat::CloseCombat> closeCombatOf(const orders::Order& order, const combat::CombatContext& context)
{
    if (order.getType() == orders::OrderType::Charge)
        return orders::ChargeOrder::createCloseCombat(static_cast<const orders::ChargeOrder&>(order), context);
    return orders::MeleeOrder::createCloseCombat(static_cast<const orders::MeleeOrder&>(order), context);
}

} // namespace combat_analysis

// ---- CombatAnalysis ----

CombatAnalysis::CombatAnalysis(std::unique_ptr<ShootingModifierView> attackerShooting,
    std::unique_ptr<ShootingModifierView> defenderShooting, std::unique_ptr<CloseCombatModifierView> attackerClose,
    std::unique_ptr<CloseCombatModifierView> defenderClose, core::Config& config, const CombatServices& services,
    const CameraHandler& camera, const Controls& controls, float bottomMargin,
    std::function<void(bool onScreen)> showEndTurn, const staticmodel::World& world)
    : m_attackerShooting(std::move(attackerShooting))
    , m_defenderShooting(std::move(defenderShooting))
    , m_attackerClose(std::move(attackerClose))
    , m_defenderClose(std::move(defenderClose))
    , m_config(config)
    , m_services(services)
    , m_camera(camera)
    , m_controls(controls)
    , m_world(world)
    , m_showEndTurn(std::move(showEndTurn))
    , m_bottomMargin(bottomMargin)
{
    setShown(false);
    // The callback captures `this`, which ties the registration to the object's lifetime; the
    // destructor ends it.
    m_config.addListener(combat_analysis::kShowText, this, [this](std::string_view) { applyShowText(); });
}

CombatAnalysis::~CombatAnalysis()
{
    m_config.removeListener(combat_analysis::kShowText, this);
}

// Switches two groups against each other: arrows, confirm and cancel on one side, main menu and
// end turn on the other. A control the layout lacks is skipped by itself, so the rest still
// switch.
void CombatAnalysis::setShown(bool shown)
{
    for (ax::Node* node : std::initializer_list<ax::Node*>{
             m_controls.leftArrow, m_controls.rightArrow, m_controls.confirmButton, m_controls.cancelButton})
        if (node != nullptr)
            node->setVisible(shown);
    if (m_controls.mainMenuButton != nullptr)
        m_controls.mainMenuButton->setVisible(!shown);
    if (m_showEndTurn)
        m_showEndTurn(!shown);
}

// Runs when the setting changes, also while no analysis is shown. showOrder reads the setting
// again for each order, so the two paths agree.
void CombatAnalysis::applyShowText()
{
    const bool show = m_config.getBool(combat_analysis::kShowText);
    for (ShootingModifierView* view : {m_attackerShooting.get(), m_defenderShooting.get()})
        if (view != nullptr)
            view->setTextVisible(show);
    if (hasCloseViews()) {
        m_attackerClose->setTextVisible(show);
        m_defenderClose->setTextVisible(show);
    }
}

ax::Vec2 CombatAnalysis::positionOf(uint32_t entity) const
{
    const ax::Vec3 p = m_services.positions.getPosition(entity);
    return {p.x, p.y};
}

// A point counts as on the map when some hex lies under it.
bool CombatAnalysis::onMap(ax::Vec2 p) const
{
    return m_world.hexAtPoint(p) != nullptr;
}

// Each flag says that a view stands to the left of its unit, chosen so that the views lie outside
// the pair rather than between the units. With the attacker at x 100 and the target at x 300 the
// attacker's view goes left and the target's right; with the attacker at 400 it is the reverse. At
// equal x the attacker takes the left. For an attacker off the map both views go to the same side:
// left with the button at x 900, right with it at x 50.
void CombatAnalysis::decideSides(uint32_t attacker, uint32_t target)
{
    const ax::Vec2 a = positionOf(attacker);
    const float tx = positionOf(target).x;
    m_attackerLeft = a.x <= tx;
    m_defenderLeft = a.x > tx;
    // An attacker off the map (a battery) fires from the off-map button's side of the screen.
    if (m_controls.offMapButton != nullptr && !onMap(a))
        m_attackerLeft = m_defenderLeft = m_controls.offMapButton->getPositionX() > 200.0f;
}

bool CombatAnalysis::showOrder(const std::shared_ptr<orders::Order>& order)
{
    // Every refusal in this method comes before the first change of state, so a false result
    // leaves an analysis that is already showing, its sides and its stored order as they were.
    if (order == nullptr || !m_config.getBool(combat_analysis::kEnabled) || !combat_analysis::isAttack(order->getType()))
        return false;
    const bool ranged = order->getType() == orders::OrderType::RangedAttack;
    const staticmodel::Era era = m_services.mod.getEra();
    if (ranged && (era == staticmodel::Era::Ancient || era == staticmodel::Era::Renaissance))
        return false;
    // Compared by content rather than by pointer: a new order object that describes the same
    // attack is not evaluated and laid out again.
    if (m_order != nullptr && m_order->equals(*order))
        return false;

    const combat::CombatContext context = m_services.context(m_world);
    const uint32_t target = attackTarget(*order);
    const bool showText = m_config.getBool(combat_analysis::kShowText);
    if (ranged) {
        if (m_attackerShooting == nullptr || m_defenderShooting == nullptr)
            return false;
        // The combat object dies at the end of this branch, so a view has to take what it needs
        // from it during show.
        const std::unique_ptr<combat::RangedCombat> combat =
            static_cast<const orders::RangedAttackOrder&>(*order).createCombat(context);
        if (combat == nullptr) {
            logger_log(LOGGER_WARNING, "CombatAnalysis: Did not create a ranged combat.");
            return false;
        }
        // Decided only once the combat exists. positionViews reads these flags again after camera
        // moves, and a failed order must not turn the sides of the analysis still on screen.
        decideSides(order->getEntity(), target);
        m_attackerShooting->show(*order, *combat, &m_world, m_attackerLeft);
        m_attackerShooting->setTextVisible(showText);
        m_defenderShooting->show(*order, *combat, &m_world, m_defenderLeft);
        m_defenderShooting->setTextVisible(showText);
    } else {
        // A layout without close panels cannot show a charge or melee.
        if (!hasCloseViews())
            return false;
        const std::unique_ptr<combat::CloseCombat> combat = combat_analysis::closeCombatOf(*order, context);
        if (combat == nullptr)
            return false;
        decideSides(order->getEntity(), target);
        m_attackerClose->show(*order, *combat, &m_world, m_attackerLeft);
        m_attackerClose->setTextVisible(showText);
        m_defenderClose->show(*order, *combat, &m_world, m_defenderLeft);
        m_defenderClose->setTextVisible(showText);
    }
    // Stored before placing, since positionViews and the unit boxes it avoids both start from
    // m_order.
    m_order = order;
    // Shown first: the views keep clear of the confirm and cancel buttons.
    setShown(true);
    positionViews();
    return true;
}

// The order of the two calls matters. The attacker's view is placed first and ignores the target's
// view, whose position is still that of the last layout; the target's view then keeps clear of the
// attacker's final place.
void CombatAnalysis::positionViews()
{
    if (m_order == nullptr)
        return;
    const uint32_t attacker = m_order->getEntity();
    const uint32_t target = attackTarget(*m_order);
    if (m_order->getType() == orders::OrderType::RangedAttack) {
        placeView(*m_attackerShooting, attacker, m_attackerLeft, m_defenderShooting->getRoot());
        placeView(*m_defenderShooting, target, m_defenderLeft, nullptr, m_attackerShooting->getRoot());
    } else if (hasCloseViews()) {
        placeView(*m_attackerClose, attacker, m_attackerLeft, m_defenderClose->getRoot());
        placeView(*m_defenderClose, target, m_defenderLeft, nullptr, m_attackerClose->getRoot());
    }
}

// Works in steps: a wished place beside the unit, the arrow, a clamp to the margins, a move to the
// nearest free place, and last the outer edge for leftExtent or rightExtent. The arrow is set
// before the view is moved, so it stays at the unit even when the view ends up elsewhere.
void CombatAnalysis::placeView(const ModifierView& view, uint32_t entity, bool onLeft, const ax::Node* placedLater,
    const ax::Node* placedBefore)
{
    const ax::Vec2 p = positionOf(entity);
    ax::Node* root = view.getRoot();
    const float w = root->getContentSize().width;
    const float h = root->getContentSize().height;
    const ax::Vec2 s = screenOf(entity);
    const float hexW = hexScreenSize().x;
    // Distance from the unit's centre to the near edge of the view: half a hex plus room for the
    // arrow. With a hex 80 wide and an arrow 30 wide it is 70. For a unit at x 500 and a view 200
    // wide, a left view starts at 500 - 270 = 230 and ends at 430, and a right view starts at 570.
    const float off = hexW * 0.5f + (m_controls.leftArrow != nullptr ? m_controls.leftArrow->getContentSize().width : 0.0f);

    float viewX = onLeft ? s.x - nearest(w + off) : s.x + nearest(off);
    const float arrowX = onLeft ? s.x - off : s.x + off;
    // The names tell where an arrow points, so a view on the left of its unit uses the right
    // arrow.
    ax::Sprite* arrow = onLeft ? m_controls.rightArrow : m_controls.leftArrow;
    float viewY = s.y;
    const float arrowY = s.y;
    // An attacker off the map gets its view next to the off-map button; the arrow keeps the place
    // worked out from the unit.
    if (!onMap(p) && view.isAttacker() && m_controls.offMapButton != nullptr) {
        viewX = m_controls.offMapButton->getPositionX() + m_controls.offMapButton->getContentSize().width;
        viewY = m_controls.offMapButton->getPositionY();
    }
    float halfArrow = 0.0f;
    if (arrow != nullptr) {
        arrow->setPosition(arrowX, arrowY);
        halfArrow = std::ceil(arrow->getContentSize().height * 0.5f);
    }
    // Until here viewY was the height of the view's middle; from here on it is its bottom edge.
    viewY -= nearest(h * 0.5f);

    // Between the margins, unless that would leave the arrow beside empty space.
    const float screenH = ax::Director::getInstance()->getVisibleSize().height;
    // Example with a screen 700 high, margin 50, view 200 high and half arrow 10. A unit at y 100
    // wishes for 0 and gets min(90, 50) = 50. A unit at y 30 gets min(20, 50) = 20, below the
    // margin but level with its arrow. A unit at y 690 wishes for 590 and gets max(450, 500) =
    // 500, so the view's top meets the arrow's top at 700.
    const float m = m_bottomMargin;
    if (viewY < m)
        viewY = std::min(arrowY - halfArrow, m);
    else if (viewY + h > screenH - m)
        viewY = std::max(screenH - m - h, arrowY + halfArrow - h);

    // Clear of the HUD's panels and buttons (and of the view placed before), its texts included,
    // and on the screen: the nearest such place to the one beside the unit.
    // Clear of both units too: a view over the target would take the tap that fires.
    std::vector<const ax::Node*> passOver = m_controls.drawnOver;
    // The arrows stand right beside the units, where the views want to be; counted as obstacles
    // they would push the views away from their own units.
    passOver.push_back(m_controls.leftArrow);
    passOver.push_back(m_controls.rightArrow);
    passOver.push_back(placedLater);
    passOver.push_back(placedBefore); // taken below with its texts, which stand beside it
    std::vector<ax::Rect> taken = shownSiblingBoxes(*root, passOver);
    if (placedBefore != nullptr && placedBefore->isVisible()) {
        // The extent is relative to the node's own position, so that position is added to bring it
        // into the same coordinates as the other boxes.
        const ax::Rect drawn = drawnExtent(*placedBefore);
        taken.push_back({drawn.origin + placedBefore->getPosition(), drawn.size});
    }
    // Asked for with the piles, so a stack's lower counters stay visible too; handleTap uses the
    // bare hexes.
    const std::vector<ax::Rect> units = unitBoxes(true);
    taken.insert(taken.end(), units.begin(), units.end());
    const ax::Size screen = ax::Director::getInstance()->getVisibleSize();
    const ax::Rect area(0.0f, 0.0f, screen.width, screen.height);
    const ax::Rect extent = drawnExtent(*root);
    // Clear of the other units a person sees as well where there is room: a view over one of them
    // would take the tap that selects it or fires at it.
    std::vector<ax::Rect> takenWithOwn = taken;
    const std::vector<ax::Rect> own = seenUnitBoxes();
    takenWithOwn.insert(takenWithOwn.end(), own.begin(), own.end());
    // First try with the strict list. An empty result means no place is clear of everything, and
    // the next line then gives up only the other seen units, still using the HUD, the other view
    // and the two fighting units as obstacles.
    const std::optional<ax::Vec2> clearOfOwn = clearPositionNear({viewX, viewY}, extent, area, takenWithOwn);
    const ax::Vec2 clear = clearOfOwn ? *clearOfOwn : nearestClearPosition({viewX, viewY}, extent, area, taken);
    viewX = clear.x;
    viewY = clear.y;
    root->setPosition(viewX, viewY);

    // The outer edge includes the content width beside the root. A left view at x 230 with content
    // width 150 reaches to 80; a right view at 570, 200 wide, reaches to 570 + 200 + 150 = 920.
    // The y of 0 is a filler, as only x is kept.
    if (onLeft)
        m_leftExtent = art::mapPosition(m_services.mod, m_camera.screenToMap({viewX - view.getContentWidth(), 0.0f})).x;
    else
        m_rightExtent =
            art::mapPosition(m_services.mod, m_camera.screenToMap({viewX + w + view.getContentWidth(), 0.0f})).x;
}

// Two conversions: map position to map layer, then layer to screen through the camera. The result
// holds only until the camera moves.
ax::Vec2 CombatAnalysis::screenOf(uint32_t entity) const
{
    return m_camera.mapToScreen(art::layerPosition(m_services.mod, positionOf(entity)));
}

ax::Vec2 CombatAnalysis::hexScreenSize() const
{
    const std::array<int32_t, 2> hexSize = m_services.mod.getHexSize();
    return m_camera.mapSizeToScreen({static_cast<float>(hexSize[0]), static_cast<float>(hexSize[1])});
}

// Attacker first, then target; empty without a shown order, so callers need no check of their own.
std::vector<ax::Rect> CombatAnalysis::unitBoxes(bool withPiles) const
{
    std::vector<ax::Rect> boxes;
    if (m_order == nullptr)
        return boxes;
    for (const uint32_t entity : {m_order->getEntity(), attackTarget(*m_order)})
        boxes.push_back(hexBox(entity, withPiles));
    return boxes;
}

std::vector<ax::Rect> CombatAnalysis::seenUnitBoxes() const
{
    std::vector<ax::Rect> boxes;
    uint32_t side = 0;
    // Without a side for the attacker it cannot be told who sees what, so no unit is reported.
    if (m_order == nullptr || !sideOf(m_services.entities, m_order->getEntity(), side))
        return boxes;
    const uint32_t target = attackTarget(*m_order);
    // The enemy's units too where the attacker's side sees them: a view over a second target would
    // hide it and take the tap that fires at it. Those out of sight are not given away.
    const auto* sight = m_services.entities.getComponent<components::SideComponent>(side);
    // Skips the two fighting units, which unitBoxes covers, and also units without a hex or
    // without a side.
    for (const uint32_t id : m_services.entities.holdersInIdOrder(components::ComponentType::HitPoints)) {
        uint32_t other = 0;
        const staticmodel::Hex* hex = m_services.positions.getHex(id);
        if (id == m_order->getEntity() || id == target || hex == nullptr || !sideOf(m_services.entities, id, other))
            continue;
        // The hex index is also the index into the side's visibility list. A missing or too short
        // list counts as "not seen" instead of being read past its end; units of the attacker's
        // own side need no lookup.
        const auto index = static_cast<size_t>(hex->index());
        const bool seen = other == side ||
            (sight != nullptr && index < sight->hexVisibility.size() && sight->hexVisibility[index]);
        if (seen)
            boxes.push_back(hexBox(id, true));
    }
    return boxes;
}

// The box is centred on the unit. A hex of 80 by 72 at (500, 300) gives origin (460, 264). For a
// stack the width becomes 160, the origin drops by 18 to 246 and the height grows by 18 to 90, so
// the top edge stays at 336.
ax::Rect CombatAnalysis::hexBox(uint32_t entity, bool withPile) const
{
    const ax::Vec2 s = screenOf(entity);
    const ax::Vec2 size = hexScreenSize();
    ax::Rect box(s.x - size.x * 0.5f, s.y - size.y * 0.5f, size.x, size.y);
    if (!withPile)
        return box;
    // The counters under the top one of a stack peek out below and to the right of it, and the
    // stack's count stands beside them: within a hex further right and a quarter of one lower.
    std::vector<uint32_t> here;
    m_services.positions.findEntitiesInHex(m_services.positions.getHexIndex(entity),
        components::componentBit(components::ComponentType::Allegiance) | components::componentBit(components::ComponentType::HitPoints),
        here);
    if (here.size() >= 2) {
        box.size.width += size.x;
        box.origin.y -= size.y * 0.25f;
        box.size.height += size.y * 0.25f;
    }
    return box;
}

void CombatAnalysis::hide()
{
    // Makes a repeated call harmless: with nothing shown, the end-turn and main-menu buttons are
    // not touched.
    if (m_order == nullptr)
        return;
    m_order.reset();
    m_attackerShooting->hide();
    m_defenderShooting->hide();
    if (hasCloseViews()) {
        m_attackerClose->hide();
        m_defenderClose->hide();
    }
    m_leftExtent = 0.0f;
    m_rightExtent = 0.0f;
    setShown(false);
}

// One side of the analysis has a shooting view and a close view, and the visible one is tested,
// shooting first. The hit area is the root's content box, edges included, measured from the root's
// position as its lower left corner: a root at x 230 and 200 wide takes taps from 230 to 430.
// Texts standing beside the root do not count.
bool CombatAnalysis::tapped(const ModifierView* shooting, const ModifierView* close, ax::Vec2 screen) const
{
    const ax::Node* root = nullptr;
    if (shooting != nullptr && shooting->getRoot()->isVisible())
        root = shooting->getRoot();
    else if (close != nullptr && close->getRoot()->isVisible())
        root = close->getRoot();
    if (root == nullptr)
        return false;
    const ax::Vec2 origin = root->getPosition();
    const ax::Size& size = root->getContentSize();
    return screen.x >= origin.x && screen.x <= origin.x + size.width && screen.y >= origin.y &&
        screen.y <= origin.y + size.height;
}

bool CombatAnalysis::handleTap(ax::Vec2 point)
{
    if (m_order == nullptr)
        return false;
    // The tap comes in map-layer coordinates, but the views and the unit boxes are in screen
    // coordinates.
    const ax::Vec2 screen = m_camera.mapToScreen(point);
    // A tap on either unit's hex means the unit, even where no clear place was left for a view.
    for (const ax::Rect& unit : unitBoxes())
        if (unit.containsPoint(screen))
            return false;
    if (!tapped(m_attackerShooting.get(), m_attackerClose.get(), screen) &&
        !tapped(m_defenderShooting.get(), m_defenderClose.get(), screen))
        return false;
    // Writes just the setting; the listener added in the constructor changes the views, so a tap
    // and a change made elsewhere take the same path.
    m_config.setBool(combat_analysis::kShowText, !m_config.getBool(combat_analysis::kShowText));
    return true;
}

// ---- CombatAnalysisPanel ----

CombatAnalysisPanel::CombatAnalysisPanel(ax::ui::Layout* panel, core::Config& config, const staticmodel::World& world,
    const CombatServices& services, ax::Node* nameBackground, const SpaceRangedAnalysis& rangedAnalysis,
    const SpaceCloseAnalysis& closeAnalysis)
    : m_panel(panel)
    , m_config(config)
    , m_world(world)
    , m_services(services)
    , m_nameBackground(nameBackground)
    , m_rangedAnalysis(rangedAnalysis)
    , m_closeAnalysis(closeAnalysis)
    , m_text(menuui::findChildText(panel, "combatAnalysisText"))
    , m_image(menuui::findChildImageView(panel, "imgCombatAnalysis"))
{
    m_panel->setVisible(false);
}

// Unlike CombatAnalysis::showOrder this evaluates an equal order again and refreshes the panel;
// the result merely tells whether the order is a new one. It does not hide the panel when it
// refuses an order; that takes a call to hide.
bool CombatAnalysisPanel::showOrder(const std::shared_ptr<orders::Order>& order)
{
    if (m_text == nullptr || order == nullptr)
        return false;
    // Has to be worked out before m_order is replaced below, or every order would look like the
    // one already shown.
    bool result = m_order == nullptr || !m_order->equals(*order);
    if (m_config.getBool(combat_analysis::kEnabled) && combat_analysis::isAttack(order->getType())) {
        const combat::CombatContext context = m_services.context(m_world);
        const uint32_t target = attackTarget(*order);
        const bool spaceTarget = m_services.entities.hasComponents(
            target, components::componentBit(components::ComponentType::SpaceDefence));
        if (order->getType() == orders::OrderType::RangedAttack) {
            const std::unique_ptr<combat::RangedCombat> combat =
                static_cast<const orders::RangedAttackOrder&>(*order).createCombat(context);
            if (combat != nullptr && spaceTarget && !m_services.mod.usesFireTeamCombat())
                m_text->setString(m_rangedAnalysis.describe(*combat, m_world));
        } else {
            // Only a Charge or a Melee can get here, as closeCombatOf requires: isAttack has
            // passed and the ranged case is taken above.
            const std::unique_ptr<combat::CloseCombat> combat = combat_analysis::closeCombatOf(*order, context);
            const bool described = combat != nullptr && spaceTarget;
            if (described)
                m_text->setString(m_closeAnalysis.describe(*combat));
            else if (order->getType() == orders::OrderType::Melee)
                m_text->setString("");
        }
        m_order = order;
        m_panel->setVisible(true);
        // Measured after the text is set, since the panel is fitted around it. A text of 200 by 40
        // with a padding of (20, 10) gives a panel and image of 220 by 50 and puts the text at
        // (10, 5), half the padding.
        const ax::Vec2 inset = m_services.mod.getCombatAnalysisPadding();
        const ax::Size size = m_text->getContentSize() + ax::Size(inset.x, inset.y);
        m_panel->setContentSize(size);
        if (m_image != nullptr)
            m_image->setContentSize(size);
        m_text->setPosition(inset * 0.5f);
    } else {
        result = false;
    }
    if (m_nameBackground != nullptr)
        m_nameBackground->setVisible(!result);
    return result;
}

// Also forgets the order, so the same order shown again afterwards counts as new.
void CombatAnalysisPanel::hide()
{
    if (m_text != nullptr)
        m_text->setString("");
    m_panel->setVisible(false);
    m_order.reset();
    if (m_nameBackground != nullptr)
        m_nameBackground->setVisible(true);
}

// ---- CombatAnalysisToggle ----

CombatAnalysisToggle::CombatAnalysisToggle(core::Config& config, ax::ui::Button& button, NotificationView& notifications)
    : m_config(config), m_button(button), m_notifications(notifications)
{
    // The listener reports changes only, so the image for the current setting is set once here.
    updateImage();
    m_config.addListener(combat_analysis::kEnabled, this, [this](std::string_view) { onSettingChanged(); });
}

CombatAnalysisToggle::~CombatAnalysisToggle()
{
    // The callback holds `this`, so it must not outlive the toggle.
    m_config.removeListener(combat_analysis::kEnabled, this);
}

// This sheet has to be loaded before a toggle is built: the constructor already looks for the
// icons in the sprite frame cache.
void CombatAnalysisToggle::addRequiredResources(std::set<std::string>& sheets)
{
    sheets.insert("core-ingame/core-ingame.plist");
}

void CombatAnalysisToggle::updateImage()
{
    const char* name = m_config.getBool(combat_analysis::kEnabled) ? "core-ingame/combatinfo-icon-on.png"
                                                                     : "core-ingame/combatinfo-icon.png";
    // Looked up first so that a missing frame leaves the button's present image in place and ends
    // in a warning.
    if (ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr)
        m_button.loadNormalImage(name, ax::ui::Widget::TextureResType::PLIST);
    else
        logger_log(LOGGER_WARNING, "Missing combat analysis toggle image: '%s'", name);
}

// Hangs on the setting, not on the button, so the message and the image follow a change from any
// source.
void CombatAnalysisToggle::onSettingChanged()
{
    m_notifications.addMessage("clearLog");
    m_notifications.addMessage(vdl::utils::translate(
        m_config.getBool(combat_analysis::kEnabled) ? "Combat Analysis is now on." : "Combat Analysis is now off."));
    updateImage();
}

} // namespace gameui
