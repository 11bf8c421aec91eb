// The developer's command console: a band at the top of the screen on the console layer that
// shows the tail of the in-memory log, takes a typed line after the prompt "> " and runs it
// through the command manager when enter is pressed, completes command names with tab and scrolls
// with the mouse wheel. While open it is the attached text-input client and its key bindings are
// the key handler's console bindings (enter runs the line, tab completes, backspace deletes,
// escape closes), so no window binding acts on what is typed.
//
// Opened by the command "showCommandInterface" (the window manager binds the grave accent key and
// ctrl + y to it), closed by "hideCommandInterface" or escape. Built once by the composition root;
// main thread only.
#pragma once

#include "base/Vec2.h"
#include "menuui/Forward.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/WindowInput.h"
#include "platform/IMEDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace menuui {

class KeyHandler;
class KeyMap;

class CommandInterface final : public ax::IMEDelegate, public ConsoleOverlay {
public:
    // Font of the console's lines and their largest size; a narrower screen takes a smaller one,
    // so that a line of kCompletionColumns characters fits the band's width.
    static constexpr const char* kFontName = "Monaco";
    static constexpr float kFontSize = 32.0f;
    // Longest part of a log line shown, in bytes.
    static constexpr size_t kMaxLineBytes = 256;
    // Width of the completion list, in characters.
    static constexpr size_t kCompletionColumns = 80;

    // Registers "showCommandInterface", "hideCommandInterface", "verbose" and "help" (the commands
    // there are, in columns) with the console as owner. `logHistory` is the process-wide history whose lines are shown. Closed at first.
    CommandInterface(ax::Layer& layer, const scripting::ScriptMethodFactory& scriptFactory,
                     scripting::CommandManager& commandManager, KeyHandler& keyHandler, core::Config& config,
                     const KeyMap& keyNames, vdl::utils::LogHistory& logHistory);
    ~CommandInterface() override;

    // --- Opening and closing -------------------------------------------------------------------
    // Shows the band, takes the keyboard (console bindings and text input) and lays out the lines
    // for the current visible size. Nothing when already open.
    void show();
    // Hides the band, empties the input and gives the keyboard back. Nothing when closed.
    void hide();
    bool isOpen() const { return m_open; }

    // --- Per frame and input -------------------------------------------------------------------
    // Redraws the lines when the log changed; drops the "skip the next text" mark.
    void update(float dt) override;
    // A wheel turn at `position` (layer coordinates): scrolls the lines when open and the point is
    // on the band; true when consumed.
    bool mouseScrolled(const ax::Vec2& position, const ax::Vec2& amount) override;
    // Tab completion of the input against the registered command names.
    void complete();
    // Runs the input line: echoes "> " + line to the log, runs it through the command manager
    // and logs a parse error with its position; the input is emptied.
    void runInput();

    // --- Reading (the screen and tests) ---------------------------------------------------------
    const std::string& input() const { return m_input; }
    ax::Label* inputLabel() const { return m_inputLabel; }
    const std::vector<ax::Label*>& lineLabels() const { return m_lineLabels; }
    int32_t maxLines() const { return m_maxLines; }
    int32_t lineOffset() const { return m_lineOffset; }
    float lineHeight() const { return m_lineHeight; }
    float top() const { return m_top; }
    float consoleHeight() const { return m_consoleHeight; }
    float width() const { return m_width; }
    float fontSize() const { return m_fontSize; }
    bool isVerbose() const { return m_verbose; }
    // The key bindings the console installs while open.
    vdl::utils::KeyDescriptions& bindings() { return m_bindings; }

    // --- Text input (ax::IMEDelegate) ------------------------------------------------------------
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    std::string_view getContentText() override { return m_input; }

private:
    void redraw();
    void layOut();
    void showInput();
    // Lists the command names the player may type, in columns (tab with two or more candidates,
    // and "help").
    void listCommands(std::vector<std::string> names);
    ax::Label* makeLineLabel();
    size_t shownLineCount() const;

    ax::Layer& m_layer;
    scripting::CommandManager& m_commandManager;
    KeyHandler& m_keyHandler;
    vdl::utils::LogHistory& m_logHistory;
    vdl::utils::KeyDescriptions m_bindings;

    bool m_open = false;
    bool m_skipNextText = false;
    ax::Label* m_inputLabel = nullptr;
    ax::DrawNode* m_background = nullptr;
    std::vector<ax::Label*> m_lineLabels;
    std::string m_input;
    int32_t m_maxLines = 0;
    int32_t m_lastShownCounter = -1;
    float m_consoleHeight = 0.0f;
    float m_lineHeight = 0.0f;
    float m_fontSize = kFontSize;
    float m_scrollX = 0.0f;
    float m_scrollY = 0.0f;
    int32_t m_lineOffset = 0;
    float m_width = 0.0f;
    float m_left = 0.0f;
    float m_top = 0.0f;
    bool m_verbose = false;
};

} // namespace menuui
