// vandrel: the program. With --startlocal it plays one scenario headless to its end and prints
// the battle's figures; otherwise it starts the application as the device does and runs its frame
// loop. See kUsage (vandrel --help) for the switches and Program.h for the exit status.
#include <chrono>

#include "AppDelegate.h"
#include "ProcessStart.h"
#include "Program.h"

namespace {
// The application object exists before the main program, as on the device.
AppDelegate application;
}  // namespace

int main(int argc, char** argv) {
  // The process's own start, so that its figures count the loader's work before main.
  const auto now = std::chrono::steady_clock::now();
  return runProgram(argc, argv, now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeSinceProcessStart()));
}
