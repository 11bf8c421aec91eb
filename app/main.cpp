// vandrel: the program. With --startlocal it plays one scenario headless to its end and prints
// the battle's figures; otherwise it starts the application as the device does and runs its frame
// loop. See kUsage (vandrel --help) for the switches and Program.h for the exit status.
#include <chrono>

#include "AppDelegate.h"
#include "Program.h"

namespace {
// The application object exists before the main program, as on the device.
AppDelegate application;
}  // namespace

int main(int argc, char** argv) {
  return runProgram(argc, argv, std::chrono::steady_clock::now());
}
