/*
 * Takes a player from a chosen army to an opponent. ArmiesPlayController shows the armies it is
 * given and leads on to an AI army, a second player's army or a challenge. ChooseAIArmyController
 * adds AI armies to the choices until there are two and then opens the scenario window. Between
 * windows, control passes the same way: show the window, fetch its controller by name, then hand
 * it the choices. The fetch can return null and is checked each time.
 */
#include "wincontrollers/ArmiesPlayControllers.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "scripting/CommandManager.h"
#include "net/launcher/LauncherHandler.h"
#include "utils/Log.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmyBuilderScenarioControllers.h"

#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace wincontrollers {

namespace armiesplay {

constexpr const char* kWindowName = "ArmiesPlay";

// Places the copy one row below its model; y grows upwards, hence the subtraction. A null model
// gives null, so a widget missing in one row is missing in the rows cloned from it.
template <typename W>
W* cloneBelow(W* model, ax::Node* parent, float rowHeight)
{
    if (model == nullptr || parent == nullptr)
        return nullptr;
    auto* copy = static_cast<W*>(model->clone());
    copy->setPosition(model->getPosition() - ax::Vec2(0.0f, rowHeight));
    parent->addChild(copy);
    return copy;
}

} // namespace armiesplay

ArmiesPlayController::ArmiesPlayController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, armies::ArmySpecList& specs, const staticmodel::Mod& mod, net::PlayerContent&,
    net::Client& client, net::NetSession& session, net::LauncherHandler& launcher)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_specs(specs)
    , m_mod(mod)
    , m_session(session)
    , m_launcher(launcher)
{
    using armiesplay::kWindowName;
    m_first.flag = menuui::findChildImageViewOrWarn(root, "imgArmyNation", kWindowName);
    m_first.era = menuui::findChildTextOrWarn(root, "armyEraText", kWindowName);
    m_first.points = menuui::findChildTextOrWarn(root, "armyPointsText", kWindowName);
    m_first.name = menuui::findChildTextOrWarn(root, "armyNameText", kWindowName);
    m_issueChallengeButton = menuui::findChildButtonOrWarn(root, "issueChallengeButton", kWindowName);
    m_playAIButton = menuui::findChildButtonOrWarn(root, "playAIButton", kWindowName);
    m_playHotSeatButton = menuui::findChildButtonOrWarn(root, "playHotSeatButton", kWindowName);
    // With a widget missing, no command or listener is registered, so their handlers can use the
    // buttons without null checks. setPlayerChoices is called from outside and repeats the test.
    if (!complete())
        return;
    commands.registerCommand("playAI", [this] { playAI(); }, "", this);
    commands.registerCommand("playHotSeat", [this] { playHotSeat(); }, "", this);
    commands.registerCommand("issueChallenge", [this] { issueChallenge(); }, "", this);
    m_issueChallengeButton->setVisible(!client.getUserName().empty() && !launcher.isLaunchedExternally());
    // Follows later changes of the session: the button appears when a login succeeds and goes when
    // it doesn't. An external launch keeps it hidden in both cases.
    session.addListener([this](bool ok, const std::string&, int) {
        m_issueChallengeButton->setVisible(ok && !m_launcher.isLaunchedExternally());
    }, this);
}

ArmiesPlayController::~ArmiesPlayController()
{
    m_session.removeListener(this);
}

void ArmiesPlayController::windowClosing()
{
    m_session.removeListener(this);
    m_commands.unregisterOwner(this);
}

bool ArmiesPlayController::complete() const
{
    return m_first.flag != nullptr && m_first.era != nullptr && m_first.points != nullptr && m_first.name != nullptr &&
           m_issueChallengeButton != nullptr && m_playAIButton != nullptr && m_playHotSeatButton != nullptr;
}

void ArmiesPlayController::setPlayerChoices(const std::vector<armies::PlayerChoice>& choices)
{
    if (!complete())
        return;
    m_choices = choices;
    // An AI opponent is offered for exactly one army; with two, both sides are already taken.
    m_playAIButton->setVisible(m_choices.size() == 1);
    // With one army, Hot Seat asks the armies list for the second player's; a launch names its
    // players itself.
    m_playHotSeatButton->setVisible(m_choices.size() != 1 || !m_launcher.isLaunchedExternally());
    const float rowHeight = m_first.name->getContentSize().height;
    ax::Node* parent = m_first.flag->getParent();
    // The first army uses the layout's own widgets. Each later row is cloned from the one before,
    // so with a height of 40 the third row lies 80 below the first.
    ArmyRowWidgets current = m_first;
    m_rows.clear();
    loadFlagSheet(m_mod);
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (i > 0) {
            current.flag = armiesplay::cloneBelow(current.flag, parent, rowHeight);
            current.era = armiesplay::cloneBelow(current.era, parent, rowHeight);
            current.points = armiesplay::cloneBelow(current.points, parent, rowHeight);
            current.name = armiesplay::cloneBelow(current.name, parent, rowHeight);
        }
        m_rows.push_back(current);
        const std::string& name = m_choices[i].armyName;
        // An army that is refused or can't be loaded keeps its place, but its row is not filled.
        if (acceptArmyName(m_windows, name) && armies::ArmySpecChoice::load(name, m_specs, m_specs.playerFolder()) != nullptr)
            fillArmyRow(current, name, m_specs, m_mod);
    }
}

void ArmiesPlayController::playAI()
{
    m_windows.showWindow(staticmodel::window::kChooseAIArmy);
    auto* chooser = m_windows.getController<ChooseAIArmyController>("choose-ai-army");
    if (chooser == nullptr || m_choices.empty() || !acceptArmyName(m_windows, m_choices[0].armyName))
        return;
    // Loaded just to read its era and maximum size, which become the limits for the AI's army.
    auto first = armies::ArmySpecChoice::load(m_choices[0].armyName, m_specs, m_specs.playerFolder());
    if (first == nullptr)
        return;
    armies::ForceBuilderRestrictions restrictions;
    restrictions.era = armies::eraOfSpecName(first->spec().name());
    restrictions.points = first->maxPointsSize();
    chooser->setPlayerChoices(m_choices, restrictions);
}

// With one army, the second player's is chosen in the armies list, which hands both back to this
// window; with two, the scenario is next.
void ArmiesPlayController::playHotSeat()
{
    if (m_choices.size() == 1) {
        // This window goes with its controller: only what is kept here is used after.
        const std::string first = m_choices[0].armyName;
        // A local reference, because m_windows can't be read once closeWindow has destroyed this
        // controller. The army name above is copied for the same reason.
        menuui::WindowManager& windows = m_windows;
        windows.closeWindow(staticmodel::window::kArmiesPlay);
        // The list may still be open from when it led here, and is then reused.
        if (!windows.isOpen(staticmodel::window::kArmiesList))
            windows.showWindow(staticmodel::window::kArmiesList);
        if (auto* list = windows.getController<ArmiesListController>("armies-list"))
            list->chooseSecondArmy(first);
        return;
    }
    m_windows.showWindow(staticmodel::window::kChooseArmyBuilderScenario);
    auto* scenarios = m_windows.getController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    if (scenarios != nullptr && !m_choices.empty())
        scenarios->setPlayerChoices(m_choices);
}

void ArmiesPlayController::issueChallenge()
{
    m_windows.showWindow(staticmodel::window::kChooseArmyBuilderScenario);
    auto* scenarios = m_windows.getController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    if (scenarios != nullptr && !m_choices.empty())
        scenarios->setChallengeArmy(m_choices[0].armyName);
}

ChooseAIArmyController::ChooseAIArmyController(ax::Node* root, armies::ArmySpecList& specs,
    menuui::WindowManager& windows, net::PlayerContent&, const staticmodel::Mod& mod,
    scripting::CommandManager& commands, net::LauncherHandler& launcher)
    : m_root(root)
    , m_windows(windows)
    , m_commands(commands)
    , m_launcher(launcher)
    , m_picker(root, "ChooseAIArmy", specs, mod)
{
    // The picker's callbacks are set before its list is built. eraLocked reads the flag at each
    // call, so the era becomes locked as soon as a first AI army is chosen.
    m_picker.onChooseSpec = [this](int32_t index) { chooseSpec(index); };
    m_picker.eraLocked = [this] { return m_choosingSecondAI; };
    const bool listed = m_picker.buildNationList();
    m_titleLabel = menuui::findChildText(root, "titleLabel");
    // Missing widgets are logged and nothing more; the back command is still registered, so the
    // window can be left.
    if (!listed || m_picker.mainScrollView() == nullptr || m_picker.eraMarker() == nullptr ||
        m_picker.pointsMarker() == nullptr || m_titleLabel == nullptr)
        logger_log(LOGGER_WARNING, "ChooseAIArmyController: Missing UI elements");
    commands.registerCommand("backFromChooseAIArmy", [this] { back(); }, "", this);
}

ChooseAIArmyController::~ChooseAIArmyController()
{
    m_commands.unregisterOwner(this);
}

bool ChooseAIArmyController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return m_picker.mouseScrolled(point, scroll);
}

void ChooseAIArmyController::setPlayerChoices(const std::vector<armies::PlayerChoice>& choices,
    const armies::ForceBuilderRestrictions& restrictions)
{
    m_choices = choices;
    m_restrictions = restrictions;
    m_picker.build(restrictions, false);
}

// Serves two cases. With the player's army in m_choices, one pick makes two, and the AI gets the
// size in m_restrictions. With no choices, the first pick takes the picker's selected size, say
// 1500, and keeps it in m_restrictions, so the second AI also gets 1500. An AI choice has an empty
// army name and carries the spec's name instead.
void ChooseAIArmyController::chooseSpec(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_picker.specs().size()))
        return;
    const int32_t points = m_choices.empty() ? m_picker.selectedPointsValue() : m_restrictions.points;
    m_choices.push_back(armies::PlayerChoice{std::string(), m_picker.specs()[static_cast<size_t>(index)]->name(),
        points});
    if (m_choices.size() == 1) {
        if (m_titleLabel != nullptr) {
            // Saved so that back can restore it when the first AI pick is given up.
            m_savedTitle = m_titleLabel->getString();
            m_titleLabel->setString("Choose 2nd AI Force");
        }
        m_choosingSecondAI = true;
        m_restrictions.points = points;
        return;
    }
    m_windows.showWindow(staticmodel::window::kChooseArmyBuilderScenario);
    if (auto* scenarios =
            m_windows.getController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario"))
        scenarios->setPlayerChoices(m_choices);
}

void ChooseAIArmyController::back()
{
    // Giving up the first AI pick stays in this window and starts again with no choices;
    // chooseSpec then takes its size from the picker once more.
    if (m_choosingSecondAI) {
        m_choices.clear();
        m_choosingSecondAI = false;
        if (m_titleLabel != nullptr)
            m_titleLabel->setString(m_savedTitle);
        return;
    }
    if (!m_launcher.isLaunchedExternally()) {
        m_windows.closeCurrentWindow();
        return;
    }
    std::string error;
    // In an external launch there is no earlier window to return to, so going back ends the run.
    m_commands.runText("exit();", error);
}

} // namespace wincontrollers
