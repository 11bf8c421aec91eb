// The game's log: one printf-style call, `logger_log`, from any thread.
//
// Each accepted line reads "<local time>.<ms> <level name> : <message>" and goes to the console
// stream and to the log file, under one process-wide mutex. The file is rotated into numbered
// backups when it reaches its maximum size. Lines of level info and above are also kept in the
// process-wide `vdl::utils::LogHistory` when one is installed.
//
// Every line is flushed as it is written, so a crash loses nothing that was logged, and the file
// is closed at process exit.
#pragma once

#include <cstddef>
#include <cstdio>

// Levels of `logger_log`; a line prints the level's name.
enum LoggerLevel : unsigned {
    LOGGER_TRACE = 0,   // "trace"
    LOGGER_DEBUG = 1,   // "debug"
    LOGGER_INFO = 2,    // "info"
    LOGGER_WARNING = 3, // "warning"
    LOGGER_ERROR = 4,   // "error"
    LOGGER_FATAL = 5,   // "fatal"
};

// Size in characters of a buffer filled by `getBackupFileName`.
constexpr int LOGGER_BACKUP_NAME_SIZE = 260;

// Turns console output on; `output` is stdout, stderr or null (stdout). Returns 1.
int logger_initConsoleLogger(FILE* output);

// Opens `fileName` (under 256 characters) for appending and turns file output on; a file that was
// open is closed first. `maxFileSize` <= 0 means 1 MiB. Returns 1, or 0 when the file can't be opened.
int logger_initFileLogger(const char* fileName, long long maxFileSize, unsigned char maxBackupFiles);

// Lines below `level` are dropped before anything is formatted (info at start).
void logger_setLevel(unsigned level);

// The current minimum level.
unsigned logger_getLevel();

// Console lines below `level` are not written to the console; the file and the history still get
// every line the logger's level lets through (trace, so every line, at start).
void logger_setConsoleLevel(unsigned level);
unsigned logger_getConsoleLevel();

// Writes one line at `level`. Before any output was initialised, console output to stdout is
// turned on by the first call.
void logger_log(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The name a line prints for `level`; the empty text for a level without a name.
const char* logger_levelName(unsigned level);

// Backup `index` of the current log file: the path itself for 0, else the path + "." + index.
void getBackupFileName(int index, char* output);

// Hears every line the logger writes (its level and the message without the time and level), under
// the logger's lock: it must not log. One at a time; null stops it. Returns the one it replaces.
struct LoggerWatcher {
    void (*hear)(void* context, unsigned level, const char* message, size_t length) = nullptr;
    void* context = nullptr;
};
LoggerWatcher logger_setWatcher(LoggerWatcher watcher);

// Closes the log file and turns file output off (also done at process exit).
void logger_closeFileLogger();
