/*
 * Keeps a filtered list of army names and shows it through a small set of reused widget rows.
 * refreshList rebuilds m_names and the row geometry, and showVisibleRows maps the rows in view to
 * slots, cloning widgets from a hidden template when a new slot is needed. The buttons lead to
 * editArmy, deleteArmy or useArmy with an index into m_names. m_restrictions drives the filter,
 * and m_firstPlayerArmy, when set, marks that the second player's army is being chosen. Callbacks
 * registered with longer-lived objects use this as their key and have to be taken back before the
 * controller goes.
 */
#include "wincontrollers/ArmiesListController.h"

#include "armies/ArmySession.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "core/LaunchParameters.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/PlayerContent.h"
#include "scripting/CommandManager.h"
#include "net/launcher/LauncherHandler.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ArmiesPlayControllers.h"
#include "wincontrollers/ArmyScreens.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/NewArmyController.h"

#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>
#include <limits>

namespace wincontrollers {

namespace armieslist {

constexpr const char* kWindowName = "ArmiesList";
// The order is the index order of Row: 0 is the flag, 1 to 3 are texts, 4 to 6 are buttons.
// refreshList, showVisibleRows and makeRow cast and dispatch by these indexes, so a change here
// must be made there too.
constexpr const char* kRowNames[7] = {"imgArmyNation", "armyEraText", "armyPointsText", "armyNameText",
    "editArmyButton", "deleteArmyButton", "useArmyButton"};
// How far the restriction text is moved down for each line after its first.
constexpr float kRestrictionLine = 33.0f;

// Entries are null where the layout lacks the widget, so a partly complete row still works.
void setRowVisible(const ArmiesListController::Row& row, bool visible)
{
    for (ax::ui::Widget* widget : row)
        if (widget != nullptr)
            widget->setVisible(visible);
}

std::string runExit(scripting::CommandManager& commands)
{
    std::string error;
    commands.runText("exit();", error);
    return error;
}

} // namespace armieslist

ArmiesListController::ArmiesListController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, armies::ArmySpecList& specs, const staticmodel::Mod& mod,
    net::PlayerContent& content, net::Client& client, net::NetSession& session, net::LauncherHandler& launcher)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_specs(specs)
    , m_mod(mod)
    , m_content(content)
    , m_client(client)
    , m_session(session)
    , m_launcher(launcher)
    , m_restrictions(session.getForceBuilderRestrictions())
{
    using armieslist::kWindowName;
    // The widgets are looked up first because setRestrictedArmyChoices and refreshList below use
    // them.
    m_mainScrollView = menuui::findChildScrollViewOrWarn(root, "mainScrollView", kWindowName);
    m_confirmDeletePanel = menuui::findChildLayoutOrWarn(root, "confirmDeletePanel", kWindowName);
    if (m_confirmDeletePanel != nullptr) {
        m_confirmDeletePanel->setPosition(ax::Vec2::ZERO);
        m_confirmDeletePanel->setVisible(false);
    }
    m_confirmDeleteText = menuui::findChildTextOrWarn(root, "confirmDeleteText", kWindowName);
    m_pointsTargetText = menuui::findChildTextOrWarn(root, "pointsTargetText", kWindowName);
    m_totalLabel = menuui::findChildTextOrWarn(root, "totalLabel", kWindowName);
    if (m_pointsTargetText != nullptr)
        m_pointsTargetText->setVisible(false);
    else
        logger_log(LOGGER_ERROR, "Could not find pointsTargetText within %s.", kWindowName);
    if (m_totalLabel != nullptr)
        m_totalLabel->setVisible(false);
    else
        logger_log(LOGGER_ERROR, "Could not find totalLabel within %s.", kWindowName);

    setRestrictedArmyChoices();
    refreshList();

    // Passes the restrictions as they stand when the command runs, including an era and size
    // narrowed by chooseSecondArmy.
    commands.registerCommand("newArmy", [this] {
        m_windows.showWindow(staticmodel::window::kNewArmy);
        if (auto* newArmy = m_windows.getController<NewArmyController>("new-army"))
            newArmy->setup(m_restrictions);
    }, "", this);
    commands.registerCommand("confirmDelete", [this] { confirmDelete(); }, "", this);
    commands.registerCommand("cancelDelete", [this] { cancelDelete(); }, "", this);
    commands.registerCommand("backFromArmiesList", [this] { back(); }, "", this);

    m_content.setOnSyncFinished([this] { refreshList(); }, this);
    // Covers a user who is logged in already; the session listener below covers a login that
    // succeeds later. Either way the list is rebuilt by the sync callback set above, which
    // therefore comes first.
    if (!m_client.getUserName().empty())
        m_content.listSyncedFiles();
    m_session.addListener([this](bool ok, const std::string&, int) {
        if (ok)
            m_content.listSyncedFiles();
    }, this);
    updateTitle();
}

// A controller may go without `windowClosing` (its window manager torn down, an error path): it
// takes back what it handed to the longer-lived objects either way.
ArmiesListController::~ArmiesListController()
{
    *m_alive = false;
    releaseServices();
}

void ArmiesListController::windowClosing()
{
    releaseServices();
}

// Removes by the same key, this, that the constructor registered with. The callbacks capture this,
// so one left behind would run on a destroyed controller. Both windowClosing and the destructor
// come here, so on one controller it may run twice.
void ArmiesListController::releaseServices()
{
    m_content.removeOnSyncFinished(this);
    m_session.removeListener(this);
    m_commands.unregisterOwner(this);
}

bool ArmiesListController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return menuui::scrollOnMouseWheel(m_mainScrollView, point, scroll.y);
}

void ArmiesListController::setRestrictions(const armies::ForceBuilderRestrictions& restrictions)
{
    m_restrictions = restrictions;
    setRestrictedArmyChoices();
    refreshList();
}

// Builds one text line per restriction and lowers the label by 33 for each line after the first.
// With size, era and a known nation all set there are three lines and the offset is -66; with size
// and nation there are two and it is -33.
void ArmiesListController::setRestrictedArmyChoices()
{
    if (m_restrictions.points <= 0 && m_restrictions.era.empty() && m_restrictions.nation.empty())
        return;
    std::string text;
    float offset = 0.0f;
    if (m_restrictions.points != 0)
        text = "Force Size: " + std::to_string(m_restrictions.points);
    if (!m_restrictions.era.empty()) {
        std::vector<std::string> eras;
        m_specs.eraDirs(eras);
        // An unknown era code is just logged: its line is still shown, and refreshList still
        // filters by it.
        if (std::find(eras.begin(), eras.end(), m_restrictions.era) == eras.end())
            logger_log(LOGGER_WARNING, "Era is restricted to '%s', but that era code is not recognised.",
                m_restrictions.era.c_str());
        if (m_restrictions.points != 0) {
            text += "\nEra: " + m_specs.eraTitle(m_restrictions.era);
            offset = -armieslist::kRestrictionLine;
        } else {
            text += "Era: " + m_restrictions.era;
        }
    }
    if (!m_restrictions.nation.empty()) {
        std::vector<const staticmodel::SideSpec*> sides;
        m_specs.sides(sides);
        const auto side = std::find_if(sides.begin(), sides.end(),
            [&](const staticmodel::SideSpec* candidate) { return candidate->code == m_restrictions.nation; });
        // An unknown nation adds no line, unlike an unknown era, because there is no side to take
        // a display name from.
        if (side == sides.end()) {
            logger_log(LOGGER_WARNING, "setRestrictedArmyChoices: unrecognised nation code '%s'",
                m_restrictions.nation.c_str());
        } else if (!text.empty()) {
            text += "\nNation: " + (*side)->displayName;
            offset -= armieslist::kRestrictionLine;
        } else {
            text = "Nation: " + (*side)->displayName;
        }
    }
    // Reached with no text when an unknown nation is the sole restriction; the labels are then
    // left as they are.
    if (text.empty())
        return;
    if (m_pointsTargetText != nullptr) {
        m_pointsTargetText->setString(text);
        m_pointsTargetText->setVisible(true);
        m_pointsTargetText->setPositionY(offset);
    }
    if (m_totalLabel != nullptr) {
        m_totalLabel->setString("Restrictions:");
        m_totalLabel->setVisible(true);
    }
}

void ArmiesListController::refreshList()
{
    // The template widgets are looked up once and then hidden. They stay in the layout as the
    // source for makeRow's clones and as the reference for positions, so they must not be removed.
    if (!m_templateFound) {
        m_templateFound = true;
        for (size_t i = 0; i < m_template.size(); ++i) {
            const char* name = armieslist::kRowNames[i];
            m_template[i] = i == 0 ? static_cast<ax::ui::Widget*>(menuui::findChildImageViewOrWarn(m_root, name,
                                         armieslist::kWindowName))
                : i < 4        ? static_cast<ax::ui::Widget*>(menuui::findChildTextOrWarn(m_root, name,
                                         armieslist::kWindowName))
                               : static_cast<ax::ui::Widget*>(menuui::findChildButtonOrWarn(m_root, name,
                                         armieslist::kWindowName));
        }
        armieslist::setRowVisible(m_template, false);
    }
    m_names.clear();
    m_specs.listArmyFiles(m_names);
    const armies::ForceBuilderRestrictions& limits = m_restrictions;
    if (limits.points != 0 || !limits.era.empty() || !limits.nation.empty()) {
        // Tells whether an army breaks a restriction. With a limit of 1000 points, an army whose
        // maximum size is 1000 stays and one of 1250 goes. An army that can't be read stays
        // listed, and one without a side passes the nation test.
        const auto breaks = [&](const std::string& name) {
            int32_t points = 0;
            int32_t maxPointsSize = 0;
            const armies::ArmySpec* spec =
                armies::ArmySpecChoice::peek(name, points, maxPointsSize, m_specs, m_specs.playerFolder());
            if (spec == nullptr)
                return false;
            return (limits.points != 0 && limits.points < maxPointsSize) ||
                   (!limits.era.empty() && armies::eraOfSpecName(spec->name()) != limits.era) ||
                   (!limits.nation.empty() && spec->side() != nullptr && spec->side()->code != limits.nation);
        };
        m_names.erase(std::remove_if(m_names.begin(), m_names.end(), breaks), m_names.end());
    }
    auto* nameTemplate = static_cast<ax::ui::Text*>(m_template[3]);
    if (nameTemplate == nullptr || m_mainScrollView == nullptr)
        return;
    const float rowHeight = nameTemplate->getContentSize().height;
    const float viewHeight = m_mainScrollView->getContentSize().height;
    const float count = static_cast<float>(m_names.size());
    // With a row height of 40 and a view height of 400, 5 armies give max(320, 160) = 320 and an
    // inner height of 400, which just fills the view; 20 armies give max(320, 760) = 760 and an
    // inner height of 840. The count is a float so that an empty list gives -1 here and not a
    // wrapped unsigned value.
    const float span = std::max(viewHeight - 2.0f * rowHeight, rowHeight * (count - 1.0f));
    m_mainScrollView->setInnerContainerSize(
        ax::Size(m_mainScrollView->getContentSize().width, 2.0f * rowHeight + span));
    // The template's name marks the lowest place: once the list outgrows the view, the last row
    // lands exactly on it and the first is one span higher.
    const float firstY = nameTemplate->getPositionY() + span;
    // Each row's band, as its name's, with half a row's room above and below for the flag and buttons.
    const float top = (1.0f - nameTemplate->getAnchorPoint().y) * rowHeight + 0.5f * rowHeight;
    std::vector<float> tops(m_names.size());
    for (size_t i = 0; i < m_names.size(); ++i)
        tops[i] = firstY - static_cast<float>(i) * rowHeight + top;
    // Both values must be set before showVisibleRows, whose callback computes row positions from
    // them.
    m_rowsY = firstY;
    m_rowHeight = rowHeight;
    loadFlagSheet(m_mod);
    // Bands are twice the row height while rows are one height apart, so neighbours overlap. With
    // a height of 40 and a centred anchor, a band reaches from 40 above the name's position to 40
    // below it.
    m_visible.setRows(std::move(tops), std::vector<float>(m_names.size(), 2.0f * rowHeight));
    // Shows the new names at once instead of waiting for the next update.
    showVisibleRows();
}

void ArmiesListController::update(float)
{
    showVisibleRows();
}

void ArmiesListController::showVisibleRows()
{
    if (m_mainScrollView == nullptr || m_template[3] == nullptr)
        return;
    // The flag keeps the vertical distance from the name that it has in the layout; the other
    // widgets are put on the name's own height.
    const float flagOffset = m_template[0] != nullptr ? m_template[0]->getPositionY() - m_template[3]->getPositionY()
                                                      : 0.0f;
    m_visible.show(*m_mainScrollView,
        [&](size_t slot, size_t row) {
            // Rows are made on first need and kept for reuse. push_back puts the new one at the
            // index m_rows.size(), so this relies on new slots being asked for in order, without
            // gaps.
            if (slot >= m_rows.size())
                m_rows.push_back(makeRow(slot));
            const Row& widgets = m_rows[slot];
            const float y = m_rowsY - static_cast<float>(row) * m_rowHeight;
            for (size_t k = 0; k < widgets.size(); ++k)
                if (widgets[k] != nullptr)
                    widgets[k]->setPosition(ax::Vec2(m_template[k]->getPositionX(), k == 0 ? y + flagOffset : y));
            fillArmyRow({static_cast<ax::ui::ImageView*>(widgets[0]), static_cast<ax::ui::Text*>(widgets[1]),
                            static_cast<ax::ui::Text*>(widgets[2]), static_cast<ax::ui::Text*>(widgets[3])},
                m_names[row], m_specs, m_mod);
        },
        [&](size_t slot, size_t row) { armieslist::setRowVisible(m_rows[slot], row != VisibleRows::kNone); });
}

// Clones go under the template's own parent, so positions taken from the template hold for them
// unchanged. A widget missing from the template stays null in the row.
ArmiesListController::Row ArmiesListController::makeRow(size_t slot)
{
    Row row{};
    for (size_t k = 0; k < row.size(); ++k) {
        if (m_template[k] == nullptr)
            continue;
        row[k] = m_template[k]->clone();
        m_template[k]->getParent()->addChild(row[k]);
    }
    for (size_t k = 4; k < 7; ++k) {
        if (row[k] == nullptr)
            continue;
        row[k]->setTouchEnabled(true);
        // The slot shows whichever row has scrolled into it.
        row[k]->setTouchCallback([this, slot, k](ax::Object*, ax::ui::Widget::TouchEventType type) {
            // The row is looked up at the moment of the touch, since a slot changes its army as
            // the view scrolls. The bounds check drops a touch on a slot that no longer stands for
            // a listed army.
            const size_t i = m_visible.rowOf(slot);
            if (type != ax::ui::Widget::TouchEventType::ENDED || i >= m_names.size())
                return;
            if (k == 4)
                editArmy(i);
            else if (k == 5)
                deleteArmy(i);
            else
                useArmy(i);
        });
    }
    return row;
}

// Shows the local files straight away; when a synchronisation follows, its end refreshes the list
// again.
void ArmiesListController::refreshAndSync()
{
    refreshList();
    if (!m_client.getUserName().empty())
        m_content.listSyncedFiles();
}

void ArmiesListController::editArmy(size_t row)
{
    if (row >= m_names.size() || !acceptArmyName(m_windows, m_names[row]))
        return;
    m_windows.showWindow(staticmodel::window::kEditArmy);
    // The editor is opened before its controller can be asked for, so an army that fails to load
    // means closing the window again.
    if (auto* editor = m_windows.getController<EditArmyController>("edit-army"))
        if (!editor->loadChoice(m_names[row]))
            m_windows.closeWindow(staticmodel::window::kEditArmy);
}

void ArmiesListController::deleteArmy(size_t row)
{
    if (row >= m_names.size())
        return;
    // Keeps the name and not the row: a sync that ends while the question is open rebuilds
    // m_names, and the same index could then mean another army.
    m_pendingDeleteName = m_names[row];
    if (m_confirmDeleteText != nullptr)
        m_confirmDeleteText->setString("Delete '" + m_pendingDeleteName + "'?");
    if (m_confirmDeletePanel != nullptr)
        m_confirmDeletePanel->setVisible(true);
}

void ArmiesListController::confirmDelete()
{
    // Copied first because cancelDelete clears m_pendingDeleteName.
    const std::string name = m_pendingDeleteName;
    cancelDelete();
    if (acceptArmyName(m_windows, name)) {
        armies::ArmySpecChoice::remove(name, m_specs.playerFolder());
        // The local file is removed above; this queues the matching delete for the player's
        // content on the service.
        m_content.queueDelete("armies/" + name + ".json");
    }
    refreshList();
}

void ArmiesListController::cancelDelete()
{
    if (m_confirmDeletePanel != nullptr)
        m_confirmDeletePanel->setVisible(false);
    m_pendingDeleteName.clear();
}

bool ArmiesListController::twoHumanLaunch() const
{
    return m_launcher.isLaunchedExternally() && !m_launcher.isAISide(0) && !m_launcher.isAISide(1);
}

// The order of the cases matters. An upload comes before the others. Otherwise an army goes
// straight to "armies-play" unless two armies are needed. In a two-human launch the first press
// stores the army through chooseSecondArmy and the second press finds m_firstPlayerArmy set and
// hands over both. A hot seat arrives with m_firstPlayerArmy already set, so its press takes the
// last branch.
void ArmiesListController::useArmy(size_t row)
{
    if (row >= m_names.size() || !acceptArmyName(m_windows, m_names[row]) ||
        !acceptArmyToPlay(m_windows, m_names[row], m_specs))
        return;
    const std::string name = m_names[row];
    if (m_forceBuilderUpload) {
        // The answer may come after the controller has gone. The lambda holds its own share of
        // m_alive and tests it before it touches this.
        m_client.uploadForceBuilder(core::launchChallengeArgument(), armies::ArmySpecChoice::filePath(name,
            m_specs.playerFolder()), [this, alive = m_alive](int result) {
                if (*alive)
                    uploaded(result);
            });
        return;
    }
    if (!twoHumanLaunch() && m_firstPlayerArmy.empty()) {
        m_windows.showWindow(staticmodel::window::kArmiesPlay);
        if (auto* play = m_windows.getController<ArmiesPlayController>("armies-play"))
            play->setPlayerChoices({armies::PlayerChoice{name, std::string(), 100}});
        return;
    }
    if (m_firstPlayerArmy.empty()) {
        chooseSecondArmy(name);
        return;
    }
    m_windows.showWindow(staticmodel::window::kArmiesPlay);
    if (auto* play = m_windows.getController<ArmiesPlayController>("armies-play"))
        play->setPlayerChoices({armies::PlayerChoice{m_firstPlayerArmy, std::string(), 100},
            armies::PlayerChoice{name, std::string(), 100}});
}

void ArmiesListController::chooseSecondArmy(const std::string& first)
{
    m_firstPlayerArmy = first;
    // If the first army's maximum size is 1500, armies up to 1500 of the same era remain on offer.
    // If it can't be loaded, the former restrictions stay and the second army is still asked for.
    // The nation restriction is not changed.
    if (auto choice = armies::ArmySpecChoice::load(first, m_specs, m_specs.playerFolder())) {
        m_restrictions.era = armies::eraOfSpecName(choice->spec().name());
        m_restrictions.points = choice->maxPointsSize();
    }
    refreshList();
    updateTitle();
}

void ArmiesListController::uploaded(int result)
{
    logger_log(LOGGER_INFO, "Uploaded Force Builder choices, result: %d", result);
    // The four known results show their message and then end the run, even those that report a
    // failure; the others leave the message null.
    const char* message = result == 0 ? "Uploaded Force successfully."
        : result == 1                 ? "Challenge not found."
        : result == 3                 ? "Challenge already started."
        : result == 14                ? "Session not found."
                                      : nullptr;
    if (message != nullptr)
        MessageController::showMessageThenRun(m_windows, message, "exit();");
    else
        // No answer, or one the table does not know: the army stays here to be sent again.
        MessageController::showMessage(m_windows, "Could not upload the force. Please try again.");
}

void ArmiesListController::updateTitle()
{
    ax::ui::Text* title = menuui::findChildText(m_root, "titleLabel");
    if (title == nullptr)
        return;
    // Saves the layout's title before the first overwrite, so that it can be put back later.
    if (m_title.empty())
        m_title = std::string(title->getString());
    if (!m_firstPlayerArmy.empty())
        title->setString(vdl::utils::translate("Choose Second Player's Force"));
    else
        title->setString(twoHumanLaunch() ? std::string(vdl::utils::translate("Choose First Player's Force")) : m_title);
}

void ArmiesListController::back()
{
    // Giving up a hot seat's second pick leads back to the whole list.
    if (!m_launcher.isLaunchedExternally() && m_firstPlayerArmy.empty()) {
        m_windows.showWindowClosingOthers(staticmodel::window::kStartMenu);
        return;
    }
    if (!m_firstPlayerArmy.empty()) {
        m_firstPlayerArmy.clear();
        // Takes back the era and size that chooseSecondArmy set, so refreshList lists other eras
        // and sizes again.
        m_restrictions.era.clear();
        m_restrictions.points = 0;
        refreshList();
        updateTitle();
        return;
    }
    // Left for an external launch with no first army chosen: there the run ends instead of going
    // to the start menu.
    armieslist::runExit(m_commands);
}

} // namespace wincontrollers
