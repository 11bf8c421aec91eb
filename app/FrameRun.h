// The program's main job until the game exists: start the application as on the device and
// let the display-link driver run a number of frames, then report them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/linux/displaylink/RunLoop.h"

struct FrameRunOptions {
  uint32_t frames = 120;
  ax::RunLoop::Pacing pacing = ax::RunLoop::Pacing::Paced;
};

struct FrameRunResult {
  int status = 0;         // 0 when the frames ran
  uint32_t frames = 0;    // frames the director drew
  double seconds = 0.0;   // wall-clock time of the run
  double averageFrameMilliseconds() const { return frames > 0 ? seconds * 1000.0 / frames : 0.0; }
};

// Reads "--frames N", "--headless" and "--paced"; false (with a message) on anything else.
bool parseFrameRunOptions(int argc, const char* const* argv, FrameRunOptions& options, std::string& message);

// Launches the application, activates it and delivers refreshes until the director has drawn
// the requested number of frames (or the display link stops).
FrameRunResult runFrames(const FrameRunOptions& options);
