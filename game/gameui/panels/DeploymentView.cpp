// The deployment list is rebuilt from the entity store whenever a unit is placed, a turn starts or
// the list opens: the units of the local phasing side that may deploy now (and have no arrival
// point of their own) are grouped by blueprint name, so the entries come in name order. Entry 0 is
// the layout's "deploymentLine0"; the others are built like it from its capturedGeometry geometry.
#include "gameui/panels/DeploymentView.h"

#include "2d/SpriteFrameCache.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/DeploymentComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/common/HudPorts.h"
#include "gameui/overlays/HexHighlight.h"
#include "orders/OrderType.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "orders/Order.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

namespace gameui {

namespace {

using components::TurnCounterStage;
using scripting::EventTypeId;

// Stands for "no side" in the EnterDeployment event and in the turn counter's phasing side;
// onEntitySelected compares an entity id with the same value.
constexpr uint32_t kNoDeploymentSide = 0xFFFFFFFFu;

// Where and how a template control sits, for the copies of later entries.
struct LineGeometry {
    ax::Vec2 anchor;
    ax::Vec2 position;
    ax::Size size;
    // Filled only when the control is a Text; otherwise empty, with a font size of 0.
    std::string font;
    float fontSize = 0.0f;
};

// Accepts null and then returns the default geometry, so a layout that lacks one of the template's
// children does not stop the rebuild.
LineGeometry capturedGeometry(const ax::Node* node)
{
    LineGeometry g;
    if (node == nullptr)
        return g;
    g.anchor = node->getAnchorPoint();
    g.position = node->getPosition();
    g.size = node->getContentSize();
    if (const auto* text = dynamic_cast<const ax::ui::Text*>(node)) {
        g.font = text->getFontName();
        g.fontSize = text->getFontSize();
    }
    return g;
}

// A template because layouts, pictures and texts all pass through it. The position is that of the
// anchor point, so both must be copied for the widget to land in the same place.
template <typename W>
void placeLike(W* widget, const LineGeometry& g)
{
    widget->setAnchorPoint(g.anchor);
    widget->setContentSize(g.size);
    widget->setPosition(g.position);
}

ax::ui::Text* textLikeTemplate(const LineGeometry& g)
{
    ax::ui::Text* text = ax::ui::Text::createWithText("", g.font, g.fontSize);
    placeLike(text, g);
    return text;
}

} // namespace

DeploymentView::DeploymentView(const state::EntityManager& entities, scripting::EventManager& events,
    logic::PositionInfo& positions, std::string imagesFolder, const core::PlayerRoster& players)
    : m_entities(entities), m_events(events), m_positions(positions), m_players(players), m_imagesFolder(std::move(imagesFolder))
{
    // The view itself is the subscription key, and the callbacks capture it. The destructor must
    // therefore unsubscribe the same three events, and the event manager must outlive the view.
    m_events.subscribe(EventTypeId::Deployment, this, [this](uint32_t, uint32_t) { rebuildList(); });
    m_events.subscribe(EventTypeId::StartTurn, this, [this] { onStartTurn(); });
    m_events.subscribe(EventTypeId::EnterDeployment, this, [this](uint32_t side) { enterDeployment(side); });
}

DeploymentView::~DeploymentView()
{
    for (EventTypeId event : {EventTypeId::Deployment, EventTypeId::StartTurn, EventTypeId::EnterDeployment})
        m_events.unsubscribe(event, this);
}

void DeploymentView::addRequiredResources(std::set<std::string>& sheets) const
{
    sheets.insert("core-ingame/core-ingame.plist");
    // The sheet bears its folder's name: a folder "units" gives "units/units.plist". pictureOf
    // looks for its frames under the same folder prefix.
    sheets.insert(m_imagesFolder + "/" + m_imagesFolder + ".plist");
}

// Looked up afresh at each call, not stored, so callers see the current turn. The result may be
// null, and each caller checks for it.
const components::TurnCounterComponent* DeploymentView::turnCounter() const
{
    return m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
}

// Collects what the local player may place now, and returns nothing while another side is phasing.
// The order of ids is kept within a group, and fillEntry takes the first unit to stand for the
// whole group.
DeploymentView::Groups DeploymentView::buildGroups() const
{
    Groups groups;
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr || turn->phasingSide != m_players.getLocalPlayer())
        return groups;
    const bool pregame = turn->stage == TurnCounterStage::Pregame;
    for (uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Deployment)) {
        const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(id);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance == nullptr || allegiance->side != turn->phasingSide)
            continue;
        const int64_t first = deployment->turn;
        // Before the battle a due unit stays listed even once deployed; later, only while it is
        // not deployed. In game turn 3 a unit of turn 2 is listed until deployed, and one of turn
        // 4 is not. The second test lets a unit of turn 0 through when the game turn before the
        // battle is still below 0, say -1.
        const bool now = first <= turn->gameTurn && (pregame || !deployment->deployed);
        const bool early = first > turn->gameTurn && pregame && first == 0;
        if (!now && !early)
            continue;
        if (deployment->area != nullptr && !deployment->area->text->empty())
            continue;
        const components::Blueprint* blueprint = m_entities.getBlueprint(id);
        // The blueprint's name is the group's key, so a unit without one cannot be listed and is
        // only logged.
        if (blueprint == nullptr) {
            logger_log(LOGGER_WARNING, "Entity %u lacks blueprint for deployment", id);
            continue;
        }
        DeploymentGroup& group = groups[blueprint->name()];
        group.units.push_back(id);
        // A subset of the group's units: fillEntry counts it for the quantity, and
        // canEndDeployment checks it for units still to be placed.
        if (m_positions.getHex(id) == nullptr)
            group.notOnMap.push_back(id);
    }
    return groups;
}

// Collects, before the battle only, the units that arrive in a later turn, so the player can see
// them coming. Its turn test is the opposite of the one in buildGroups, so no unit falls in both,
// though one blueprint may have an entry in each. Every unit here is off the map, hence both
// vectors of a group are equal.
DeploymentView::Groups DeploymentView::heldBackGroups() const
{
    Groups groups;
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr || turn->phasingSide != m_players.getLocalPlayer() || turn->stage != TurnCounterStage::Pregame)
        return groups;
    for (uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Deployment)) {
        const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(id);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance == nullptr || allegiance->side != turn->phasingSide || deployment->deployed)
            continue;
        // Those `buildGroups` lists (a turn now, or 0 before the battle) are placed now.
        const int64_t first = deployment->turn;
        if (first <= turn->gameTurn || first == 0)
            continue;
        if (deployment->area != nullptr && !deployment->area->text->empty())
            continue;
        const components::Blueprint* blueprint = m_entities.getBlueprint(id);
        if (blueprint == nullptr || m_positions.getHex(id) != nullptr)
            continue;
        DeploymentGroup& group = groups[blueprint->name()];
        group.units.push_back(id);
        group.notOnMap.push_back(id);
    }
    return groups;
}

void DeploymentView::rebuildList()
{
    // Emptied first because fillEntry appends one element to each for every line; a line's index
    // in the list must stay its index in both vectors.
    m_entryUnits.clear();
    m_entryNotOnMap.clear();
    const Groups groups = buildGroups();
    // Held-back units do not count here: with nothing to place now, the list closes even if some
    // arrive later.
    if (groups.empty()) {
        if (m_controls.list != nullptr) {
            const auto& items = m_controls.list->getItems();
            if (items.size() == 1)
                items.front()->setVisible(false);
            while (m_controls.list->getItems().size() > 1)
                m_controls.list->removeItem(static_cast<int64_t>(m_controls.list->getItems().size()) - 1);
        }
        menuui::setButtonImages(m_controls.reinforcementButton, "core-ingame/button-reinforcement.png", true);
        setPanelVisible(false);
        if (m_controls.reinforcementButton != nullptr)
            m_controls.reinforcementButton->setVisible(false);
        return;
    }
    if (m_controls.list == nullptr || m_controls.lineTemplate == nullptr)
        return;
    const LineGeometry line = capturedGeometry(m_controls.lineTemplate);
    while (m_controls.list->getItems().size() > 1)
        m_controls.list->removeItem(static_cast<int64_t>(m_controls.list->getItems().size()) - 1);
    const LineGeometry name = capturedGeometry(menuui::findChildText(m_controls.lineTemplate, "name"));
    const LineGeometry quantity = capturedGeometry(menuui::findChildText(m_controls.lineTemplate, "quantity"));
    ax::ui::Text* templateCost = menuui::findChildText(m_controls.lineTemplate, "cost");
    const LineGeometry cost = capturedGeometry(templateCost);
    const LineGeometry image = capturedGeometry(menuui::findChildImageView(m_controls.lineTemplate, "image"));
    size_t k = 0;
    const Groups heldBack = heldBackGroups();
    // Gives the line for an index: the template itself for 0, otherwise a new layout appended to
    // the list. As it appends, it must be called once for each index, in rising order.
    const auto entryAt = [&](size_t index) {
        ax::ui::Layout* entry = m_controls.lineTemplate;
        if (index == 0) {
            m_controls.lineTemplate->setVisible(true);
        } else {
            entry = ax::ui::Layout::create();
            placeLike(entry, line);
            ax::ui::ImageView* picture = ax::ui::ImageView::create();
            // The captured size holds whatever the picture's frame measures.
            picture->setIgnoreSize(false);
            placeLike(picture, image);
            picture->setScale(2.0f);
            // The child names must match the template's, because fillEntry and markHeldBack find
            // the controls by name in copies and template alike.
            picture->setName("image");
            entry->addChild(picture);
            ax::ui::Text* count = textLikeTemplate(quantity);
            count->setName("quantity");
            entry->addChild(count);
            // A layout without a cost text gets copies without one; the code that writes costs
            // skips the missing control.
            if (templateCost != nullptr) {
                ax::ui::Text* points = textLikeTemplate(cost);
                points->setName("cost");
                entry->addChild(points);
            }
            ax::ui::Text* title = textLikeTemplate(name);
            title->setName("name");
            entry->addChild(title);
            if (index % 2 == 0) {
                entry->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
                entry->setBackGroundColor(ax::Color3B::BLACK);
                entry->setBackGroundColorOpacity(128);
            }
            m_controls.list->addItem(entry);
        }
        return entry;
    };
    for (const auto& [blueprint, group] : groups) {
        fillEntry(k, group, entryAt(k));
        ++k;
    }
    for (const auto& [blueprint, group] : heldBack) {
        ax::ui::Layout* entry = entryAt(k);
        fillEntry(k, group, entry);
        markHeldBack(entry);
        ++k;
    }
    // The rebuilt list would lose its scroll position, so it returns to the chosen line. An index
    // past the new end is forgotten: index 4 in a list of 4 lines becomes -1.
    if (m_chosenEntry >= 0 && m_chosenEntry < static_cast<int64_t>(m_controls.list->getItems().size()))
        m_controls.list->scrollToItem(m_chosenEntry, ax::Vec2::ZERO, ax::Vec2::ZERO, 0.0f);
    else
        m_chosenEntry = -1;
}

// Writes one group into a line, be it the template or a copy, and records the group's units for
// later touches. The group must hold at least one unit; both builders ensure this by creating a
// group only when they add a unit to it.
void DeploymentView::fillEntry(size_t k, const DeploymentGroup& group, ax::ui::Layout* line)
{
    (void)k;
    const components::TurnCounterComponent* turn = turnCounter();
    const uint32_t first = group.units.front();
    const components::Blueprint* blueprint = m_entities.getBlueprint(first);
    const auto* quality = m_entities.getComponent<components::QualityComponent>(first);
    const bool leader = quality != nullptr && quality->l;
    if (leader && blueprint != nullptr)
        blueprint = blueprint->fileRoot();
    // For a leader the name is read from the root blueprint, not from the entity, and the picture
    // below comes from that same blueprint. Other units use their own component.
    const components::SelectableComponent* selectable = leader
        ? (blueprint != nullptr ? blueprint->component<components::SelectableComponent>() : nullptr)
        : m_entities.getComponent<components::SelectableComponent>(first);
    if (ax::ui::Text* name = menuui::findChildText(line, "name"); name != nullptr && selectable != nullptr)
        name->setString(selectable->name);
    const bool pregame = turn != nullptr && turn->stage == TurnCounterStage::Pregame;
    // Normally the number still to be placed: 5 units with 2 off the map show 2. Once all 5 stand
    // on the map the line shows 5 before the battle, as they are still listed there, and 0 during
    // it.
    const size_t count = group.notOnMap.empty() && pregame ? group.units.size() : group.notOnMap.size();
    if (ax::ui::Text* quantity = menuui::findChildText(line, "quantity"))
        quantity->setString(std::to_string(count));
    const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(first);
    // The cost of the first unit, not the sum for the group; 0 when it has no deployment
    // component.
    if (ax::ui::Text* cost = menuui::findChildText(line, "cost"))
        cost->setString(std::to_string(deployment != nullptr ? deployment->cost : 0u) + "AP");
    if (ax::ui::ImageView* image = menuui::findChildImageView(line, "image")) {
        if (blueprint != nullptr)
            menuui::setImageViewImage(image, pictureOf(*blueprint));
        image->setVisible(true);
    }
    line->setTouchEnabled(true);
    // The callback captures no index; onEntryTouched asks the list for the sender's index when the
    // touch comes.
    line->setTouchCallback([this](ax::Object* sender, ax::ui::Widget::TouchEventType type) {
        onEntryTouched(dynamic_cast<ax::ui::Widget*>(sender), static_cast<int32_t>(type));
    });
    m_entryUnits.push_back(group.units);
    m_entryNotOnMap.push_back(group.notOnMap);
}

// Must run directly after fillEntry for the same line: it overwrites the cost and the touch
// setting written there, and changes the last element of m_entryNotOnMap.
void DeploymentView::markHeldBack(ax::ui::Layout* line)
{
    if (ax::ui::Text* cost = menuui::findChildText(line, "cost"))
        cost->setString(vdl::utils::translate("Arrives later"));
    // Greyed, as a person cannot place them.
    for (const char* name : {"name", "quantity", "cost"})
        if (ax::ui::Text* text = menuui::findChildText(line, name))
            text->setTextColor(ax::Color4B(160, 160, 160, 255));
    line->setTouchEnabled(false);
    // These units cannot be placed yet, so they must not keep canEndDeployment from returning
    // true.
    m_entryNotOnMap.back().clear();
}

// Finds the frame for a blueprint by climbing from it through its parents until the sprite frame
// cache knows one. The sheet must already be loaded, or no frame matches; the blueprint's own
// frame name is then returned all the same.
std::string DeploymentView::pictureOf(const components::Blueprint& blueprint) const
{
    const auto frameOf = [&](const components::Blueprint& form) {
        std::string picture = form.name();
        // Seven is the length of "-leader": a form named "guard-leader" shares the picture of
        // "guard".
        if (const size_t at = picture.find("-leader"); at != std::string::npos)
            picture.erase(at, 7);
        return m_imagesFolder + "/" + picture + ".png";
    };
    // A variant (the Guard of the line infantry) without a picture of its own shows its parent's.
    for (const components::Blueprint* form = &blueprint; form != nullptr; form = form->parent())
        if (ax::SpriteFrameCache::getInstance()->findFrame(frameOf(*form)) != nullptr)
            return frameOf(*form);
    return frameOf(blueprint);
}

// Opens deployment according to the stage. Before the battle the list is filled and the panel
// shown at once to the local player; during it only the reinforcement button appears, and
// toggleReinforcements opens the panel. The "no side" value closes both.
void DeploymentView::enterDeployment(uint32_t side)
{
    if (side == kNoDeploymentSide) {
        if (m_controls.reinforcementButton != nullptr)
            m_controls.reinforcementButton->setVisible(false);
        setPanelVisible(false);
        return;
    }
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr)
        return;
    const bool local = turn->phasingSide == m_players.getLocalPlayer();
    if (turn->stage == TurnCounterStage::Pregame) {
        // The rebuild comes first because it hides the panel when no unit is left to place; the
        // next call shows it again for the local side, and with it the button that ends
        // deployment.
        rebuildList();
        setPanelVisible(local);
    } else if (local && m_controls.reinforcementButton != nullptr) {
        m_controls.reinforcementButton->setVisible(true);
    }
}

void DeploymentView::onStartTurn()
{
    rebuildList();
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && turn->deploymentPending == 1 && turn->phasingSide != kNoDeploymentSide)
        enterDeployment(turn->phasingSide);
}

// Panel, list and m_panelShown change together, as toggleReinforcements relies on the flag to know
// which way to switch. The end button shows only before the battle; without a turn counter it is
// left as it was.
void DeploymentView::setPanelVisible(bool visible)
{
    if (m_controls.panel != nullptr)
        m_controls.panel->setVisible(visible);
    if (m_controls.list != nullptr)
        m_controls.list->setVisible(visible);
    m_panelShown = visible;
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && m_controls.endButton != nullptr)
        m_controls.endButton->setVisible(visible && turn->stage == TurnCounterStage::Pregame);
}

void DeploymentView::bind(ax::ui::ListView* list, ax::Node* root)
{
    m_controls.list = list;
    ax::Node* top = root;
    // Panel and buttons stand outside the list, so the search starts at the list's topmost
    // ancestor. The root passed in is used only when there is no list.
    if (list != nullptr) {
        top = list;
        while (top->getParent() != nullptr)
            top = top->getParent();
    }
    m_controls.panel = menuui::findChildImageView(top, "panelDeployment");
    m_controls.lineTemplate = menuui::findChildLayout(top, "deploymentLine0");
    m_controls.endButton = menuui::findChildButton(top, "endDeploymentButton");
    m_controls.reinforcementButton = menuui::findChildButton(top, "addReinforcementButton");
    m_controls.includeLeader = menuui::findChildCheckBox(top, "includeLeaderCheckBox");
    if (m_controls.includeLeader != nullptr)
        m_controls.includeLeader->setVisible(false);
    // The list stands beside its panel in the overlay: hidden with it, so that an empty list does
    // not take the map's taps.
    if (m_controls.panel != nullptr)
        m_controls.panel->setVisible(false);
    if (m_controls.list != nullptr)
        m_controls.list->setVisible(false);
    m_panelShown = false;
    if (m_controls.reinforcementButton != nullptr)
        m_controls.reinforcementButton->setVisible(false);
    // The EnterDeployment event may have been raised before the controls were bound, so a
    // deployment already pending is entered here.
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && turn->deploymentPending == 1 && turn->phasingSide != kNoDeploymentSide)
        enterDeployment(turn->phasingSide);
}

void DeploymentView::unbind()
{
    // The list's lines belong to the layout, which may outlive this binding.
    if (m_controls.list != nullptr) {
        // The callbacks capture this view and would otherwise be called on lines that it no longer
        // serves. This has to happen before m_controls is reset, which loses the list.
        for (ax::ui::Widget* line : m_controls.list->getItems())
            line->setTouchCallback(nullptr);
    }
    m_controls = {};
    m_highlight = nullptr;
    m_orders = nullptr;
    m_entryUnits.clear();
    m_entryNotOnMap.clear();
    m_chosenEntry = -1;
}

void DeploymentView::toggleReinforcements()
{
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr || turn->deploymentPending != 1)
        return;
    if (m_panelShown) {
        setPanelVisible(false);
        menuui::setButtonNormalImage(m_controls.reinforcementButton, "core-ingame/button-reinforcement.png");
    } else {
        // The panel is shown before the rebuild on purpose: if there is nothing to place,
        // rebuildList hides it again together with the button.
        setPanelVisible(true);
        menuui::setButtonNormalImage(m_controls.reinforcementButton, "core-ingame/button-reinforcement-pressed.png");
        rebuildList();
    }
}

void DeploymentView::onEntryTouched(ax::ui::Widget* sender, int32_t touchType)
{
    // Only a finished touch counts; its beginning, its moves and a cancelled touch leave the
    // choice alone.
    if (touchType != static_cast<int32_t>(ax::ui::Widget::TouchEventType::ENDED) || m_controls.list == nullptr)
        return;
    m_chosenEntry = m_controls.list->getIndex(sender);
    logger_log(LOGGER_INFO, "Deployment list item clicked, index: %ld", static_cast<long>(m_chosenEntry));
    // The list and the unit vectors can differ in length, for instance after endDeployment has
    // emptied the vectors, so the index is checked against the vector before use.
    const bool valid = m_chosenEntry >= 0 && m_chosenEntry < static_cast<int64_t>(m_entryUnits.size())
        && !m_entryUnits[static_cast<size_t>(m_chosenEntry)].empty();
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && turn->stage == TurnCounterStage::Pregame) {
        // The earlier group's hexes are cleared first, so touching a line whose units are all off
        // the map leaves nothing highlighted.
        if (m_highlight != nullptr)
            m_highlight->showHexes({});
        if (!valid)
            return;
        std::set<int32_t> hexes;
        for (uint32_t id : m_entryUnits[static_cast<size_t>(m_chosenEntry)])
            if (const int32_t hex = m_positions.getHexIndex(id); hex != -1)
                hexes.insert(hex);
        if (!hexes.empty() && m_highlight != nullptr)
            m_highlight->showHexes(hexes);
    } else if (valid && m_signals != nullptr) {
        // During the battle a touch picks a single unit, the first of the group, instead of
        // showing hexes.
        m_signals->unitPicked(static_cast<int32_t>(m_entryUnits[static_cast<size_t>(m_chosenEntry)].front()));
    }
}

// Reacts only to the "none" value, that is when nothing is selected any more; selecting an actual
// entity leaves the panel and the button as they are.
void DeploymentView::onEntitySelected(uint32_t entity)
{
    if (entity != kNoDeploymentSide)
        return;
    setPanelVisible(false);
    if (m_controls.reinforcementButton != nullptr)
        m_controls.reinforcementButton->setVisible(false);
}

// False as long as one unit that was off the map at the last rebuild may still deploy; that
// permission is read anew from the component at each call. With no entries the answer is true.
bool DeploymentView::canEndDeployment() const
{
    for (const std::vector<uint32_t>& units : m_entryNotOnMap)
        for (uint32_t id : units)
            if (const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(id);
                deployment != nullptr && deployment->mayDeploy)
                return false;
    return true;
}

void DeploymentView::endDeployment()
{
    if (!canEndDeployment()) {
        logger_log(LOGGER_INFO, "Cannot end Deployment Phase");
        return;
    }
    if (m_orders != nullptr) {
        std::shared_ptr<orders::Order> endPhase;
        std::shared_ptr<orders::Order> endTurn;
        // The whole list is searched before choosing, because ending the phase takes precedence
        // over ending the turn wherever the two stand. The shared pointers hold the chosen order
        // while it is issued.
        for (const auto& entry : m_orders->getOrders()) {
            if (entry == nullptr || entry->order == nullptr)
                continue;
            if (entry->order->getType() == orders::OrderType::EndPhase)
                endPhase = entry->order;
            else if (entry->order->getType() == orders::OrderType::EndTurn)
                endTurn = entry->order;
        }
        if (endPhase != nullptr) {
            logger_log(LOGGER_INFO, "Ending Deployment Phase. Keeping same phasing player.");
            m_orders->issue(endPhase);
        } else if (endTurn != nullptr) {
            logger_log(LOGGER_INFO, "Ending Deployment for current player. Another player will do deployment next.");
            m_orders->issue(endTurn);
        } else {
            logger_log(LOGGER_WARNING, "Can't end deployment phase - no appropriate possible order.");
            // Leaves the panel and the entries untouched, so the player can try again. Without any
            // orders object the steps below still close the panel.
            return;
        }
    }
    setPanelVisible(false);
    m_entryUnits.clear();
    m_entryNotOnMap.clear();
}

float DeploymentView::panelBottom() const
{
    // In the coordinates of the panel's parent; 0 when no panel is bound.
    return m_controls.panel != nullptr ? m_controls.panel->getBottomBoundary() : 0.0f;
}

} // namespace gameui
