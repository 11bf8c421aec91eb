// The logger module: one hidden process-wide state behind free functions.
//
// The level test runs without the lock (one relaxed atomic load). Everything from the first
// write of a line to the history update runs under one mutex, so lines of different threads never
// interleave and a rotation happens once. Each line is formatted once and written whole with one
// write per output, and the bytes written are added to the file's recorded size; when that size
// has reached the maximum, the next line first rotates the file into numbered backups.
#include "utils/Log.h"

#include "utils/LogHistory.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr long long kDefaultMaxFileSize = 1048576;
constexpr int kPathSize = 256;
constexpr int kHistoryBufferSize = 2048;

const char* const kLevelNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};

struct LoggerState {
    bool consoleOn = false;
    bool fileOn = false;
    FILE* console = nullptr;
    FILE* file = nullptr;
    char path[kPathSize] = {};
    long long currentSize = 0;
    long long maxSize = kDefaultMaxFileSize;
    unsigned char backups = 0;
    bool closeAtExitRegistered = false;
    LoggerWatcher watcher;
};

// Constant-initialised, so it exists before any code can log.
constinit std::mutex g_mutex;
constinit LoggerState g_state;
constinit std::atomic<unsigned> g_level{LOGGER_INFO};
constinit std::atomic<unsigned> g_consoleLevel{LOGGER_TRACE};

long long sizeOfFile(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return 0;
    long long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fclose(f);
    return size < 0 ? 0 : size;
}

bool fileCanBeRead(const char* path)
{
    return ::access(path, R_OK) == 0;
}

// Opens the log path for appending and records its size; false (with a message on stderr) on failure.
bool openLogFile()
{
    g_state.file = std::fopen(g_state.path, "a");
    if (g_state.file == nullptr) {
        std::fprintf(stderr, "ERROR: logger: Failed to open file: `%s`\n", g_state.path);
        return false;
    }
    // Lines are written whole, one write each: the stream needs no buffer of its own.
    std::setvbuf(g_state.file, nullptr, _IONBF, 0);
    // Held while the file is open: another program sweeping old logs leaves a log in use alone.
    ::flock(::fileno(g_state.file), LOCK_SH);
    g_state.currentSize = sizeOfFile(g_state.path);
    return true;
}

// Closes the log file; one nothing could be written to (a full disk) is removed rather than left
// behind empty, while the path still names it.
void closeLogFile()
{
    if (g_state.file == nullptr)
        return;
    struct stat ours {}, named {};
    const bool empty = ::fstat(::fileno(g_state.file), &ours) == 0 && S_ISREG(ours.st_mode) && ours.st_size == 0 &&
                       ::stat(g_state.path, &named) == 0 && ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
    std::fclose(g_state.file);
    g_state.file = nullptr;
    if (empty)
        ::unlink(g_state.path);
}

// Shifts backup i-1 to i for every backup, oldest first, then starts a fresh log file.
void rotate()
{
    closeLogFile();
    char source[LOGGER_BACKUP_NAME_SIZE];
    char destination[LOGGER_BACKUP_NAME_SIZE];
    for (int i = g_state.backups; i >= 1; --i) {
        getBackupFileName(i - 1, source);
        getBackupFileName(i, destination);
        if (fileCanBeRead(destination) && std::remove(destination) != 0)
            std::fprintf(stderr, "ERROR: logger: Failed to remove file: `%s`\n", destination);
        if (fileCanBeRead(source) && std::rename(source, destination) != 0)
            std::fprintf(stderr, "ERROR: logger: Failed to rename file: `%s` -> `%s`\n", source, destination);
    }
    openLogFile();
}

bool needsShowing(const char* message, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

// The line as written out: the prefix, then the message with each further line indented and
// every other control byte but the tab as \xNN, then the line's end.
std::string showLine(const char* line, size_t prefixLength, size_t messageLength)
{
    static const char kHex[] = "0123456789abcdef";
    std::string shown(line, prefixLength);
    while (messageLength > 0 && line[prefixLength + messageLength - 1] == '\n')
        --messageLength;
    for (size_t i = prefixLength; i < prefixLength + messageLength; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '\n') {
            shown += "\n    ";
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += line[i];
        }
    }
    shown += '\n';
    return shown;
}

// Writes one whole line and flushes it; returns the bytes written.
long long writeLine(FILE* stream, const char* line, size_t length)
{
    size_t written = std::fwrite(line, 1, length, stream);
    std::fflush(stream);
    return static_cast<long long>(written);
}

// The time stamp "YYYY-MM-DD hh:mm:ss" of `seconds` in local time, formatted once per second
// per thread.
const char* localStamp(time_t seconds)
{
    thread_local time_t cachedSecond = -1;
    thread_local char cachedStamp[32];
    if (seconds != cachedSecond) {
        std::tm local{};
        localtime_r(&seconds, &local);
        if (std::strftime(cachedStamp, sizeof cachedStamp, "%Y-%m-%d %H:%M:%S", &local) == 0)
            cachedStamp[0] = '\0';
        cachedSecond = seconds;
    }
    return cachedStamp;
}

void closeAtExit()
{
    logger_closeFileLogger();
}

} // namespace

int logger_initConsoleLogger(FILE* output)
{
    assert(output == nullptr || output == stdout || output == stderr);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.console = output != nullptr ? output : stdout;
    g_state.consoleOn = true;
    return 1;
}

int logger_initFileLogger(const char* fileName, long long maxFileSize, unsigned char maxBackupFiles)
{
    assert(fileName != nullptr && std::strlen(fileName) < kPathSize);
    if (fileName == nullptr || std::strlen(fileName) >= kPathSize)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLogFile();
    g_state.fileOn = false;
    std::snprintf(g_state.path, sizeof g_state.path, "%s", fileName);
    if (!openLogFile())
        return 0;
    g_state.maxSize = maxFileSize > 0 ? maxFileSize : kDefaultMaxFileSize;
    g_state.backups = maxBackupFiles;
    g_state.fileOn = true;
    if (!g_state.closeAtExitRegistered) {
        g_state.closeAtExitRegistered = true;
        std::atexit(closeAtExit);
    }
    return 1;
}

void logger_closeFileLogger()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLogFile();
    g_state.fileOn = false;
}

LoggerWatcher logger_setWatcher(LoggerWatcher watcher)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const LoggerWatcher previous = g_state.watcher;
    g_state.watcher = watcher;
    return previous;
}

void logger_setLevel(unsigned level)
{
    g_level.store(level, std::memory_order_relaxed);
}

unsigned logger_getLevel()
{
    return g_level.load(std::memory_order_relaxed);
}

void logger_setConsoleLevel(unsigned level)
{
    g_consoleLevel.store(level, std::memory_order_relaxed);
}

unsigned logger_getConsoleLevel()
{
    return g_consoleLevel.load(std::memory_order_relaxed);
}

const char* logger_levelName(unsigned level)
{
    return level < std::size(kLevelNames) ? kLevelNames[level] : "";
}

void getBackupFileName(int index, char* output)
{
    if (index == 0)
        std::snprintf(output, LOGGER_BACKUP_NAME_SIZE, "%s", g_state.path);
    else
        std::snprintf(output, LOGGER_BACKUP_NAME_SIZE, "%s.%d", g_state.path, index);
}

void logger_log(unsigned level, const char* format, ...)
{
    if (level < g_level.load(std::memory_order_relaxed))
        return;

    timeval now{};
    gettimeofday(&now, nullptr);

    // The whole line is formatted once, then written in one piece to each output.
    char small[1024];
    std::unique_ptr<char[]> large;
    char* line = small;
    int prefixLength = std::snprintf(small, sizeof small, "%s.%03ld %s : ", localStamp(now.tv_sec),
                                     static_cast<long>(now.tv_usec) / 1000, logger_levelName(level));
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int messageLength = std::vsnprintf(small + prefixLength, sizeof small - prefixLength - 1, format, copy);
    va_end(copy);
    if (messageLength < 0)
        messageLength = 0;
    size_t lineLength = static_cast<size_t>(prefixLength) + static_cast<size_t>(messageLength) + 1;
    if (lineLength + 1 > sizeof small) {
        large = std::make_unique<char[]>(lineLength + 1);
        line = large.get();
        std::memcpy(line, small, static_cast<size_t>(prefixLength));
        va_copy(copy, args);
        std::vsnprintf(line + prefixLength, static_cast<size_t>(messageLength) + 1, format, copy);
        va_end(copy);
    }
    line[lineLength - 1] = '\n';
    line[lineLength] = '\0';
    va_end(args);

    // A message's text comes partly from data: in the outputs its further lines are indented, so
    // none reads as a line of its own, and other control bytes are escaped. Watchers and the
    // history hear the message as it was.
    std::string shown;
    const char* out = line;
    size_t outLength = lineLength;
    if (needsShowing(line + prefixLength, static_cast<size_t>(messageLength))) {
        shown = showLine(line, static_cast<size_t>(prefixLength), static_cast<size_t>(messageLength));
        out = shown.c_str();
        outLength = shown.size();
    }

    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_state.consoleOn && !g_state.fileOn) {
        g_state.console = stdout;
        g_state.consoleOn = true;
    }
    if (g_state.consoleOn && level >= g_consoleLevel.load(std::memory_order_relaxed))
        writeLine(g_state.console, out, outLength);
    // After a failed reopen the file output stays silent until it is initialised again.
    if (g_state.fileOn && g_state.file != nullptr) {
        if (g_state.currentSize >= g_state.maxSize)
            rotate();
        if (g_state.file != nullptr)
            g_state.currentSize += writeLine(g_state.file, out, outLength);
    }
    if (g_state.watcher.hear != nullptr)
        g_state.watcher.hear(g_state.watcher.context, level, line + prefixLength, static_cast<size_t>(messageLength));
    if (g_level.load(std::memory_order_relaxed) <= LOGGER_INFO && messageLength >= 1 &&
        messageLength <= kHistoryBufferSize - 1) {
        if (vdl::utils::LogHistory* history = vdl::utils::LogHistory::current())
            history->addLine(std::string(line + prefixLength, static_cast<size_t>(messageLength)),
                             static_cast<int>(level));
    }
}
