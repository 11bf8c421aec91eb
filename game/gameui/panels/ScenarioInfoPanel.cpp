/*
 * Shows the scenario's title, time of day, objectives and victory points. The constructor binds
 * the controls, sets the title and time of day once and fills the objectives; refresh then repeats
 * the parts that change during play. Which side's objectives appear depends on who plays the
 * phasing side, so m_shownSide remembers the last side shown that was not a computer's. The
 * scenario's list of computer sides answers that question until followPlayers supplies the roster.
 * Objective rows are reused between refreshes, with the first row kept as the pattern for new
 * ones.
 */
#include "gameui/panels/ScenarioInfoPanel.h"

#include "2d/SpriteFrameCache.h"
#include "components/AllegianceComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerRoster.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpec.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace gameui {

namespace {

// The lower-cased names of the time of day and of the objective states, with the enumerations'
// count after them; past that the unknown name.
const char* dayNightName(int64_t value)
{
    static constexpr const char* kNames[] = {"dawn", "day", "dusk", "night", "count"};
    return value >= 0 && value < 5 ? kNames[value] : "[unknown daynightcycle]";
}

const char* objectiveStateName(int64_t value)
{
    static constexpr const char* kNames[] = {"blank", "attained", "failed", "info", "count"};
    return value >= 0 && value < 5 ? kNames[value] : "[unknown objectivestate]";
}

// The objective's text wrapped at the row's width right of its start, and the row as high as the
// text with the icon level with its first line: a long objective takes more lines rather than
// running past the panel's edge.
void wrapObjectiveRow(ax::ui::Widget& row, ax::ui::Text& text, ax::Node* icon)
{
    // The text's y serves as the margin below and above. It is not changed here, so wrapping a
    // reused or cloned row again gives the same result.
    const float margin = text.getPositionY();
    // A height of 0 leaves the text free to grow downwards in lines while its width is fixed.
    text.setTextAreaSize(ax::Size(row.getContentSize().width - text.getPositionX(), 0.0f));
    const float iconHeight = icon != nullptr ? icon->getBoundingBox().size.height : 0.0f;
    // With a margin of 5, a text 40 high and an icon of 16, the row is 40 + 10 = 50 high and the
    // icon goes to 50 - 5 - 16 = 29.
    const float height = std::max(text.getContentSize().height, iconHeight) + 2.0f * margin;
    row.setContentSize(ax::Size(row.getContentSize().width, height));
    if (icon != nullptr)
        icon->setPositionY(height - margin - iconHeight);
}

} // namespace

ScenarioInfoPanel::ScenarioInfoPanel(const staticmodel::Mod& mod, state::EntityManager& entities, ax::Node* root,
    const std::string& scenarioPath, const staticmodel::CampaignList& campaigns)
    : m_mod(mod), m_entities(entities)
{
    m_controls.scenarioTitle = menuui::findChildText(root, "scenarioTitle");
    m_controls.dayNightIcon = menuui::findChildImageView(root, "iconDayNightCycle");
    m_controls.objectiveList = menuui::findChildListView(root, "listObjectives");
    m_controls.generalPanel = menuui::findChildImageView(root, "panelGeneral");
    m_victoryPointsPanel = menuui::findChildImageView(root, "panelVictoryPoints");
    if (m_victoryPointsPanel != nullptr) {
        for (int n = 0;; ++n) {
            ax::ui::ImageView* icon = menuui::findChildImageView(m_victoryPointsPanel, fmt::format("side{}Icon", n));
            ax::ui::Text* total = menuui::findChildText(m_victoryPointsPanel, fmt::format("side{}VPs", n));
            // Sides are numbered from 0 without gaps: the first number lacking its icon or its
            // total ends the search, so both lists have the same length and share an index.
            if (icon == nullptr || total == nullptr)
                break;
            m_sideIcons.push_back(icon);
            m_sideTotals.push_back(total);
        }
    }

    const staticmodel::ScenarioDetails details(scenarioPath, campaigns);
    // Kept for refreshObjectives, which needs it before a roster is known.
    m_aiSides = details.aiSides();
    if (m_controls.scenarioTitle != nullptr)
        m_controls.scenarioTitle->setString(details.title());

    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    if (m_controls.dayNightIcon != nullptr && counter != nullptr)
        menuui::setImageViewImage(m_controls.dayNightIcon,
            std::string("core-ingame/icon-") + dayNightName(static_cast<int64_t>(counter->dayNightCycle)) + ".png");
    refreshObjectives();
}

void ScenarioInfoPanel::refresh()
{
    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    if (counter == nullptr)
        return;
    // While deployment is pending before the game, the general panel is hidden and its objectives
    // are not refreshed; the victory points below are still brought up to date.
    const bool hideGeneral = counter->deploymentPending != 0 && counter->stage == components::TurnCounterStage::Pregame;
    if (m_controls.generalPanel != nullptr)
        m_controls.generalPanel->setVisible(!hideGeneral);
    if (!hideGeneral)
        refreshObjectives();
    if (m_victoryPointsPanel == nullptr)
        return;
    // The index is used both for the icon and as the ID of the side's entity.
    for (uint32_t i = 0; i < m_sideIcons.size(); ++i) {
        const auto* side = m_entities.getComponent<components::SideComponent>(i);
        if (side == nullptr)
            continue;
        if (side->sideSpec != nullptr)
            showFlag(i, side->sideSpec->code, side->sideSpec->fallbackCode);
        else
            showFlag(i, std::string(), std::string());
        m_sideTotals[i]->setString(std::to_string(sideTotal(m_entities, i)));
    }
}

void ScenarioInfoPanel::showFlag(uint32_t index, const std::string& code, const std::string& fallbackCode)
{
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    std::string name = fmt::format("{}/flag-{}.png", m_mod.getSideFlagsTexture(), code);
    // The fallback flag is tried when the side's own code has no frame and a fallback code exists.
    if (cache->findFrame(name) == nullptr && !fallbackCode.empty())
        name = fmt::format("{}/flag-{}.png", m_mod.getSideFlagsTexture(), fallbackCode);
    if (cache->findFrame(name) == nullptr) {
        logger_log(LOGGER_WARNING, "Missing frame '%s'", name.c_str());
        return;
    }
    m_sideIcons[index]->loadImage(name, ax::ui::Widget::TextureResType::PLIST);
}

// Adds what the side earned itself, what the other sides lost and the control points it holds.
// With 3 points for exited units, 2 ad hoc points and 10 points of losses on the other side, the
// total is 15 before control points.
int32_t ScenarioInfoPanel::sideTotal(const state::EntityManager& entities, uint32_t side)
{
    int32_t total = 0;
    for (const state::EntityID id : entities.holdersInIdOrder(components::ComponentType::Side)) {
        const auto* other = entities.getComponent<components::SideComponent>(id);
        if (id == side)
            total += other->exitedUnitVictoryPoints + other->adHocVPs;
        else
            total += other->lossesVictoryPoints;
    }
    // Both components are required before either is read, because the pointers below are used
    // without a null test.
    const uint64_t held = components::componentBit(components::ComponentType::Allegiance) |
        components::componentBit(components::ComponentType::VictoryPoints);
    for (const state::EntityID id : entities.holdersInIdOrder(components::ComponentType::ControlPoint)) {
        if (!entities.hasComponents(id, held) || entities.getComponent<components::AllegianceComponent>(id)->side != side)
            continue;
        // The sum is cut to a whole number after each control point: 15 plus 2.5 gives 17, and
        // another 2.5 gives 19.
        total = static_cast<int32_t>(static_cast<float>(total) +
            entities.getComponent<components::VictoryPointsComponent>(id)->value);
    }
    return total;
}

void ScenarioInfoPanel::refreshObjectives()
{
    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    if (m_controls.objectiveList == nullptr || counter == nullptr)
        return;
    // A computer's turn keeps the objectives of the side shown before it, but their marks follow
    // the state: a battle that ends in the computer's turn marks them then.
    const auto computer = [&](uint32_t side) {
        // The roster, once given, replaces the scenario's own list.
        return m_players != nullptr ? m_players->isAI(side) : m_aiSides.count(side) != 0;
    };
    uint32_t side = counter->phasingSide;
    if (computer(side)) {
        // Before any of the person's turns, the first side no computer plays.
        if (!m_shownSide || computer(*m_shownSide)) {
            // Clearing first means that when a computer plays every side, no side is remembered
            // and the list is left as it is.
            m_shownSide.reset();
            for (const state::EntityID id : m_entities.holdersInIdOrder(components::ComponentType::Side))
                if (!computer(id)) {
                    m_shownSide = id;
                    break;
                }
            if (!m_shownSide)
                return;
        }
        side = *m_shownSide;
    }
    // Whichever way it was reached, this side is not a computer's, so it can stand in during later
    // computer turns.
    m_shownSide = side;
    std::vector<const components::ObjectiveComponent*> objectives;
    // Going through the objectives in ID order keeps each one on the same row from one refresh to
    // the next, as long as the set does not change.
    for (const state::EntityID id : m_entities.holdersInIdOrder(components::ComponentType::Objective)) {
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance != nullptr && allegiance->side == side)
            objectives.push_back(m_entities.getComponent<components::ObjectiveComponent>(id));
    }
    for (size_t i = 0; i < objectives.size(); ++i) {
        ax::ui::Widget* row = m_controls.objectiveList->getItem(static_cast<int64_t>(i));
        // New rows are clones of row 0, which is why the trimming below spares it. A list without
        // any row has no pattern to copy, and the loop ends.
        if (row == nullptr) {
            ax::ui::Widget* first = m_controls.objectiveList->getItem(0);
            if (first == nullptr)
                break;
            row = first->clone();
            m_controls.objectiveList->addItem(row);
        }
        auto* icon = dynamic_cast<ax::ui::ImageView*>(row->getChildByName("imgObj"));
        if (icon != nullptr)
            menuui::setImageViewImage(icon, std::string("core-ingame/objective-") +
                    objectiveStateName(static_cast<int64_t>(objectives[i]->state)) + ".png");
        if (auto* text = dynamic_cast<ax::ui::Text*>(row->getChildByName("txtObj"))) {
            // The text must be set before wrapping, since the row's height comes from the wrapped
            // text.
            text->setString(objectives[i]->text);
            wrapObjectiveRow(*row, *text, icon);
        }
        // Row 0 may have been hidden by an earlier refresh that found no objectives.
        row->setVisible(true);
    }
    const size_t items = m_controls.objectiveList->getItems().size();
    if (items > objectives.size()) {
        // Row 0 is hidden instead of removed so that it can still be cloned later.
        if (objectives.empty())
            m_controls.objectiveList->getItem(0)->setVisible(false);
        // Removing from the end keeps the remaining indices valid: with 5 rows and 2 objectives,
        // rows 4, 3 and 2 go; with no objectives, rows 4 down to 1 go.
        for (size_t i = items; i-- > std::max<size_t>(objectives.size(), 1);)
            m_controls.objectiveList->removeItem(static_cast<int64_t>(i));
    }
    // Rows kept from the last refresh may have grown as their texts wrapped: the list lays them
    // out again before it opens at its first row.
    m_controls.objectiveList->requestLayout();
    m_controls.objectiveList->jumpToTop();
}

void ScenarioInfoPanel::followPlayers(const core::PlayerRoster& players)
{
    // Keeps a pointer without owning it, so the roster must stay alive until reset or for as long
    // as this panel refreshes.
    m_players = &players;
    refreshObjectives();
}

void ScenarioInfoPanel::reset()
{
    // With the list pointer cleared, a later refreshObjectives returns before touching any row.
    m_controls = {};
    m_players = nullptr;
    m_aiSides.clear();
}

bool ScenarioInfoPanel::isVictoryPointsPanel(const ax::Node* node) const
{
    // The null test keeps a null node from matching a panel that was not found.
    return node != nullptr && node == m_victoryPointsPanel;
}

float ScenarioInfoPanel::getBottomEdge() const
{
    // The victory points panel sets the edge while it is visible; otherwise the general panel
    // does, and with neither the edge is 0.
    if (m_victoryPointsPanel != nullptr && m_victoryPointsPanel->isVisible())
        return m_victoryPointsPanel->getBottomBoundary();
    if (m_controls.generalPanel != nullptr)
        return m_controls.generalPanel->getBottomBoundary();
    return 0.0f;
}

} // namespace gameui
