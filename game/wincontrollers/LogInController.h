// The multiplayer log-in and register windows ("multiplayer-login", "multiplayer-register"; which
// one follows from the layout's background). It validates the entries, keeps the user name in the
// settings and the password only in the password store (never in config.json, a file or a log
// line), starts the log-in or the registration with the service, and shows failures in a warning
// text with frames round the fields concerned. Tab and shift+tab move between the fields,
// cmd+v pastes.
#pragma once

#include "menuui/WidgetHelpers.h"
#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

class LogInController final : public WindowController {
public:
    // The key bindings of the fields: shift + tab, tab, cmd + v.
    static constexpr int32_t kPreviousFieldKey = 16392;
    static constexpr int32_t kNextFieldKey = 8;
    static constexpr int32_t kPasteKey = 8337;

    LogInController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        net::Client& client, core::Config& config, const scripting::ScriptMethodFactory& methods,
        const menuui::KeyMap& keyNames, art::FrameAnimationManager& animations, vdl::utils::PasswordStore& passwords,
        net::NetSession& session, net::LauncherHandler& launcher);
    ~LogInController() override;

    void windowClosing() override;
    ax::Node* getRootNode() override { return m_root; }
    vdl::utils::KeyDescriptions* getKeyBindings() override { return m_keys.get(); }
    void update(float dt) override;

    void logIn();
    void registerPlayer();
    void backFromLogin();
    void showLogInFailure(const std::string& message, int resultCode);
    void moveFocus(bool backwards);
    void paste();

    const std::vector<ax::ui::TextField*>& tabOrder() const { return m_tabOrder; }
    ax::ui::TextField* focusedField() const { return m_focusedField; }
    void setFocusedField(ax::ui::TextField* field) { m_focusedField = field; }
    bool registering() const { return m_registering; }
    // The two frames: visible, and the field each surrounds (null when hidden or none).
    ax::Node* frameParent(size_t index) const;
    bool frameVisible(size_t index) const;

private:
    void showWarning(const std::string& text);
    void frameField(size_t frame, ax::ui::TextField* field);
    void hideFrames();
    void keepCredentials(const std::string& userName, const std::string& password);
    void registered(bool ok, const std::string& message);

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    net::Client& m_client;
    core::Config& m_config;
    vdl::utils::PasswordStore& m_passwords;
    net::NetSession& m_session;
    net::LauncherHandler& m_launcher;

    ax::ui::ImageView* m_logInBackground = nullptr;
    ax::ui::ImageView* m_registerBackground = nullptr;
    ax::ui::ImageView* m_background = nullptr;
    ax::ui::TextField* m_userName = nullptr;
    ax::ui::TextField* m_password = nullptr;
    ax::ui::TextField* m_email = nullptr;
    ax::ui::TextField* m_confirmPassword = nullptr;
    std::vector<ax::ui::TextField*> m_tabOrder;
    ax::ui::TextField* m_focusedField = nullptr;
    ax::ui::Text* m_warning = nullptr;
    ax::Size m_warningArea;
    // The background's place and its children's heights as laid out.
    float m_baseY = 0.0f;
    std::vector<std::pair<ax::Node*, float>> m_childYs;
    float m_baseHeight = 0.0f;
    float m_warningHeight = 0.0f;
    std::unique_ptr<menuui::EightPieceFrame> m_frames[2];
    std::unique_ptr<vdl::utils::KeyDescriptions> m_keys;
    std::unique_ptr<menuui::AnimatedSprite> m_spinner;
    bool m_registering = false;
    std::pair<std::string, std::string> m_registeringAs;
    // Set while the controller lives: a registration answer after the window closed does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Whether `address` (already trimmed) is an e-mail address as the register window accepts it.
bool isValidEmailAddress(const std::string& address);

} // namespace wincontrollers
