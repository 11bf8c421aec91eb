// The desktop command line: the launch parameters the game reads (with the switch names its
// messages use), the headless battle switches, and the frame-run switches.
#pragma once

#include "BattleRun.h"
#include "FrameRun.h"

#include <string>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool battle = false;   // --startlocal given: play that scenario headless
    BattleOptions battleOptions;
    FrameRunOptions frameOptions;
};

extern const char* const kUsage;

// Fills `line` and the process-wide launch parameters; false (with a message) on an unknown switch
// or a bad value.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& message);
