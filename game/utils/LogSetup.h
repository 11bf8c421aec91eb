// Start-up of the game's log: a dated log file in the library folder, old logs swept, history installed.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace vdl::utils {

// How many earlier log files start-up keeps beside the new one.
constexpr size_t kKeptLogFiles = 16;

// Sets up logging in the library folder, with the file named after the current local time.
void setUpLogging();

// Where set-up sends the console's lines and from which level: standard output from info by
// default. A program whose standard output carries its own results chooses standard error.
void setConsoleLogging(std::FILE* stream, unsigned level);

// The same in `libraryFolder` (created if missing), with `startTime` and the process naming the
// file "log-%Y-%m-%d_%H-%M-%S-PID.txt". Returns the log file's path.
std::string setUpLoggingIn(const std::string& libraryFolder, std::time_t startTime);

// Sends the engine's messages (ax::log) into this log, each at its own level, from `level` (a
// LoggerLevel) up; without it they would reach only the standard streams, never the log file.
void routeEngineLog(unsigned level);

// Removes the oldest dated log files ("log-YYYY-MM-DD_hh-mm-ss[-PID[-N]].txt") of `folder` beyond
// the newest `keep`, except those a running program still writes.
void removeOldLogFiles(const std::string& folder, size_t keep);

} // namespace vdl::utils
