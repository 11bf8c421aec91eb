// The desktop command line: the launch parameters the game reads (with the switch names its
// messages use), the headless battle switches, the frame-run switches and how much of the game's
// log reaches standard error.
#pragma once

#include "BattleRun.h"
#include "FrameRun.h"

#include <string>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool battle = false;   // --startlocal given: play that scenario headless
    bool checkMod = false; // --check-mod given: read the whole mod and count its warnings
    BattleOptions battleOptions;
    FrameRunOptions frameOptions;
    unsigned consoleLogLevel = 3; // the least level of the log lines shown on standard error (warning)
};

extern const char* const kUsage;

// Fills `line` and the process-wide launch parameters; false (with a message and the usage) on an
// unknown switch, a bad or missing value, or a switch the chosen mode would ignore.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& message);

// Whether `text` is an https address with a host, as curl reads it.
bool isHttpsAddress(const std::string& text);
