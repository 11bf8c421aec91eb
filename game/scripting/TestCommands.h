// The developer and diagnostics commands of the command console ("fps", "log", "sysInfo", ...)
// and the state of the automatic scenario-load test.
#pragma once

#include "core/Forward.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace scripting {

class CommandManager;

class TestCommands {
public:
    TestCommands(CommandManager& commands, core::Config& config, std::vector<std::string> startupLines);
    ~TestCommands();
    TestCommands(const TestCommands&) = delete;
    TestCommands& operator=(const TestCommands&) = delete;

    bool markScenarioTested(const std::string& scenario);
    void finishAutoLoadTest();
    // The text of the last "log" command (scripts explain with it why a battle ended).
    const std::string& lastLoggedText() const { return m_lastLogged; }
    // How many "log" commands ran since the program started.
    uint64_t loggedCount() const { return m_loggedCount; }
    // The system information lines that "sysInfo" logs after the start-up lines.
    std::vector<std::string> systemInformation() const;

private:
    CommandManager& m_commands;
    core::Config& m_config;
    std::vector<std::string> m_startupLines;
    std::set<std::string> m_tested;
    std::string m_lastLogged;
    uint64_t m_loggedCount = 0;
};

} // namespace scripting
