// The key handler: every key press and release of a hardware keyboard, and the text keyboard's
// control characters, go through here. A press goes to the key capture when one is installed,
// else to the console's bindings while the console is open, else to the topmost window's bindings
// and, when those do not run command text, to the window manager's base bindings. The handler
// also remembers which keys are held, for held actions such as panning the map.
//
// It owns no bindings: the window manager, the console and the keyboard settings screen install
// tables (or a capture) whose owners outlive every use. Main thread only.
#pragma once

#include "menuui/Forward.h"
#include "menuui/WindowInput.h"

#include <cstdint>
#include <functional>
#include <set>

namespace menuui {

class KeyHandler final : public WindowKeyRouting {
public:
    // Receives every key press while installed: key code, ctrl held, cmd held.
    using KeyCapture = std::function<void(int32_t code, bool ctrl, bool cmd)>;

    // Key codes of the modifier keys ("shift", "ctrl", "hyper" shown as "cmd").
    static constexpr int32_t kShiftKey = 12;
    static constexpr int32_t kCtrlKey = 14;
    static constexpr int32_t kCmdKey = 19;

    // Listens on `dispatcher` (retained) for keyboard events and the text keyboard's
    // "iOSKeyboard" events; null listens to nothing (the calls below still work).
    explicit KeyHandler(ax::EventDispatcher* dispatcher);
    ~KeyHandler() override;
    KeyHandler(const KeyHandler&) = delete;
    KeyHandler& operator=(const KeyHandler&) = delete;

    // --- Bindings (not owned; null removes) ----------------------------------------------------
    void setBaseBindings(vdl::utils::KeyDescriptions* bindings) override { m_baseBindings = bindings; }
    void setWindowBindings(vdl::utils::KeyDescriptions* bindings) override { m_windowBindings = bindings; }
    void setConsoleBindings(vdl::utils::KeyDescriptions* bindings) { m_consoleBindings = bindings; }
    vdl::utils::KeyDescriptions* baseBindings() const { return m_baseBindings; }
    vdl::utils::KeyDescriptions* windowBindings() const { return m_windowBindings; }
    vdl::utils::KeyDescriptions* consoleBindings() const { return m_consoleBindings; }
    // Replaces the key capture; an empty function removes it.
    void setKeyCapture(KeyCapture capture) { m_keyCapture = std::move(capture); }

    // --- Input ---------------------------------------------------------------------------------
    // A key went down: routed as described above, then recorded as held. Code 0 is ignored.
    void keyPressed(int32_t code);
    // A key went up: no longer held. Releases reach no bindings.
    void keyReleased(int32_t code);
    // One character of the text keyboard: printable ASCII goes to the console's text handler
    // while the console is open; backspace, tab, return and the section sign press and release
    // backspace, tab, enter and the grave accent; anything else is ignored.
    void textKeyEvent(char16_t character);

    // --- Questions -----------------------------------------------------------------------------
    bool isKeyHeld(int32_t code) const { return m_heldKeys.count(code) != 0; }
    // Whether the key of a held action (primary or alternate, in the window's bindings) is down;
    // false while the console is open or without window bindings.
    bool isActionHeld(int32_t actionId) const;

private:
    vdl::utils::KeyDescriptions* m_baseBindings = nullptr;
    vdl::utils::KeyDescriptions* m_windowBindings = nullptr;
    vdl::utils::KeyDescriptions* m_consoleBindings = nullptr;
    KeyCapture m_keyCapture;
    std::set<int32_t> m_heldKeys;
    ax::EventDispatcher* m_dispatcher = nullptr;
    ax::EventListener* m_keyboardListener = nullptr;
    ax::EventListener* m_textListener = nullptr;
};

} // namespace menuui
