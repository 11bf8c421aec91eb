/*
 * Fills two linked lists, scenarios and the sides of the touched scenario, and turns the pair of
 * selections into a request to the client. Nothing is looked up until show() runs, which builds
 * the lists once and refills the scenarios on later calls. A touched scenario row stores its full
 * path, and the side list and the final request are both worked out from that path. Side rows
 * carry no ids: a row number is an index into the result of listedSides(), so filling and sending
 * must both go through that method.
 */
#include "wincontrollers/IssueChallengeView.h"

#include "menuui/UILookup.h"
#include "menuui/WidgetHelpers.h"
#include "net/Client.h"
#include "scripting/CommandManager.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Files.h"

#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace wincontrollers {

namespace issuechallenge {

void stripe(ax::ui::Widget* row, int32_t index)
{
    auto* layout = dynamic_cast<ax::ui::Layout*>(row);
    // A row that is not a Layout has no background to set and stays as it is.
    if (layout == nullptr)
        return;
    if (index % 2 == 0) {
        layout->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(ax::Color3B::BLACK);
        layout->setBackGroundColorOpacity(43);
    } else {
        // Clears the fill explicitly, since a row widget that showed an even index before may now
        // show an odd one.
        layout->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::NONE);
    }
}

void onTouchEnded(ax::ui::Widget* row, std::function<void(int32_t)> touched)
{
    row->setTouchEnabled(true);
    // The tag is read when the touch ends, not when the callback is set, so a row that has since
    // been given another index reports the current one.
    row->setTouchCallback([row, touched = std::move(touched)](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            touched(row->getTag());
    });
}

} // namespace issuechallenge

IssueChallengeView::IssueChallengeView(ax::Node* root, const staticmodel::CampaignList& campaigns,
    const staticmodel::ScenarioPackList& packs, staticmodel::SideSpecList& sides, components::BlueprintManager&,
    scripting::CommandManager& commands, net::Client& client, std::function<void()> issued)
    : m_root(root)
    , m_campaigns(campaigns)
    , m_packs(packs)
    , m_sideSpecs(sides)
    , m_commands(commands)
    , m_client(client)
    , m_issued(std::move(issued))
{
}

IssueChallengeView::~IssueChallengeView()
{
    // The registered command captures this, so it must not outlive the view.
    m_commands.unregisterOwner(this);
}

bool IssueChallengeView::isVisible() const
{
    return m_root != nullptr && m_root->isVisible();
}

void IssueChallengeView::show()
{
    if (m_scenarios == nullptr) {
        m_scenarios = std::make_unique<menuui::SelectionList>(m_root, "listScenarios", "panelScenario",
            "selectedBackgroundScenario");
        m_sides = std::make_unique<menuui::SelectionList>(m_root, "listChallengerSide", "panelChallengerSide",
            "selectedBackgroundChallengerSide");
        // The two lists stand or fall together: if either is invalid both are dropped, the panel
        // is not shown and the next show() tries again. Other methods can therefore test one
        // pointer for both.
        if (!m_scenarios->isValid() || !m_sides->isValid()) {
            m_scenarios.reset();
            m_sides.reset();
            return;
        }
        m_commands.registerCommand("issueChallenge", [this] { issueChallenge(); }, "", this);
    }
    m_root->setVisible(true);
    m_dataFolder = vdl::utils::getExecutableDirectory() + "data/";
    listScenarios();
}

void IssueChallengeView::hide()
{
    if (m_root != nullptr)
        m_root->setVisible(false);
}

bool IssueChallengeView::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    if (scroll.y == 0.0f || !isVisible() || m_scenarios == nullptr)
        return false;
    return m_scenarios->mouseScrolled(point, scroll);
}

void IssueChallengeView::listScenarios()
{
    m_scenarioPaths.clear();
    m_scenarioTitles.clear();
    // Without a first pack the loop is skipped and the list is set to zero rows.
    const staticmodel::ScenarioPack* pack = m_packs.at(0);
    for (size_t i = 0; pack != nullptr && i < pack->scenarioCount(); ++i) {
        const std::string path = m_dataFolder + pack->getDir() + pack->scenarioAt(i)->state + ".json";
        const staticmodel::ScenarioDetails details(path, m_campaigns);
        // Titles and paths are pushed in pairs, so one row index serves both vectors. A title of
        // ".." is shown as blank.
        m_scenarioTitles.push_back(details.title() == ".." ? std::string() : details.title());
        m_scenarioPaths.push_back(path);
    }
    m_scenarios->setRows(static_cast<int32_t>(m_scenarioPaths.size()), [this](ax::ui::Widget* row, int32_t index) {
        if (ax::ui::Text* title = menuui::findChildText(row, "textScenarioTitle")) {
            title->setString(m_scenarioTitles[static_cast<size_t>(index)]);
            title->setLocalZOrder(10);
        }
        if (ax::ui::ImageView* icon = menuui::findChildImageView(row, "listItemIcon"))
            icon->setVisible(false);
        issuechallenge::stripe(row, index);
        issuechallenge::onTouchEnded(row, [this](int32_t tag) { scenarioRowTouched(tag); });
    });
    m_scenarios->select(-1);
}

void IssueChallengeView::scenarioRowTouched(int32_t row)
{
    if (m_scenarios == nullptr || row < 0 || row >= static_cast<int32_t>(m_scenarioPaths.size()))
        return;
    // Must come before selectScenario(), which reads the path from the member rather than from the
    // row.
    m_selectedScenarioPath = m_scenarioPaths[static_cast<size_t>(row)];
    selectScenario(row);
}

std::vector<uint32_t> IssueChallengeView::listedSides(const std::string& path) const
{
    const staticmodel::ScenarioDetails details(path, m_campaigns);
    std::vector<uint32_t> sides;
    // Keeps the order of sideEntityIds() but closes gaps: if sides 4, 7 and 9 exist and 7 has no
    // side definition, the result is 4, 9 and row 1 means side 9.
    for (const uint32_t side : details.sideEntityIds()) {
        const auto code = details.sideCodes().find(side);
        if (code != details.sideCodes().end() && m_sideSpecs.get(code->second) != nullptr)
            sides.push_back(side);
    }
    return sides;
}

void IssueChallengeView::selectScenario(int32_t row)
{
    m_scenarios->select(row);
    const staticmodel::ScenarioDetails details(m_selectedScenarioPath, m_campaigns);
    std::vector<std::string> names;
    for (const uint32_t side : listedSides(m_selectedScenarioPath))
        names.push_back(m_sideSpecs.get(details.sideCodes().at(side))->displayName);
    // Counted before the call below, because the lambda moves names away and the order in which
    // arguments are evaluated is not fixed.
    const auto made = static_cast<int32_t>(names.size());
    m_sides->setRows(made, [this, names = std::move(names)](ax::ui::Widget* sideRow, int32_t index) {
        if (ax::ui::Text* name = menuui::findChildText(sideRow, "textChallengerSide")) {
            name->setString(names[static_cast<size_t>(index)]);
            name->setLocalZOrder(10);
        }
        issuechallenge::onTouchEnded(sideRow, [this](int32_t tag) { sideRowTouched(tag); });
    });
    // Preselects the first side, so a challenge can be sent without touching the side list; -1
    // means no side is listed.
    m_sides->select(made > 0 ? 0 : -1);
}

void IssueChallengeView::sideRowTouched(int32_t row)
{
    if (m_scenarios != nullptr && row >= 0)
        m_sides->select(row);
}

void IssueChallengeView::issueChallenge()
{
    // rfind with position 0 tests for a prefix. It also stops the command while no scenario has
    // been chosen, as an empty path cannot start with the data folder.
    if (m_sides == nullptr || m_selectedScenarioPath.rfind(m_dataFolder, 0) != 0)
        return;
    // The path is sent relative to the data folder: with "/g/data/" as folder, "/g/data/p/s.json"
    // becomes "p/s.json".
    const std::string scenarioPath = m_selectedScenarioPath.substr(m_dataFolder.size());
    const int32_t k = m_sides->selected();
    const std::vector<uint32_t> sides = listedSides(m_selectedScenarioPath);
    // Covers both no selection (-1) and a row past the end, which sideRowTouched() does not check.
    if (k < 0 || k >= static_cast<int32_t>(sides.size()))
        return;
    const staticmodel::ScenarioDetails details(m_selectedScenarioPath, m_campaigns);
    m_client.issueChallenge(static_cast<int32_t>(sides[static_cast<size_t>(k)]),
        static_cast<int32_t>(details.phasingSide()), scenarioPath, m_issued);
}

} // namespace wincontrollers
