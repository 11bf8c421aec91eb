// The program's run from its command line to its exit status: a battle played headless (its figures
// on standard output), or the application's frame loop (its frame count and time). Standard output
// carries those figures only; the game's log goes to its file in the writable folder and, from
// warnings on (or the level asked for), to standard error.
//
// Exit status: 0 done; 1 broken data (the mod or the scenario does not load), a failed run or a
// warning found by --check-mod; 2 a command line the program refuses, whenever found out; 3 a battle that had not ended at its step limit; 4 a battle the
// scenario's script closed before its end.
#pragma once

#include <chrono>

int runProgram(int argc, const char* const* argv, std::chrono::steady_clock::time_point processStart);
