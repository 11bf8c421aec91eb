// Test helpers for code that logs: capture the log lines of a test, and a private temporary folder.
#pragma once

#include "utils/Log.h"
#include "utils/LogHistory.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vdl::test {

// Installs a fresh process-wide log history for the lifetime of the object, so a test can assert
// on the lines its code logged ("warning: <message>"). Restores the previous history afterwards.
class LogCapture {
public:
    LogCapture()
        : m_previous(vdl::utils::LogHistory::current())
        , m_previousLevel(logger_getLevel())
    {
        logger_setLevel(LOGGER_INFO);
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

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern + "/";
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending with '/'.
    const std::string& path() const { return m_path; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

} // namespace vdl::test
