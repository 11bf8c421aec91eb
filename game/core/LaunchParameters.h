// How this run was launched: a challenge to play, a scenario to start, another service address,
// an after-action-report endpoint, window, log and audio overrides. Empty texts, false flags and 0
// mean "launched normally": every reader then takes its default path. The desktop command line
// fills them before the game is built; nothing changes them afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct LaunchParameters {
    std::string challenge;        // "--challenge"
    std::string serviceAddress;
    std::string userName;
    bool forceBuilder = false;    // "--forcebuilder"
    std::string startLocal;       // "--startlocal": a scenario under data/
    std::string aiSides;          // comma-separated side numbers
    std::string screenResolution;
    int32_t windowMode = 0;
    bool infoUpdate = false;      // "--info-update"
    std::string aarEndpoint;      // where the compressed battle log is posted at exit
    bool noAudio = false;
    bool quietAudio = false;
    std::string logFile;
    std::string commandLine;

    // Launched to play one challenge (a local start beside it is ignored, and the run does not
    // count as launched for the challenge then); the launcher waits for the game's return.
    bool launchedForChallenge() const { return !challenge.empty() && startLocal.empty(); }
};

// The process-wide launch parameters.
LaunchParameters& launchParameters();

inline const std::string& launchChallengeArgument() { return launchParameters().challenge; }
inline const std::string& launchStartLocal() { return launchParameters().startLocal; }
inline const std::string& launchAAREndpoint() { return launchParameters().aarEndpoint; }
inline const std::string& launchCommandLine() { return launchParameters().commandLine; }
inline bool launchForceBuilder() { return launchParameters().forceBuilder; }
inline bool launchInfoUpdate() { return launchParameters().infoUpdate; }

} // namespace core
