/*
 * Registers the console's diagnostic commands as lambdas and keeps the little state they leave
 * behind. The lambdas capture this object, whose address is also the owner key under which the
 * destructor unregisters them, so the command manager and the config must outlive it. Some
 * commands change the config or write to the log, while others are accepted and do nothing.
 */
#include "scripting/TestCommands.h"

#include "core/Config.h"
#include "core/LaunchParameters.h"
#include "scripting/CommandManager.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"
#include "utils/Strings.h"

namespace scripting {

TestCommands::TestCommands(CommandManager& commands, core::Config& config, std::vector<std::string> startupLines)
    : m_commands(commands)
    , m_config(config)
    , m_startupLines(std::move(startupLines))
{
    // Both flags are cleared on construction, so a value already in the config does not start an
    // automatic test; finishAutoLoadTest clears the same pair.
    m_config.setBool("auto-start-next-scenario", false);
    m_config.setBool("auto-load-test", false);
    auto* const self = this;
    // The console's developer and diagnostics commands; "log" is also how a scenario's script
    // says why its battle ended, so scripts may run it.
    constexpr auto kTest = CommandUse::TestOnly;
    // Headless builds have no frame-rate display; the setting still flips.
    m_commands.registerCommand("fps", [this] { m_config.setBool("show-fps", !m_config.getBool("show-fps")); }, "", self, kTest);
    // The count rises even when the same text is logged twice, so a caller can tell a new message
    // from the old one by comparing counts.
    m_commands.registerCommand("log", [this](const std::string& text) {
        m_lastLogged = text;
        ++m_loggedCount;
        logger_log(LOGGER_INFO, "%s", text.c_str());
    }, "", self);
    m_commands.registerCommand("test", [] {}, "", self, kTest);
    m_commands.registerCommand("textureMemory", [] { logger_log(LOGGER_INFO, "%s", "\n"); }, "", self, kTest);
    m_commands.registerCommand("sysInfo", [this] {
        logger_log(LOGGER_INFO, "System Information:\n%s\n%s",
            vdl::utils::joinStrings(m_startupLines, "\n", 0, m_startupLines.size()).c_str(),
            vdl::utils::joinStrings(systemInformation(), "\n", 0, systemInformation().size()).c_str());
    }, "", self, kTest);
    for (const char* name : {"testContentHash", "mapImage", "generateContentInfo", "generateForceBuilderInfo", "listTest"})
        m_commands.registerCommand(name, [] {}, "", self, kTest);
    m_commands.registerCommand("pathMove", [](uint32_t) {}, "", self, kTest);
    m_commands.registerCommand("uncompress", [](const std::string&) {}, "", self, kTest);
}

TestCommands::~TestCommands()
{
    m_commands.unregisterOwner(this);
}

bool TestCommands::markScenarioTested(const std::string& scenario)
{
    // The set's insert reports whether the name was new: the first call for a scenario returns
    // true, a repeat returns false.
    return m_tested.insert(scenario).second;
}

void TestCommands::finishAutoLoadTest()
{
    m_config.setBool("auto-start-next-scenario", false);
    m_config.setBool("auto-load-test", false);
    logger_log(LOGGER_INFO, "Auto-load test finished");
}

std::vector<std::string> TestCommands::systemInformation() const
{
    return {"Command line:" + core::launchCommandLine()};
}

} // namespace scripting
