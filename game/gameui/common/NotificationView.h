// Short timed messages in the battle screen's "textNotify": each message is wrapped into display
// lines that stay for a time that grows with its length; newer messages go above older ones and
// stay at least as long as those already shown. One view lives for the whole process; the
// in-game UI binds it to each map overlay, clears it when a scenario loads and ages it each frame.
#pragma once

#include "gameui/common/Forward.h"

#include <string>
#include <vector>

namespace gameui {

class NotificationView final {
public:
    // A message of this age or younger sent again is not shown twice.
    static constexpr float kDuplicateWindow = 0.133334f;
    // Characters take this many points each when lines are wrapped.
    static constexpr float kCharacterWidth = 5.0f;

    struct Entry {
        std::string line;    // one wrapped display line
        std::string message; // the whole message it belongs to
        float age = 0.0f;    // seconds since it was added
        float expiry = 0.0f; // age beyond which it goes
    };

    // Null unbinds; binding a text while none was bound shows the messages that waited.
    void bindText(ax::ui::Text* text);
    // Shown for 1.8 s plus 0.6 s per word (runs of characters other than space, tab and newline).
    void addMessage(const std::string& message);
    // "clearLog" clears the view, "." only redraws it.
    void addTimedMessage(const std::string& message, float seconds);
    void clear();
    // Takes `message` off the view (and out of the waiting ones) before its time: what it asked
    // for no longer holds.
    void withdraw(const std::string& message);
    void update(float dt);

    const std::vector<Entry>& entries() const { return m_entries; }
    size_t pendingCount() const { return m_pending.size(); }

    // The display lines of `message` for a control `width` points wide: at most as many words per
    // line as keep 5 x its characters below the width; a word too wide for any line is cut by
    // characters into lines of its own, so every message ends.
    static std::vector<std::string> wrap(const std::string& message, float width);

private:
    struct Pending {
        std::string message;
        float seconds;
    };

    void redraw();

    ax::ui::Text* m_text = nullptr;
    std::vector<Entry> m_entries; // top line first
    std::vector<Pending> m_pending;
};

} // namespace gameui
