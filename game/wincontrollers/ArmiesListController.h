// The armies list ("armies-list"), entry of the army builder: the player's saved armies with flag,
// era, points and name, each with edit, delete (after a question) and use buttons. Use hands the
// army on to "armies-play", collects both armies of a local two-player launch or of a hot seat
// asked for there, or uploads it to a
// Force Builder challenge and ends the run. Force Builder restrictions (size, era, nation) hide
// armies that break them. The list follows the player's files on the service: it starts a
// synchronisation when a user is logged in and refreshes whenever one has ended.
#pragma once

#include "menuui/WindowController.h"
#include "net/SessionWindows.h"
#include "wincontrollers/Forward.h"
#include "wincontrollers/VisibleRows.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

class ArmiesListController final : public WindowController {
public:
    ArmiesListController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        armies::ArmySpecList& specs, const staticmodel::Mod& mod, net::PlayerContent& content, net::Client& client,
        net::NetSession& session, net::LauncherHandler& launcher);
    ~ArmiesListController() override;

    void windowClosing() override;
    // Shows the rows the view has scrolled to.
    void update(float dt) override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }

    void setForceBuilderUpload(bool upload) { m_forceBuilderUpload = upload; }
    // Restricts the list as the session's Force Builder restrictions do when the list opens.
    void setRestrictions(const armies::ForceBuilderRestrictions& restrictions);
    void refreshList();
    void refreshAndSync();

    void editArmy(size_t row);
    void deleteArmy(size_t row);
    void useArmy(size_t row);
    void confirmDelete();
    void cancelDelete();
    // Hot seat on one device: `first` is the first player's army; the list, narrowed to its era and
    // size, asks for the second player's, and Use hands both to "armies-play".
    void chooseSecondArmy(const std::string& first);
    void back();

    const std::vector<std::string>& names() const { return m_names; }
    const armies::ForceBuilderRestrictions& restrictions() const { return m_restrictions; }
    const std::string& firstPlayerArmy() const { return m_firstPlayerArmy; }
    const std::string& pendingDeleteName() const { return m_pendingDeleteName; }
    // The seven widgets of a row: flag, era, points, name, edit, delete, use.
    using Row = std::array<ax::ui::Widget*, 7>;
    // The rows made: only as many as the view shows at once, each showing the army `rowOf` names.
    const std::vector<Row>& rows() const { return m_rows; }
    size_t rowOf(size_t made) const { return m_visible.rowOf(made); }

private:
    void setRestrictedArmyChoices();
    void showVisibleRows();
    Row makeRow(size_t slot);
    void updateTitle();
    void uploaded(int result);
    // Takes back the callbacks and commands handed to the longer-lived objects.
    void releaseServices();
    bool twoHumanLaunch() const;

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    armies::ArmySpecList& m_specs;
    const staticmodel::Mod& m_mod;
    net::PlayerContent& m_content;
    net::Client& m_client;
    net::NetSession& m_session;
    net::LauncherHandler& m_launcher;

    std::vector<std::string> m_names;
    ax::ui::ScrollView* m_mainScrollView = nullptr;
    ax::ui::Layout* m_confirmDeletePanel = nullptr;
    ax::ui::Text* m_confirmDeleteText = nullptr;
    ax::ui::Text* m_pointsTargetText = nullptr;
    ax::ui::Text* m_totalLabel = nullptr;
    std::string m_pendingDeleteName;
    bool m_templateFound = false;
    Row m_template{};
    std::vector<Row> m_rows;
    ScrolledRows m_visible;
    float m_rowsY = 0.0f;
    float m_rowHeight = 0.0f;
    bool m_forceBuilderUpload = false;
    std::string m_firstPlayerArmy;
    armies::ForceBuilderRestrictions m_restrictions;
    std::string m_title; // the layout's title, shown again when a hot seat's second pick is given up
    // Cleared when the controller goes: a service answer still on its way finds it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace wincontrollers
