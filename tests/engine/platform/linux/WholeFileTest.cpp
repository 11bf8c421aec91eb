#include "platform/linux/files/WholeFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/FullDisk.h"
#include "support/TempFolder.h"

using vdl::test::TempFolder;

namespace {

namespace fs = std::filesystem;

// No temporary file of a write is left in the folder, whatever became of the write.
void expectNoTemporaryFiles(const TempFolder& folder) {
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// Every kind of path a kept file may be asked to go to: a file is written where it is, or
// through a link to where it leads; anything else is refused with its reason and left as it was.
TEST(WholeFileTest, WritesFilesAndThroughLinksAndRefusesEveryOtherKindOfPath) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> make;  // what is at "target" before the write
    const char* problem;                           // empty: written
    std::function<void(const TempFolder&)> after;  // what must hold afterwards
  };
  const auto contentOf = [](const TempFolder& f, const char* name) { return TempFolder::read(f.file(name)); };
  const Case cases[] = {
      {"nothing yet", [](const TempFolder&) {}, "",
       [&](const TempFolder& f) { EXPECT_EQ(contentOf(f, "target"), "new"); }},
      {"an earlier file", [](const TempFolder& f) { f.write("target", "old and longer"); }, "",
       [&](const TempFolder& f) { EXPECT_EQ(contentOf(f, "target"), "new"); }},
      {"a link to a file",
       [](const TempFolder& f) {
         f.write("real", "old");
         fs::create_symlink("real", f.file("target"));
       },
       "",
       [&](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f.file("target"))) << "the link stays a link";
         EXPECT_EQ(contentOf(f, "real"), "new") << "the file it leads to is written";
       }},
      {"a link to nothing yet", [](const TempFolder& f) { fs::create_symlink("later", f.file("target")); }, "",
       [&](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f.file("target")));
         EXPECT_EQ(contentOf(f, "later"), "new");
       }},
      {"a folder", [](const TempFolder& f) { fs::create_directory(f.file("target")); }, "it is a folder",
       [](const TempFolder& f) { EXPECT_TRUE(fs::is_directory(f.file("target"))); }},
      {"a FIFO", [](const TempFolder& f) { ASSERT_EQ(::mkfifo(f.file("target").c_str(), 0600), 0); },
       "it is not a regular file", [](const TempFolder& f) { EXPECT_TRUE(fs::is_fifo(f.file("target"))); }},
      {"a link to a FIFO",
       [](const TempFolder& f) {
         ASSERT_EQ(::mkfifo(f.file("pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", f.file("target"));
       },
       "it is not a regular file",
       [](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f.file("target")));
         EXPECT_TRUE(fs::is_fifo(f.file("pipe")));
       }},
      {"a link into a folder that does not exist", [](const TempFolder& f) { fs::create_symlink("no/such", f.file("target")); },
       "No such file or directory", [](const TempFolder& f) { EXPECT_FALSE(fs::exists(f.file("no"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    c.make(folder);
    std::string problem = "stale";
    std::string replaced;
    EXPECT_EQ(ax::replaceWholeFile(folder.file("target"), "new", 3, problem, replaced), *c.problem == '\0');
    EXPECT_EQ(problem, c.problem);
    const bool kind = std::string(c.problem).starts_with("it is");
    EXPECT_EQ(ax::replaceProblem(folder.file("target")), kind ? c.problem : "")
        << "the check before any work refuses the same kinds of path";
    c.after(folder);
    expectNoTemporaryFiles(folder);
  }
}

// A device node is refused by the check itself, before any file is made beside it (not written
// here: a regression would replace the machine's own node).
TEST(WholeFileTest, ADeviceIsNoFileToReplace) {
  TempFolder folder;
  fs::create_symlink("/dev/null", folder.file("null.png"));
  for (const std::string& path : {std::string("/dev/null"), folder.file("null.png")}) {
    EXPECT_EQ(ax::replaceProblem(path), "it is not a regular file") << path;
  }
  EXPECT_EQ(ax::replaceProblem(""), "no file name");
}

// A disk that takes nothing more: the write fails with the system's reason, and the file that was
// there is whole, its permissions too; a write that fits replaces it and keeps them.
TEST(WholeFileTest, AFailedWriteLeavesTheEarlierFileWhole) {
  TempFolder folder;
  const std::string path = folder.write("kept.json", "the earlier battle");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string problem;
  std::string replaced;
  {
    vdl::test::FullDisk full;
    EXPECT_FALSE(ax::replaceWholeFile(path, "a later battle, longer", 22, problem, replaced));
  }
  EXPECT_EQ(problem, "File too large");
  EXPECT_EQ(TempFolder::read(path), "the earlier battle");
  expectNoTemporaryFiles(folder);

  ASSERT_TRUE(ax::replaceWholeFile(path, "later", 5, problem, replaced)) << problem;
  EXPECT_EQ(TempFolder::read(path), "later");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(replaced, path);
}

}  // namespace
