// The in-memory history of recent log lines, shown by the command console and summarised by test runs.
#pragma once

#include <atomic>
#include <deque>
#include <string>

namespace vdl::utils {

class LogHistory {
public:
    struct Line {
        std::string text;
        int level = 0;
    };

    // A list holding more than this many entries drops its oldest before the next append.
    static constexpr size_t kWindow = 128;

    // The history of the log file at `logFilePath` (used only in the report).
    explicit LogHistory(std::string logFilePath);
    // Stops being the process-wide history when it is.
    ~LogHistory();
    LogHistory(const LogHistory&) = delete;
    LogHistory& operator=(const LogHistory&) = delete;

    // The process-wide history `logger_log` feeds, or null.
    static LogHistory* current();
    // Installs the process-wide history (not owned; null removes it).
    static void setCurrent(LogHistory* history);

    // Stores one log message: "<level name>: <text>" split at newlines; counts warnings, errors, fatals.
    void addLine(const std::string& text, int level);
    // Stores console text split at newlines, at level info and without a level prefix.
    void addText(const std::string& text);

    // Entries in the all-lines list (`all`) or in the info-lines list.
    size_t lineCount(bool all) const;
    // The entry at `index` of the chosen list.
    const Line& lineAt(size_t index, bool all) const;
    // Changes with every stored entry; a viewer redraws when it changes.
    int revision() const { return m_revision; }

    int warningCount() const { return m_warnings; }
    int errorCount() const { return m_errors; }
    int fatalCount() const { return m_fatals; }

    // Logs the warning, error and critical counts that are above 0 and where the full log is.
    void report() const;
    // The info-lines list joined with "\n".
    std::string infoText() const;

private:
    void store(const std::string& piece, int level);

    std::deque<Line> m_infoLines;
    std::deque<Line> m_allLines;
    int m_revision = 0;
    int m_warnings = 0;
    int m_errors = 0;
    int m_fatals = 0;
    std::string m_logFilePath;
};

} // namespace vdl::utils
