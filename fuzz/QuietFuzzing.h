// Included once by every fuzz target: libFuzzer calls this before the first input. A target runs
// thousands of inputs a second, and the lines a bad input earns from the engine's log (its
// information and warnings go to standard output) filled 100-200 MB in minutes; standard output
// is therefore sent to /dev/null. Standard error stays: libFuzzer's and the sanitizers' reports go
// there. The corpus replay of the test run does not call this and shows everything. Game targets
// also raise the game log's level.
#pragma once

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    return 0;
}
