// A library with thread-locals of its own, for ThreadLocalBlockTest to load at run time: glibc
// gives each thread a block for them, allocated with malloc when the thread first touches one.
#include <cstddef>

namespace {

thread_local char t_block[24];

}  // namespace

extern "C" char* threadBlock() { return t_block; }
extern "C" std::size_t threadBlockSize() { return sizeof(t_block); }
