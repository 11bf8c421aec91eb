#include "base/EngineVersion.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(EngineVersionTest, NamesTheEngineItsVersionAndARevision) {
  const std::string version = ax::engineVersion();
  EXPECT_EQ(version.rfind("ax engine 2.1.3 (", 0), 0u) << version;
  EXPECT_EQ(version.back(), ')') << version;
  EXPECT_GT(version.size(), std::string("ax engine 2.1.3 ()").size()) << version;
  // One fixed text: the same pointer and contents on every call.
  EXPECT_EQ(ax::engineVersion(), ax::engineVersion());
}

}  // namespace
