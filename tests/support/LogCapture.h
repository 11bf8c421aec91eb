// Captures the game's log lines while it lives, so a test can assert on what its code logged.
#pragma once

#include "utils/Log.h"
#include "utils/LogHistory.h"

#include <string>
#include <vector>

namespace vdl::test {

// Installs a fresh process-wide log history and a minimum level (info unless given) for the
// lifetime of the object, and restores the previous history and level afterwards.
class LogCapture {
public:
    explicit LogCapture(unsigned level = LOGGER_INFO)
        : m_previous(vdl::utils::LogHistory::current())
        , m_previousLevel(logger_getLevel())
    {
        logger_setLevel(level);
        vdl::utils::LogHistory::setCurrent(&m_history);
    }
    ~LogCapture()
    {
        vdl::utils::LogHistory::setCurrent(m_previous);
        logger_setLevel(m_previousLevel);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every captured line ("<level name>: <text>"; later lines of a multi-line message bare).
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        for (size_t i = 0; i < m_history.lineCount(true); ++i)
            result.push_back(m_history.lineAt(i, true).text);
        return result;
    }
    // How many captured lines equal `line` exactly ("warning: Unhandled command: foo").
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (const std::string& text : lines())
            n += text == line;
        return n;
    }
    bool has(const std::string& line) const { return count(line) > 0; }
    // Whether some captured line contains `text`.
    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    int warnings() const { return m_history.warningCount(); }
    const vdl::utils::LogHistory& history() const { return m_history; }

private:
    vdl::utils::LogHistory m_history{"captured"};
    vdl::utils::LogHistory* m_previous;
    unsigned m_previousLevel;
};

} // namespace vdl::test
