/*
 * Runs both the log-in and the register window; the background image found in the layout decides
 * which one it is. Submitting checks the fields, then either hands the credentials to the session
 * and moves on at once, or asks the client for a new account and waits for its answer in
 * registered(). Messages go through showWarning, which resizes the box around them from
 * measurements taken in the constructor, and two movable frames mark the fields a message is
 * about. The focused field is shared state: the text fields' events and moveFocus set it, and
 * paste writes to it.
 */
#include "wincontrollers/LogInController.h"

#include "core/Config.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"
#include "scripting/CommandManager.h"
#include "net/launcher/LauncherHandler.h"
#include "utils/Log.h"

#include "platform/linux/pasteboard/Pasteboard.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "2d/Label.h"

#include <cmath>
#include <regex>
#include <utility>

namespace wincontrollers {

namespace login {

// Gives null both for a missing control and for one of another type, so callers test a single
// case.
ax::ui::TextField* findField(ax::Node* root, std::string_view name)
{
    return dynamic_cast<ax::ui::TextField*>(menuui::findChildByName(root, name));
}

// Text of nothing but blanks gives an empty string. For "  a b " the first kept character is at 2
// and the last at 4, so 4 - 2 + 1 = 3 characters remain and the inner blank is kept.
std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace login

// The whole text has to match, so surrounding blanks make it fail and callers trim first. After
// the last dot come two to six letters. The pattern is built once, on the first call.
bool isValidEmailAddress(const std::string& address)
{
    static const std::regex pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,6}", std::regex::ECMAScript);
    return std::regex_match(address, pattern);
}

// If a layout holds both backgrounds, the log-in one wins. With neither, the controller still
// handles focus, pasting and the way back, but registers no submit command and showWarning does
// nothing.
LogInController::LogInController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
    net::Client& client, core::Config& config, const scripting::ScriptMethodFactory& methods,
    const menuui::KeyMap& keyNames, art::FrameAnimationManager& animations, vdl::utils::PasswordStore& passwords,
    net::NetSession& session, net::LauncherHandler& launcher)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_client(client)
    , m_config(config)
    , m_passwords(passwords)
    , m_session(session)
    , m_launcher(launcher)
{
    m_logInBackground = menuui::findChildImageView(root, "imgLogInBackground");
    m_registerBackground = menuui::findChildImageView(root, "imgRegisterBackground");
    m_userName = login::findField(root, "textFieldUsername");
    m_password = login::findField(root, "textFieldPassword");
    if (m_logInBackground != nullptr) {
        m_background = m_logInBackground;
        // After a refused attempt the name typed stays for another try; the stored player's
        // password is not offered for it.
        const std::string& refused = session.refusedUserName();
        const std::string userName = refused.empty() ? config.getString("username") : refused;
        if (m_userName != nullptr)
            m_userName->setString(userName);
        if (m_password != nullptr)
            m_password->setString(userName.empty() || !refused.empty() ? std::string() : passwords.getPassword(userName));
        commands.registerCommand("logIn", [this] { logIn(); }, "", this);
        m_tabOrder = {m_userName, m_password};
    } else if (m_registerBackground != nullptr) {
        m_background = m_registerBackground;
        m_email = login::findField(root, "textFieldEmail");
        // Searched again below the register background, replacing the field found from the root
        // above.
        m_password = login::findField(m_registerBackground, "textFieldPassword");
        m_confirmPassword = login::findField(m_registerBackground, "textFieldConfirmPassword");
        commands.registerCommand("register", [this] { registerPlayer(); }, "", this);
        m_tabOrder = {m_userName, m_email, m_password, m_confirmPassword};
    } else {
        m_tabOrder = {m_userName, m_password};
    }
    // From here on the entries can be used without a null test, as the loops below and moveFocus
    // do.
    std::erase(m_tabOrder, nullptr);
    // The password is never shown, whatever the layout says.
    for (ax::ui::TextField* field : {m_password, m_confirmPassword})
        if (field != nullptr)
            field->setPasswordEnabled(true);

    m_warning = menuui::findChildText(root, "textWarning");
    if (m_warning != nullptr) {
        m_warning->setString("");
        // The laid-out size is the measure for every later message, so it is taken before
        // showWarning first changes the control.
        m_warningArea = m_warning->getContentSize();
    }
    m_frames[0] = std::make_unique<menuui::EightPieceFrame>(root, "fieldBorder");
    m_frames[0]->setVisible(false);
    m_frames[1] = std::make_unique<menuui::EightPieceFrame>(m_frames[0]->clone());
    m_frames[1]->setVisible(false);
    if (m_background != nullptr) {
        // Position, height and the children's places are recorded once. showWarning works from
        // these values each time, so one message's shift does not add to the next.
        m_baseY = m_background->getPositionY();
        for (ax::Node* child : m_background->getChildren())
            m_childYs.emplace_back(child, child->getPositionY());
        m_baseHeight = m_background->getContentSize().height;
        const float half = m_warning != nullptr ? m_warning->getContentSize().height * 0.5f : 0.0f;
        // The box's height while a message of normal size is shown: half the warning's height is
        // added, so 200 with a warning of 30 becomes 215.
        m_warningHeight = std::round(m_baseHeight + half);
    }

    m_keys = std::make_unique<vdl::utils::KeyDescriptions>(methods, commands, std::string(), std::string(), config,
        nullptr, keyNames);
    m_keys->bindKey(kPreviousFieldKey, [this] { moveFocus(true); });
    m_keys->bindKey(kNextFieldKey, [this] { moveFocus(false); });
    m_keys->bindKey(kPasteKey, [this] { paste(); });
    for (ax::ui::TextField* field : m_tabOrder) {
        field->setCursorEnabled(true);
        field->setEventCallback([this](ax::Object* sender, ax::ui::TextField::EventType type) {
            // Only gaining focus is tracked. The field stays the current one after its keyboard
            // closes, until another field takes over.
            if (type == ax::ui::TextField::EventType::ATTACH_WITH_IME)
                m_focusedField = static_cast<ax::ui::TextField*>(sender);
        });
    }
    m_spinner = std::make_unique<menuui::AnimatedSprite>(root, "spriteSpinner", animations);
    m_spinner->setVisible(false);
    // The log-in and register windows replace each other, the new one opening before the old one
    // closes: the command passes to the new window rather than standing behind the old one's.
    commands.removeCommand("backFromLogin");
    commands.registerCommand("backFromLogin", [this] { backFromLogin(); }, "", this);

    // Comes last because showWarning needs the measurements taken above. Started by a launcher,
    // the player has nothing to type here, so the controls are hidden and only the message and the
    // way back remain.
    if (m_launcher.isLaunchedExternally()) {
        for (ax::ui::TextField* field : m_tabOrder)
            field->setVisible(false);
        for (const char* name : {"textLogInHeading", "textUsername", "textPassword", "textSwitchToRegister",
                 "btnLogIn", "btnRegister", "btnSwitchToRegister", "panelUsernameBackground",
                 "panelPasswordBackground"})
            if (ax::Node* node = menuui::findChildByName(root, name))
                node->setVisible(false);
        if (m_warning != nullptr && m_warning->getString().empty())
            showWarning("Sorry, there was an error. Please press Back and try again.");
    } else if (!m_session.hasService()) {
        showWarning(net::NetSession::kNoService);
    }
}

// The answer to a registration can arrive after this object is gone; the callback looks at this
// flag before it touches the controller.
LogInController::~LogInController()
{
    *m_alive = false;
}

// Ends the key bindings and commands, whose functions hold a pointer to this object. They are
// removed by owner, not by name, since the window taking over may already have registered its own
// "backFromLogin".
void LogInController::windowClosing()
{
    m_keys.reset();
    m_commands.unregisterOwner(this);
}

void LogInController::update(float dt)
{
    // The spinner follows the flag each frame, so the code that starts or ends a registration only
    // sets m_registering.
    m_spinner->setVisible(m_registering);
    m_spinner->update(dt);
}

// The password is filed under the user name, and the log-in window looks it up by that same name.
void LogInController::keepCredentials(const std::string& userName, const std::string& password)
{
    m_config.setString("username", userName);
    m_passwords.setPassword(userName, password);
}

void LogInController::logIn()
{
    if (m_userName == nullptr || m_password == nullptr)
        return;
    const std::string userName = m_userName->getString();
    const std::string password = m_password->getString();
    // An empty field ends the attempt without a message.
    if (userName.empty() || password.empty())
        return;
    if (!m_session.hasService()) {
        showWarning(net::NetSession::kNoService);
        return;
    }
    m_client.clearLoggedOut();
    // The result is not awaited: the window changes at once. A refused name comes back through the
    // session when a log-in window is next built.
    m_session.logIn(userName, password);
    m_windows.switchWindow(staticmodel::window::kMultiplayer);
}

// The warning text is required along with the four fields, because each refusal has to be shown.
void LogInController::registerPlayer()
{
    if (m_userName == nullptr || m_email == nullptr || m_password == nullptr || m_confirmPassword == nullptr ||
        m_warning == nullptr)
        return;
    if (!m_session.hasService()) {
        showWarning(net::NetSession::kNoService);
        return;
    }
    const std::string userName = m_userName->getString();
    const std::string password = m_password->getString();
    // Only the email address is trimmed; the name and the password are taken exactly as typed.
    const std::string email = login::trimmed(m_email->getString());
    // The first field gets frame 0 and the second frame 1. A null second field hides frame 1, so
    // nothing is left over from an earlier refusal.
    const auto refuse = [this](const std::string& text, ax::ui::TextField* first, ax::ui::TextField* second) {
        showWarning(text);
        frameField(0, first);
        frameField(1, second);
    };
    if (userName.empty())
        return refuse("Please enter a username", m_userName, nullptr);
    // Compared before the test for an empty password, so that one asks for a password only when
    // both fields are empty.
    if (password != m_confirmPassword->getString())
        return refuse("Password fields are different", m_password, m_confirmPassword);
    if (password.empty())
        return refuse("Please enter a password", m_password, m_confirmPassword);
    // Tests the text as typed. An address of blanks gets past this and is refused below as
    // invalid, since trimming leaves it empty.
    if (m_email->getString().empty())
        return refuse("Please enter an email address", m_email, nullptr);
    if (!isValidEmailAddress(email))
        return refuse("Invalid email address", m_email, nullptr);
    hideFrames();
    showWarning("");
    // Kept as the player's only once the service has made the account.
    m_registeringAs = {userName, password};
    m_registering = true;
    // The callback holds only a weak reference, so a pending request does not keep the flag alive.
    // It acts only if the flag still exists and is still true.
    std::weak_ptr<bool> alive = m_alive;
    m_client.registerUser(userName, password, email, [this, alive](bool ok, const std::string& message) {
        if (!alive.expired() && *alive.lock())
            registered(ok, message);
    });
}

void LogInController::registered(bool ok, const std::string& message)
{
    m_registering = false;
    // Takes the credentials and empties the member in one step, so the password is not kept there
    // after either outcome.
    const auto [userName, password] = std::exchange(m_registeringAs, {});
    if (ok) {
        // Stored before the switch, because the log-in window reads the name and password while it
        // is being built.
        keepCredentials(userName, password);
        m_windows.switchWindow(staticmodel::window::kMultiplayerLogin);
        return;
    }
    showWarning(message.empty() ? "Couldn't register" : message);
}

void LogInController::showWarning(const std::string& text)
{
    if (m_warning == nullptr || m_background == nullptr)
        return;
    // The whole message, wrapped at the text's laid-out width; a taller one makes the box grow
    // downwards under it, the other controls staying where they are.
    m_warning->setString(text);
    // A height of 0 lets the label wrap at the given width and grow as tall as it needs, which is
    // what the next line measures.
    m_warning->setTextAreaSize(ax::Size(m_warningArea.width, 0.0f));
    const float needed = m_warning->getLabel() != nullptr ? std::ceil(m_warning->getLabel()->getContentSize().height) : 0.0f;
    const float height = std::max(m_warningArea.height, needed);
    m_warning->setTextAreaSize(ax::Size(m_warningArea.width, height));
    m_warning->setContentSize(ax::Size(m_warningArea.width, height));
    // A warning laid out 30 high that needs 50 gives an extra of 20. The box becomes 20 higher and
    // its position drops by 20, while the other children move up by 20 inside it; for a box
    // anchored at its bottom edge the two shifts cancel out and those controls stay put.
    const float extra = height - m_warningArea.height;
    m_background->setContentSize(
        ax::Size(m_background->getContentSize().width, (text.empty() ? m_baseHeight : m_warningHeight) + extra));
    m_background->setPositionY(m_baseY - extra);
    for (const auto& [child, y] : m_childYs)
        if (child != m_warning)
            child->setPositionY(y + extra);
    menuui::applyChildLayouts(m_root);
}

void LogInController::frameField(size_t frame, ax::ui::TextField* field)
{
    menuui::EightPieceFrame& border = *m_frames[frame];
    if (field == nullptr) {
        border.setVisible(false);
        return;
    }
    // The field's position is in its parent's coordinates, so the frame has to hang under the same
    // parent for the corner to fit.
    border.moveTo(field->getParent());
    const ax::Size size = field->getContentSize();
    // Goes from the anchor point back to the lower left corner: a field of 200 by 30 at (300,
    // 100), anchored at its centre, has its corner at (200, 85).
    const ax::Vec2 corner = field->getPosition() - ax::Vec2(size.width * field->getAnchorPoint().x,
                                                           size.height * field->getAnchorPoint().y);
    border.surround(corner, size);
    border.setVisible(true);
}

void LogInController::hideFrames()
{
    m_frames[0]->setVisible(false);
    m_frames[1]->setVisible(false);
}

// The first piece answers for the whole frame; a frame that is not valid has no parent to give.
ax::Node* LogInController::frameParent(size_t index) const
{
    const menuui::EightPieceFrame& border = *m_frames[index];
    return border.isValid() ? border.piece(0)->getParent() : nullptr;
}

bool LogInController::frameVisible(size_t index) const
{
    const menuui::EightPieceFrame& border = *m_frames[index];
    return border.isValid() && border.piece(0)->isVisible();
}

void LogInController::showLogInFailure(const std::string& message, int resultCode)
{
    if (m_userName == nullptr || m_password == nullptr || m_warning == nullptr || !m_frames[0]->isValid())
        return;
    // Frames from an earlier failure go first, since a message with another result code sets none
    // of its own.
    hideFrames();
    if (!message.empty()) {
        showWarning(message);
        // Given a message, the two fields are marked only for this code. Without a message they
        // are marked in any case and a general text is shown.
        if (resultCode == 18) {
            frameField(0, m_userName);
            frameField(1, m_password);
        }
        return;
    }
    frameField(0, m_userName);
    frameField(1, m_password);
    showWarning("Unrecognised username or password, please try again");
}

void LogInController::moveFocus(bool backwards)
{
    const auto at = std::find(m_tabOrder.begin(), m_tabOrder.end(), m_focusedField);
    // Does nothing until some field has had the focus, so there is always a known place to start
    // from.
    if (m_focusedField == nullptr || at == m_tabOrder.end())
        return;
    const size_t count = m_tabOrder.size();
    const size_t index = static_cast<size_t>(at - m_tabOrder.begin());
    // Wraps round at both ends. Adding count before subtracting keeps the unsigned index from
    // going below zero: with four fields, backwards from 0 is (0 + 4 - 1) % 4 = 3, and forwards
    // from 3 is 0.
    const size_t next = backwards ? (index + count - 1) % count : (index + 1) % count;
    m_tabOrder[next]->openKeyboard();
    m_focusedField = m_tabOrder[next];
}

// Replaces the field's whole text instead of inserting at the cursor. An empty pasteboard leaves
// the field as it is.
void LogInController::paste()
{
    const std::string text = ax::Pasteboard::general().string().value_or(std::string());
    if (!text.empty() && m_focusedField != nullptr)
        m_focusedField->setString(text);
}

// Under a launcher there is no menu to return to, so the program is told to exit. Below, the null
// test on the background matters: in a layout with neither image both pointers are null and would
// compare equal, leading to the log-in window instead of the start menu.
void LogInController::backFromLogin()
{
    if (m_launcher.isLaunchedExternally()) {
        std::string error;
        m_commands.runText("exit();", error);
        return;
    }
    // Register is reached from the log-in window, so its way back leads there.
    if (m_background != nullptr && m_background == m_registerBackground) {
        m_windows.switchWindow(staticmodel::window::kMultiplayerLogin);
        return;
    }
    m_windows.showWindowClosingOthers(staticmodel::window::kStartMenu);
}

} // namespace wincontrollers
