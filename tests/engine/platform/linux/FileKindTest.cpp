#include "platform/linux/files/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

using vdl::test::TempFolder;

namespace {

namespace fs = std::filesystem;

// Every kind of thing a folder of kept files may hold, as a path and, where it opens without
// waiting, as an open file. A link that leads nowhere is there but no file, unlike a name that
// names nothing (a file taken away while its folder was listed).
TEST(FileKindTest, EveryKindOfPathIsToldApart) {
  TempFolder folder;
  folder.write("plain", "x");
  fs::create_directory(folder.file("folder"));
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
  fs::create_symlink("plain", folder.file("to-plain"));
  fs::create_symlink("folder", folder.file("to-folder"));
  fs::create_symlink("gone", folder.file("dangling"));
  fs::create_symlink("loop-b", folder.file("loop-a"));
  fs::create_symlink("loop-a", folder.file("loop-b"));
  fs::create_symlink("/dev/null", folder.file("to-device"));
  const struct {
    std::string path;
    ax::FileKind kind;
  } cases[] = {
      {folder.file("plain"), ax::FileKind::Plain},      {folder.file("folder"), ax::FileKind::Folder},
      {folder.file("fifo"), ax::FileKind::Other},       {folder.file("to-plain"), ax::FileKind::Plain},
      {folder.file("to-folder"), ax::FileKind::Folder}, {folder.file("dangling"), ax::FileKind::Other},
      {folder.file("loop-a"), ax::FileKind::Other},     {folder.file("to-device"), ax::FileKind::Other},
      {"/dev/null", ax::FileKind::Other},               {folder.file("nothing"), ax::FileKind::Missing},
      {folder.file("plain/under"), ax::FileKind::Missing}, {"", ax::FileKind::Missing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ax::pathKind(c.path), c.kind) << c.path;
    // O_NONBLOCK: a FIFO opens at once; what cannot be opened has no open kind to compare.
    const int fd = ::open(c.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    EXPECT_EQ(ax::openFileKind(fd), c.kind) << c.path << " opened";
    ::close(fd);
  }
  EXPECT_EQ(ax::openFileKind(-1), ax::FileKind::Missing);
}

}  // namespace
