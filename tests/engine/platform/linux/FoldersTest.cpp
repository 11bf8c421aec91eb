// ax::Folders: the resource root and documents folder from the environment, and the
// file-system questions behind the Linux file utilities.
#include "platform/linux/bundle/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder and a saved copy of the variables the tests change.
class FoldersTest : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "vandrel-folders-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to empty text, so that TearDown
      // can unset it again. The value is copied because a later setenv may invalidate the pointer
      // getenv returned.
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    fs::remove_all(folder);
  }

  // A test that sets a variable not listed here would leak it into later tests, since SetUp saves
  // and TearDown restores just these names.
  static constexpr const char* kNames[] = {"VANDREL_RESOURCE_DIR", "VANDREL_DOCUMENTS_DIR", "XDG_DATA_HOME", "HOME"};
  std::string folder;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(FoldersTest, ResourceRootComesFromTheEnvironmentOrTheExecutable) {
  ::setenv("VANDREL_RESOURCE_DIR", (folder + "/res/").c_str(), 1);
  EXPECT_EQ(ax::Folders::resourcePath(), folder + "/res");
  ::unsetenv("VANDREL_RESOURCE_DIR");
  // /proc/self/exe is a link to the running binary; canonical resolves it, so the fallback is the
  // folder holding the test executable.
  EXPECT_EQ(ax::Folders::resourcePath(), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST_F(FoldersTest, DocumentsAlwaysEndInDocumentsAndAreCreated) {
  // A null member means the variable is unset; other values are put behind the temporary folder,
  // hence their leading slash.
  struct Case {
    const char* documents;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // A path already ending in Documents is kept apart from its trailing slash, while "/b" gains
  // "/Documents". Each row sets one variable and unsets the other two, so the rows say nothing
  // about precedence.
  const std::vector<Case> cases = {
      {"/a/Documents/", nullptr, nullptr, folder + "/a/Documents"},
      {"/b", nullptr, nullptr, folder + "/b/Documents"},
      {nullptr, "/xdg", nullptr, folder + "/xdg/vandrel/Documents"},
      {nullptr, nullptr, "/home", folder + "/home/.local/share/vandrel/Documents"},
  };
  for (const Case& c : cases) {
    auto set = [&](const char* name, const char* value) {
      if (value) {
        ::setenv(name, (folder + value).c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    };
    set("VANDREL_DOCUMENTS_DIR", c.documents);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(ax::Folders::documentsPath(), c.expected);
    // Nothing made this folder beforehand, so documentsPath itself must create it, missing parents
    // included.
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(FoldersTest, FindsResourcesAndTellsFilesFromFolders) {
  ::setenv("VANDREL_RESOURCE_DIR", folder.c_str(), 1);
  fs::create_directories(folder + "/data/maps");
  std::ofstream(folder + "/data/mod.json") << "{}";
  EXPECT_EQ(ax::Folders::pathForResource("mod.json", "data/"), folder + "/data/mod.json");
  EXPECT_EQ(ax::Folders::pathForResource("mod.json", "data"), folder + "/data/mod.json");
  EXPECT_EQ(ax::Folders::pathForResource("maps", "data"), folder + "/data/maps");
  EXPECT_EQ(ax::Folders::pathForResource("data", ""), folder + "/data");
  // An absolute folder is used as it stands instead of being put behind the resource root.
  EXPECT_EQ(ax::Folders::pathForResource("mod.json", folder + "/data"), folder + "/data/mod.json");
  EXPECT_EQ(ax::Folders::pathForResource("none.json", "data"), "");
  // An empty name finds nothing, although the folder "data" itself exists.
  EXPECT_EQ(ax::Folders::pathForResource("", "data"), "");

  // Starts as true so that the false below proves fileExists wrote it.
  bool isDirectory = true;
  EXPECT_TRUE(ax::Folders::fileExists(folder + "/data/mod.json", &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(ax::Folders::fileExists(folder + "/data", &isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_FALSE(ax::Folders::fileExists(folder + "/nothing", nullptr));
  EXPECT_FALSE(ax::Folders::fileExists("", nullptr));

  EXPECT_TRUE(ax::Folders::createDirectories(folder + "/x/y/z"));
  EXPECT_TRUE(fs::is_directory(folder + "/x/y/z"));
  // mod.json is a plain file, so no folder can be made beneath it.
  EXPECT_FALSE(ax::Folders::createDirectories(folder + "/data/mod.json/sub"));
  EXPECT_FALSE(ax::Folders::createDirectories(""));
}

}  // namespace
