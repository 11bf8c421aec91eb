/*
 * Keeps the latest log lines in memory in two bounded lists, one for every level and one for info
 * and above, and counts warnings, errors and fatals. `logger_log` finds the installed history
 * through an atomic pointer and calls `addLine` with its own mutex held, so nothing on that path
 * may log. Text is split into single lines before it is stored.
 */
#include "utils/LogHistory.h"

#include "utils/Log.h"
#include "utils/Strings.h"

#include <climits>

namespace vdl::utils {

namespace {
std::atomic<LogHistory*> g_current{nullptr};

// Trims before it appends, so a full list settles at kWindow + 1 lines.
void appendWindowed(std::deque<LogHistory::Line>& list, const std::string& text, int level)
{
    if (list.size() > LogHistory::kWindow)
        list.pop_front();
    list.push_back({text, level});
}
} // namespace

LogHistory::LogHistory(std::string logFilePath)
    : m_logFilePath(std::move(logFilePath))
{
}

LogHistory::~LogHistory()
{
    // The process's history goes among the last things at exit, before whatever is torn down
    // after it and still logs (the battle log's last words): they then log without one.
    LogHistory* self = this;
    // Clears the pointer only if it still names this object; a history installed since stays.
    g_current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

LogHistory* LogHistory::current()
{
    return g_current.load(std::memory_order_acquire);
}

void LogHistory::setCurrent(LogHistory* history)
{
    g_current.store(history, std::memory_order_release);
}

void LogHistory::store(const std::string& piece, int level)
{
    if (level >= static_cast<int>(LOGGER_INFO))
        appendWindowed(m_infoLines, piece, level);
    appendWindowed(m_allLines, piece, level);
    // Wraps to 0 after INT_MAX - 1, so the signed counter can't overflow.
    m_revision = m_revision == INT_MAX - 1 ? 0 : m_revision + 1;
}

void LogHistory::addLine(const std::string& text, int level)
{
    // The level name is added before the split, so a warning "a\nb" is stored as "warning: a" and
    // "b", yet counts once below.
    std::string line = logger_levelName(static_cast<unsigned>(level));
    line += ": ";
    line += text;
    for (const std::string& piece : splitString(line, '\n'))
        store(piece, level);
    if (level == static_cast<int>(LOGGER_WARNING))
        ++m_warnings;
    else if (level == static_cast<int>(LOGGER_ERROR))
        ++m_errors;
    else if (level == static_cast<int>(LOGGER_FATAL))
        ++m_fatals;
}

void LogHistory::addText(const std::string& text)
{
    for (const std::string& piece : splitString(text, '\n'))
        store(piece, LOGGER_INFO);
}

size_t LogHistory::lineCount(bool all) const
{
    return all ? m_allLines.size() : m_infoLines.size();
}

const LogHistory::Line& LogHistory::lineAt(size_t index, bool all) const
{
    // Index 0 is the oldest line kept; an index past the end throws.
    return all ? m_allLines.at(index) : m_infoLines.at(index);
}

// When this history is the current one, these lines come back through `addLine` and can raise the
// counts; each count is formatted before its own line is added.
void LogHistory::report() const
{
    if (m_warnings > 0)
        logger_log(LOGGER_WARNING, "%d warning log lines", m_warnings);
    if (m_errors > 0)
        logger_log(LOGGER_ERROR, "%d error log lines", m_errors);
    if (m_fatals > 0)
        logger_log(LOGGER_FATAL, "%d critical log lines", m_fatals);
    if (m_warnings > 0 || m_errors > 0 || m_fatals > 0)
        logger_log(LOGGER_INFO, "See full log file at: %s", m_logFilePath.c_str());
}

std::string LogHistory::infoText() const
{
    std::string text;
    for (size_t i = 0; i < m_infoLines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += m_infoLines[i].text;
    }
    return text;
}

} // namespace vdl::utils
