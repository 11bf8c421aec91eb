/*
 * Receives hardware key events and text-keyboard characters from the dispatcher and routes each
 * press to the capture, the console, or the window's bindings with the base ones behind them.
 * Control characters from the text keyboard become a press and a release, so they take the same
 * route. The set of held keys supplies both the modifier flags of later presses and the answer to
 * the held-action query. The listeners call back into this object, so its destructor removes them.
 */
#include "menuui/KeyHandler.h"

#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "menuui/KeyDescriptions.h"

namespace menuui {

namespace keyhandler {

constexpr int32_t kLastKey = 165;
constexpr int32_t kBackspace = 7;
constexpr int32_t kTab = 8;
constexpr int32_t kGrave = 123;
constexpr int32_t kEnter = 164;

// Turns away -1, the answer for an action without a key, and codes with modifier bits such as 4220
// (124 + 0x1000), because the held set records bare key codes.
bool isPlainKey(int32_t code)
{
    return code >= 0 && code <= kLastKey;
}

} // namespace keyhandler

KeyHandler::KeyHandler(ax::EventDispatcher* dispatcher)
    : m_dispatcher(dispatcher)
{
    if (m_dispatcher == nullptr)
        return;
    m_dispatcher->retain();
    auto* keyboard = ax::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](ax::EventKeyboard::KeyCode code, ax::Event*) {
        keyPressed(static_cast<int32_t>(code));
    };
    keyboard->onKeyReleased = [this](ax::EventKeyboard::KeyCode code, ax::Event*) {
        keyReleased(static_cast<int32_t>(code));
    };
    m_dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    m_keyboardListener = keyboard;
    // create returns an autoreleased object; this reference keeps the pointer valid for the
    // destructor.
    m_keyboardListener->retain();

    auto* text = ax::EventListenerCustom::create("iOSKeyboard", [this](ax::EventCustom* event) {
        if (const auto* character = static_cast<const char16_t*>(event->getUserData()))
            textKeyEvent(*character);
    });
    m_dispatcher->addEventListenerWithFixedPriority(text, 1);
    m_textListener = text;
    m_textListener->retain();
}

KeyHandler::~KeyHandler()
{
    if (m_dispatcher == nullptr)
        return;
    for (ax::EventListener* listener : {m_keyboardListener, m_textListener}) {
        m_dispatcher->removeEventListener(listener);
        listener->release();
    }
    m_dispatcher->release();
}

void KeyHandler::keyPressed(int32_t code)
{
    if (code == 0)
        return;
    // Read before this key is recorded, so a first press of ctrl arrives as plain 14 without the
    // control bit.
    const bool ctrl = isKeyHeld(kCtrlKey);
    const bool cmd = isKeyHeld(kCmdKey);
    const bool shift = isKeyHeld(kShiftKey);
    if (m_keyCapture) {
        // A copy: the capture may replace itself.
        KeyCapture capture = m_keyCapture;
        capture(code, ctrl, cmd);
    } else if (m_consoleBindings != nullptr) {
        // The result is ignored: while the console has the keys, nothing falls through to the
        // window or base bindings.
        m_consoleBindings->handleKey(code, shift, ctrl, cmd);
    } else if (m_windowBindings != nullptr) {
        // A key the window runs command text for stops there; a callback lets it go on.
        if (!m_windowBindings->handleKey(code, shift, ctrl, cmd) && m_baseBindings != nullptr)
            m_baseBindings->handleKey(code, shift, ctrl, cmd);
    } else if (m_baseBindings != nullptr) {
        m_baseBindings->handleKey(code, shift, ctrl, cmd);
    }
    // Recorded whoever took the press, so modifiers also work for the capture and the console.
    m_heldKeys.insert(code);
}

void KeyHandler::keyReleased(int32_t code)
{
    m_heldKeys.erase(code);
}

void KeyHandler::textKeyEvent(char16_t character)
{
    int32_t key = 0;
    switch (character) {
    case 8: key = keyhandler::kBackspace; break;
    case 9: key = keyhandler::kTab; break;
    case 10:
    case 13: key = keyhandler::kEnter; break;
    case 167: key = keyhandler::kGrave; break;
    default:
        if (character >= 32 && character <= 126) {
            if (m_consoleBindings != nullptr)
                m_consoleBindings->sendText(std::string(1, static_cast<char>(character)));
        }
        return;
    }
    // Character 9, for example, becomes key 8, released at once so that it is not left held.
    keyPressed(key);
    keyReleased(key);
}

bool KeyHandler::isActionHeld(int32_t actionId) const
{
    if (m_consoleBindings != nullptr || m_windowBindings == nullptr)
        return false;
    const int32_t primary = m_windowBindings->primaryKeyForAction(actionId);
    if (keyhandler::isPlainKey(primary) && isKeyHeld(primary))
        return true;
    const int32_t alternate = m_windowBindings->alternateKeyForAction(actionId);
    return keyhandler::isPlainKey(alternate) && isKeyHeld(alternate);
}

} // namespace menuui
