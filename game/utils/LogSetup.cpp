#include "utils/LogSetup.h"

#include "base/Log.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"
#include "utils/Strings.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vdl::utils {

namespace {

constexpr size_t kStampEnd = 23; // "log-" and "%Y-%m-%d_%H-%M-%S"
constexpr long long kLogFileMaxSize = 1048576;
constexpr unsigned char kLogBackups = 6;

struct DatedLog {
    std::array<int, 6> stamp; // year, month, day, hour, minute, second
    std::string name;
};

std::optional<int> decimalField(const std::string& text, size_t at, size_t length)
{
    int value = 0;
    for (size_t i = at; i < at + length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The date of a generated log file name, or nothing for any other name: "log-", the date, an
// optional suffix of '-' and digits (the writer's process, a counter), ".txt".
std::optional<DatedLog> parseLogName(const std::string& name)
{
    if (name.size() < kStampEnd + 4 || !startsWith(name, "log-") || !endsWith(name, ".txt"))
        return std::nullopt;
    const std::string_view suffix = std::string_view(name).substr(kStampEnd, name.size() - kStampEnd - 4);
    if (!suffix.empty() && (suffix.front() != '-' || suffix.back() == '-' ||
                               suffix.find_first_not_of("-0123456789") != std::string_view::npos))
        return std::nullopt;
    static constexpr size_t kFieldAt[6] = {4, 9, 12, 15, 18, 21};
    DatedLog log{{}, name};
    for (size_t i = 0; i < 6; ++i) {
        std::optional<int> field = decimalField(name, kFieldAt[i], i == 0 ? 4 : 2);
        if (!field)
            return std::nullopt;
        log.stamp[i] = *field;
    }
    return log;
}

// Whether a program is writing the log at `path`: its writer holds a lock on it for as long as
// the file is open (see the logger).
bool logInUse(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return inUse;
}

struct ConsoleChoice {
    std::FILE* stream = nullptr; // null: standard output
    unsigned level = LOGGER_INFO;
};

ConsoleChoice& consoleChoice()
{
    static ConsoleChoice choice;
    return choice;
}

// Programs started in the same second with the same library folder each keep a log of their own:
// the name carries the process, and a counter should another process of that number (in another
// process namespace) still write one.
std::string logFileName(std::time_t time, long process, int counter)
{
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string("log-") + stamp + "-" + std::to_string(process);
    if (counter > 0)
        name += "-" + std::to_string(counter);
    return name + ".txt";
}

} // namespace

void removeOldLogFiles(const std::string& folder, size_t keep)
{
    std::vector<DatedLog> logs;
    for (const DirectoryEntry& entry : listDirectory(folder)) {
        if (std::optional<DatedLog> log = parseLogName(entry.name); log && !entry.isFolder)
            logs.push_back(std::move(*log));
    }
    if (logs.size() <= keep)
        return;
    std::sort(logs.begin(), logs.end(),
        [](const DatedLog& a, const DatedLog& b) { return std::tie(a.stamp, a.name) < std::tie(b.stamp, b.name); });
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // A log another running program still writes is never taken from it.
    for (size_t i = 0; i < logs.size() - keep; ++i)
        if (!logInUse(prefix + logs[i].name))
            removeFile(prefix + logs[i].name);
}

std::string setUpLoggingIn(const std::string& libraryFolder, std::time_t startTime)
{
    std::string folder = libraryFolder;
    // The library folder may lack its trailing '/' (a writable path without "/Documents").
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!isDirectory(folder)) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    std::string path;
    for (int counter = 0;; ++counter) {
        path = folder + logFileName(startTime, static_cast<long>(::getpid()), counter);
        // A log of the same name nobody writes any more is an earlier run's of this process number.
        if (!fileExists(path) || (!logInUse(path) && removeFile(path)) || counter == 100)
            break;
    }
    removeOldLogFiles(folder, kKeptLogFiles);

    // The history lives for the rest of the process, like the logger it belongs to.
    static std::unique_ptr<LogHistory> history;
    auto fresh = std::make_unique<LogHistory>(path);
    LogHistory::setCurrent(fresh.get());
    history = std::move(fresh);
    logger_initConsoleLogger(consoleChoice().stream);
    logger_setConsoleLevel(consoleChoice().level);
    logger_initFileLogger(path.c_str(), kLogFileMaxSize, kLogBackups);
    // The file keeps info and above; a console asked for more lowers the level for both.
    logger_setLevel(std::min<unsigned>(LOGGER_INFO, consoleChoice().level));
    return path;
}

void setConsoleLogging(std::FILE* stream, unsigned level)
{
    consoleChoice() = ConsoleChoice{stream, level};
}

namespace {

unsigned loggerLevelOf(ax::LogLevel level)
{
    switch (level) {
    case ax::LogLevel::Trace: return LOGGER_TRACE;
    case ax::LogLevel::Debug: return LOGGER_DEBUG;
    case ax::LogLevel::Info: return LOGGER_INFO;
    case ax::LogLevel::Warn: return LOGGER_WARNING;
    case ax::LogLevel::Error: return LOGGER_ERROR;
    }
    return LOGGER_ERROR;
}

ax::LogLevel engineLevelOf(unsigned level)
{
    switch (level) {
    case LOGGER_TRACE: return ax::LogLevel::Trace;
    case LOGGER_DEBUG: return ax::LogLevel::Debug;
    case LOGGER_INFO: return ax::LogLevel::Info;
    case LOGGER_WARNING: return ax::LogLevel::Warn;
    default: return ax::LogLevel::Error;
    }
}

void writeEngineLine(void*, ax::LogLevel level, std::string_view text)
{
    // The log ends each line itself.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    logger_log(loggerLevelOf(level), "%.*s", static_cast<int>(text.size()), text.data());
}

} // namespace

void routeEngineLog(unsigned level)
{
    ax::setLogSink(ax::LogSink{&writeEngineLine, nullptr});
    ax::setLogOutput(engineLevelOf(level), true);
}

void setUpLogging()
{
    setUpLoggingIn(getLibraryDirectory(), std::time(nullptr));
}

} // namespace vdl::utils
