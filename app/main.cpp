// vandrel: starts the application as the device does and runs its frame loop.
//   vandrel [--frames N] [--headless | --paced] [--screen WxH@SCALE] [--safe-area T,L,B,R]
//           [--input LINE]... [--input-file PATH] [--screenshot PATH]
// Paced frames follow a 60 Hz refresh; headless frames run as fast as possible with a fixed
// delta of one refresh. The screen defaults to a 2048 x 1536 tablet at scale 2. Input lines
// (touches, typed text, keys, waits; see platform/linux/view/InputQueue.h) are delivered from
// the first frame on; the screenshot is the view's drawable after the last frame.
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "FrameRun.h"
#include "base/Log.h"

namespace {
// The application object exists before the main program, as on the device.
AppDelegate application;
}  // namespace

int main(int argc, char** argv) {
  FrameRunOptions options;
  std::string message;
  if (!parseFrameRunOptions(argc, argv, options, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  const FrameRunResult result = runFrames(options);
  if (result.status != 0) {
    ax::log(ax::LogLevel::Error, "{}vandrel: the frame loop stopped after {} of {} frames\n", result.frames,
            options.frames);
    return result.status;
  }
  ax::log(ax::LogLevel::Info, "{}vandrel: {} frames ({}), average frame time {:.3f} ms\n", result.frames,
          options.pacing == ax::RunLoop::Pacing::Headless ? "headless" : "paced", result.averageFrameMilliseconds());
  return 0;
}
