// Captures the log lines written while it lives (through a private log history) so that tests can
// assert on expected warnings. Also sets the minimum level for its lifetime.
#pragma once

#include "utils/Log.h"
#include "utils/LogHistory.h"

#include <string>
#include <vector>

class LogCapture {
public:
    explicit LogCapture(unsigned level = LOGGER_INFO)
        : m_history("test")
        , m_previous(vdl::utils::LogHistory::current())
        , m_previousLevel(logger_getLevel())
    {
        vdl::utils::LogHistory::setCurrent(&m_history);
        logger_setLevel(level);
    }
    ~LogCapture()
    {
        vdl::utils::LogHistory::setCurrent(m_previous);
        logger_setLevel(m_previousLevel);
    }

    // Every captured line as "<level>: <message>".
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
        for (const auto& text : lines())
            n += text == line;
        return n;
    }
    bool has(const std::string& line) const { return count(line) > 0; }
    int warnings() const { return m_history.warningCount(); }

private:
    vdl::utils::LogHistory m_history;
    vdl::utils::LogHistory* m_previous;
    unsigned m_previousLevel;
};
