#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {

// A library loaded at run time whose thread-local block lands 16 bytes into a page, as the GL
// driver's libLLVM can: under AddressSanitizer the leak checker would read the allocator's chunk
// header as glibc's bounds of the block, and its tracer would crash at exit.
// The check is this program's exit (the leak check runs then); the test only lays the heap out and
// states that the block landed there. Each attempt loads a fresh copy of the library, whose block
// is a new one, since the allocator's order may jump where the layout needs the next chunk.
TEST(ThreadLocalBlockTest, ABlockSixteenBytesIntoAPageLeavesTheLeakCheckAtExitWorking) {
#if !defined(VANDREL_ADDRESS_SANITIZER)
  GTEST_SKIP() << "only the sanitizer build checks leaks at exit";
#endif
  constexpr uintptr_t kPage = 4096;
  vdl::test::TempFolder folder;
  std::vector<void*> libraries;
  std::vector<void*> chunks;
  chunks.reserve(1 << 16);
  uintptr_t landed = 0;
  for (int attempt = 0; attempt < 8 && landed % kPage != 16; ++attempt) {
    const std::string copy = folder.file("thread-block-" + std::to_string(attempt) + ".so");
    std::filesystem::copy_file(VANDREL_THREAD_BLOCK, copy);
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    libraries.push_back(library);
    auto block = reinterpret_cast<char* (*)()>(dlsym(library, "threadBlock"));
    auto blockSize = reinterpret_cast<std::size_t (*)()>(dlsym(library, "threadBlockSize"));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(blockSize, nullptr);
    // Chunks of the block's size until the allocator's next one, one step further on, starts 16
    // bytes into a page; the thread's first touch of the library's thread-locals then takes it.
    const std::size_t size = blockSize();
    uintptr_t previous = 0;
    while (chunks.size() < chunks.capacity()) {
      const auto chunk = reinterpret_cast<uintptr_t>(std::malloc(size));
      chunks.push_back(reinterpret_cast<void*>(chunk));
      if (previous != 0 && chunk > previous && (2 * chunk - previous) % kPage == 16) {
        break;
      }
      previous = chunk;
    }
    landed = reinterpret_cast<uintptr_t>(block());
  }
  EXPECT_EQ(landed % kPage, 16u) << "no attempt laid the block out where the leak checker misreads it";
  for (void* chunk : chunks) {
    std::free(chunk);
  }
  for (void* library : libraries) {
    dlclose(library);
  }
}

}  // namespace
