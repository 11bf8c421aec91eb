// ax::FileStream over POSIX descriptors: modes, positions, sizes, resizing, closing.
#include "platform/FileStream.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

using vdl::test::TempFolder;

namespace {

using StreamMode = ax::FileStream::Mode;

// One file passes through three modes, each in its own scope so that the stream is gone before the
// contents are read back.
TEST(FileStream, ModesDecideWhatHappensToExistingContents) {
  TempFolder folder;
  const std::string path = folder.write("f.txt", "0123456789");
  {
    ax::FileStream stream;
    ASSERT_TRUE(stream.open(path, StreamMode::UPDATE));
    EXPECT_EQ(stream.write("ab", 2), 2);  // from offset 0, contents kept
  }
  EXPECT_EQ(TempFolder::read(path), "ab23456789");
  {
    ax::FileStream stream;
    ASSERT_TRUE(stream.open(path, StreamMode::APPEND));
    // The seek must have no effect on the write: the Z lands after the ten bytes, not over the
    // first one.
    stream.seek(0, SEEK_SET);
    EXPECT_EQ(stream.write("Z", 1), 1);  // always at the end
  }
  EXPECT_EQ(TempFolder::read(path), "ab23456789Z");
  {
    ax::FileStream stream;
    ASSERT_TRUE(stream.open(path, StreamMode::WRITE));
    EXPECT_EQ(stream.size(), 0);  // emptied
    char c;
    // Zero means end of file; a descriptor opened only for writing would fail the read with -1
    // instead.
    EXPECT_EQ(stream.read(&c, 1), 0);  // read-write, not write-only
  }
  EXPECT_EQ(TempFolder::read(path), "");
}

TEST(FileStream, SizeAndTellLeaveThePositionAlone) {
  TempFolder folder;
  const std::string path = folder.write("f.bin", "0123456789");
  ax::FileStream stream;
  ASSERT_TRUE(stream.open(path, StreamMode::READ));
  char buf[4];
  EXPECT_EQ(stream.read(buf, 4), 4);
  EXPECT_EQ(stream.tell(), 4);
  EXPECT_EQ(stream.size(), 10);
  EXPECT_EQ(stream.tell(), 4);
  // seek returns the new offset: 10 - 2 = 8.
  EXPECT_EQ(stream.seek(-2, SEEK_END), 8);
}

TEST(FileStream, ResizeTruncatesOrExtendsAndKeepsAValidPosition) {
  TempFolder folder;
  const std::string path = folder.write("f.bin", "0123456789");
  ax::FileStream stream;
  ASSERT_TRUE(stream.open(path, StreamMode::UPDATE));
  stream.seek(8, SEEK_SET);
  ASSERT_TRUE(stream.resize(4));
  EXPECT_EQ(stream.size(), 4);
  // Position 8 lies beyond the new end, so it is pulled back to 4. Left at 8, the next write would
  // open a gap of zero bytes.
  EXPECT_EQ(stream.tell(), 4);

  stream.seek(2, SEEK_SET);
  ASSERT_TRUE(stream.resize(20));
  EXPECT_EQ(stream.size(), 20);
  EXPECT_EQ(stream.tell(), 2);
  stream.close();
  // Growing from 4 to 20 bytes fills the added 16 with zeros, and the position of 2 stays since it
  // is still inside the file.
  EXPECT_EQ(TempFolder::read(path), std::string("0123") + std::string(16, '\0'));
}

TEST(FileStream, ClosedStreamsAndFailedOpens) {
  TempFolder folder;
  ax::FileStream stream;
  EXPECT_FALSE(stream.open(folder / "missing", StreamMode::READ));
  EXPECT_FALSE(stream.isOpen());
  EXPECT_FALSE(bool(stream));
  EXPECT_EQ(stream.nativeHandle(), -1);
  // Closing a stream that isn't open counts as success, both after a failed open and on a second
  // close.
  EXPECT_EQ(stream.close(), 0);

  ASSERT_TRUE(stream.open(folder / "new", StreamMode::WRITE));
  EXPECT_GE(stream.nativeHandle(), 0);
  EXPECT_EQ(stream.close(), 0);
  EXPECT_EQ(stream.close(), 0);
  EXPECT_EQ(stream.nativeHandle(), -1);
}

TEST(FileStream, MovingHandsTheFileOver) {
  TempFolder folder;
  ax::FileStream first;
  ASSERT_TRUE(first.open(folder / "f", StreamMode::WRITE));
  const int fd = first.nativeHandle();
  ax::FileStream second(std::move(first));
  EXPECT_FALSE(first.isOpen());
  // The same descriptor number shows a handover, not a duplicate. The source must let go of it, or
  // its destructor would close the file under the new owner.
  EXPECT_EQ(second.nativeHandle(), fd);
  EXPECT_EQ(second.write("x", 1), 1);
}

}  // namespace
