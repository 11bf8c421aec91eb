#pragma once
// Side-by-side benchmarks measure both sides on memory the process already holds. By default
// the C library hands large freed blocks back to the system and maps big ones afresh, so a
// library that frees and re-allocates its memory on every call pays a page fault for every page
// it touches, each iteration; on a virtual machine that costs far more than the work (a 5 MB
// XML parse: 4 ms of parsing, 110 ms of faults). Our own code mostly reuses what it holds, so
// such a comparison would flatter us.

#include <malloc.h>

#include <cstdio>

namespace benchsupport {

// Freed memory stays with the process and nothing is mapped on its own, so after the first
// iteration every allocation lands on pages already mapped. Call once, before the first
// benchmark runs (a namespace-scope initializer does). True when the C library took both
// settings; otherwise says so on the error stream, since the figures then mean something else.
inline bool keepFreedMemory()
{
    const bool noMaps = mallopt(M_MMAP_MAX, 0) == 1;
    const bool noTrim = mallopt(M_TRIM_THRESHOLD, -1) == 1;
    if (!noMaps || !noTrim)
        std::fprintf(stderr, "keepFreedMemory: the C library refused; freed memory may go back to the system\n");
    return noMaps && noTrim;
}

} // namespace benchsupport
