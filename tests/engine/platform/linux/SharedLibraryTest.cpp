#include "platform/linux/library/SharedLibrary.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

// A function no library defines: its table cannot be completed.
extern "C" int vandrelNoSuchFunction(int);

namespace {

#define SHARED_LIBRARY_TEST_ZLIB(X) X(zlibVersion) X(crc32)
AX_SHARED_LIBRARY(ZlibFunctions, "libz.so.1", SHARED_LIBRARY_TEST_ZLIB);

#define SHARED_LIBRARY_TEST_MISSING_LIBRARY(X) X(zlibVersion)
AX_SHARED_LIBRARY(MissingLibrary, "libvandrel-no-such-library.so.7", SHARED_LIBRARY_TEST_MISSING_LIBRARY);

#define SHARED_LIBRARY_TEST_MISSING_FUNCTION(X) X(zlibVersion) X(vandrelNoSuchFunction) X(crc32)
AX_SHARED_LIBRARY(MissingFunction, "libz.so.1", SHARED_LIBRARY_TEST_MISSING_FUNCTION);

#define SHARED_LIBRARY_TEST_CONCURRENT(X) X(adler32)
AX_SHARED_LIBRARY(AskedAtOnce, "libz.so.1", SHARED_LIBRARY_TEST_CONCURRENT);

// The table's functions are the library's own: they answer as the linked ones do.
TEST(SharedLibraryTest, ATableCallsTheLibrarysFunctions) {
  const ZlibFunctions* zlib = ZlibFunctions::get();
  ASSERT_NE(zlib, nullptr) << ZlibFunctions::library().error();
  EXPECT_STREQ(zlib->zlibVersion(), zlibVersion());
  const auto* bytes = reinterpret_cast<const Bytef*>("vandrel");
  EXPECT_EQ(zlib->crc32(0, bytes, 7), crc32(0, bytes, 7));
  EXPECT_TRUE(ZlibFunctions::library().error().empty());
}

// Without the library, or without one of its functions, there is no table, and the error says which.
TEST(SharedLibraryTest, AMissingLibraryOrFunctionGivesNoTableAndSaysWhich) {
  struct Case {
    const char* what;
    const void* table;
    std::string error;
    const char* named;
  };
  const void* missingLibrary = MissingLibrary::get();
  const void* missingFunction = MissingFunction::get();
  const Case cases[] = {
      {"no such library", missingLibrary, MissingLibrary::library().error(), "libvandrel-no-such-library.so.7"},
      {"no such function", missingFunction, MissingFunction::library().error(), "vandrelNoSuchFunction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.table, nullptr);
    EXPECT_NE(c.error.find(c.named), std::string::npos) << c.error;
  }
  // Asked again, the answer stays.
  EXPECT_EQ(MissingLibrary::get(), nullptr);
  EXPECT_EQ(MissingFunction::get(), nullptr);
}

// Threads asking at once all get the one table.
TEST(SharedLibraryTest, ThreadsAskingAtOnceGetOneTable) {
  std::vector<const AskedAtOnce*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = AskedAtOnce::get(); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const std::set<const AskedAtOnce*> distinct(seen.begin(), seen.end());
  ASSERT_EQ(distinct.size(), 1u);
  EXPECT_NE(*distinct.begin(), nullptr);
}

}  // namespace
