// The program's main job until the game exists: start the application as on the device and
// let the display-link driver run a number of frames, then report them. The screen, the
// input the user gives while the frames run, and a picture of the last frame come from the
// command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/Screen.h"

struct FrameRunOptions {
  uint32_t frames = 120;
  ax::RunLoop::Pacing pacing = ax::RunLoop::Pacing::Paced;
  ax::Screen::Options screen;           // the device's screen
  std::vector<std::string> inputLines;  // input queued before the first frame (InputQueue lines)
  std::string screenshotPath;           // where to write the last frame as PNG; empty for none
  bool renderCheck = false;             // show the renderer's check scene instead of the game's
  // A desktop window instead of the device's screen (the program asks for one when a display is
  // there and --headless is not given): --window-size in points, and without --frames it runs
  // until the window is closed.
  bool window = false;
  int windowWidth = 1024;
  int windowHeight = 768;
  bool framesGiven = false;
};

struct FrameRunResult {
  int status = 0;         // 0 when the frames ran (and the picture was written)
  std::string message;    // why not, for the user
  uint32_t frames = 0;    // frames the director drew
  bool windowed = false;  // the frames were shown in a desktop window
  double seconds = 0.0;   // wall-clock time of the run
  double averageFrameMilliseconds() const { return frames > 0 ? seconds * 1000.0 / frames : 0.0; }
};

// Reads the frame loop's switches; false (with a message) on anything else, a switch without its
// value, a screen the device cannot make, input lines that cannot be read, input files that cannot
// be opened, are folders or hold lines longer than any input line.
bool parseFrameRunOptions(int argc, const char* const* argv, FrameRunOptions& options, std::string& message);

// Sets up the screen, queues the input, launches the application, activates it and delivers
// refreshes until the director has drawn the requested number of frames (or the display link
// stops); then writes the picture if one was asked for.
FrameRunResult runFrames(const FrameRunOptions& options);
