// ax::FileUtils with its Linux form: search paths, resolution and its cache, whole-file reads
// and atomic writes, folders, listings.
#include "platform/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "base/AsyncTaskPool.h"
#include "base/Director.h"
#include "base/Scheduler.h"

using vdl::test::TempFolder;

namespace {

using ax::FileUtils;

// Gives each test a fresh singleton whose resource root is a temporary folder.
class FileUtilsTest : public testing::Test {
protected:
  void SetUp() override {
    const char* old = std::getenv("VANDREL_RESOURCE_DIR");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    _oldRoot = old ? old : "";
    ::setenv("VANDREL_RESOURCE_DIR", root.path().c_str(), 1);
    // The root is taken from the environment when the instance is made, so the variable has to be
    // set first and any earlier instance dropped.
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    ASSERT_NE(files, nullptr);
  }
  void TearDown() override {
    FileUtils::destroyInstance();
    ::setenv("VANDREL_RESOURCE_DIR", _oldRoot.c_str(), 1);
  }

  // Being a member, the folder exists before SetUp reads its path and is removed only after
  // TearDown has destroyed the singleton.
  TempFolder root;
  FileUtils* files = nullptr;

private:
  std::string _oldRoot;
};

// Threads that ask for the file utilities at the same moment share one instance: none is made
// twice (one of them then lost), and none is seen before it is initialised.
TEST_F(FileUtilsTest, ThreadsAskingAtOnceShareOneInstance) {
  constexpr int kThreads = 8;
  // A race shows up only in some interleavings, so creation is repeated; each round destroys the
  // instance to make the threads compete for it again.
  for (int round = 0; round < 40; ++round) {
    FileUtils::destroyInstance();
    std::atomic<int> waiting{kThreads};
    // Sized before the threads start, and each thread writes only its own index, so no lock is
    // needed. The joins make the results visible to the main thread.
    std::vector<FileUtils*> seen(kThreads, nullptr);
    std::vector<std::string> roots(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        // All start together; yielding while waiting lets the last threads be scheduled at all
        // on a loaded machine, where a busy wait of the first ones held the cores for seconds.
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
          std::this_thread::yield();
        }
        seen[i] = FileUtils::getInstance();
        roots[i] = seen[i] != nullptr ? seen[i]->getDefaultResourceRootPath() : std::string();
      });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
      ASSERT_NE(seen[i], nullptr) << "round " << round;
      ASSERT_EQ(seen[i], seen[0]) << "round " << round;
      ASSERT_FALSE(roots[i].empty()) << "initialised before anyone sees it";
    }
  }
  // The pointer from SetUp went away with the first destroyInstance, so the fixture needs the
  // current one.
  files = FileUtils::getInstance();
}

TEST_F(FileUtilsTest, InitMakesTheRootTheOnlySearchPath) {
  EXPECT_EQ(files->getDefaultResourceRootPath(), root.path());
  EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{root.path()});
  EXPECT_TRUE(files->getGivenSearchPaths().empty());
}

TEST_F(FileUtilsTest, SetSearchPathsPlacesRelativePathsUnderTheRoot) {
  const std::string r = root.path();
  struct Case {
    std::vector<std::string> given;
    std::vector<std::string> effective;
  };
  // A relative path goes under the root and gets a closing slash; an absolute one gets only the
  // slash. The root is appended when the list lacks it, so {"hd"} would become hd/ and the root,
  // while a list that already holds the root doesn't get it twice.
  const std::vector<Case> cases = {
      {{"hd", "sd"}, {r + "hd/", r + "sd/", r}},
      {{r}, {r}},
      {{}, {r}},
      {{"hd", r}, {r + "hd/", r}},
      {{"/abs/x"}, {"/abs/x/", r}},
      {{""}, {r, r}},
  };
  for (const Case& c : cases) {
    files->setSearchPaths(c.given);
    EXPECT_EQ(files->getSearchPaths(), c.effective);
    // The given list comes back exactly as passed, without the added root or slashes.
    EXPECT_EQ(files->getGivenSearchPaths(), c.given);
  }
}

TEST_F(FileUtilsTest, ResolvesThroughTheSearchPathsInOrder) {
  root.write("hd/both.png", "hd");
  root.write("sd/both.png", "sd");
  root.write("only-root.txt", "root");
  root.write("hd/sub/deep.txt", "deep");
  files->setSearchPaths({"hd", "sd"});
  // Both folders hold this name and hd comes first in the list, so its file wins. The next name is
  // in neither folder and is found through the root at the end.
  EXPECT_EQ(files->fullPathForFilename("both.png"), root / "hd/both.png");
  EXPECT_EQ(files->fullPathForFilename("only-root.txt"), root / "only-root.txt");
  EXPECT_EQ(files->fullPathForFilename("sub/deep.txt"), root / "hd/sub/deep.txt");
  EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
  EXPECT_EQ(files->fullPathForFilename(""), "");
  // An absolute path comes back unchanged without a check that it exists, unlike a relative name
  // that isn't found.
  EXPECT_EQ(files->fullPathForFilename("/no/such/file"), "/no/such/file");
  EXPECT_EQ(files->fullPathForFilename("hd"), "");  // a folder is not a file
}

TEST_F(FileUtilsTest, CacheKeepsResultsUntilPurgedAndRetriesFailures) {
  root.write("sd/a.png", "sd");
  files->setSearchPaths({"sd"});
  EXPECT_EQ(files->fullPathForFilename("a.png"), root / "sd/a.png");
  root.write("hd/a.png", "hd");
  // Adding a path doesn't clear the cache: a name resolved earlier keeps its old result even
  // though the new front folder now has a better match.
  files->addSearchPath("hd", FileUtils::SearchPathPosition::Front);
  EXPECT_EQ(files->getGivenSearchPaths().front(), "hd");
  EXPECT_EQ(files->fullPathForFilename("a.png"), root / "sd/a.png");  // still cached
  files->purgeCachedEntries();
  EXPECT_EQ(files->fullPathForFilename("a.png"), root / "hd/a.png");

  // A failed lookup isn't remembered, so a file created afterwards is found without a purge.
  EXPECT_EQ(files->fullPathForFilename("later.txt"), "");
  root.write("later.txt", "x");
  EXPECT_EQ(files->fullPathForFilename("later.txt"), root / "later.txt");
}

TEST_F(FileUtilsTest, ResolvesDirectories) {
  std::filesystem::create_directories(root / "maps/one");
  root.write("plain", "x");
  // Resolved folders end in a slash whether or not the request did, so a file name can be appended
  // directly.
  EXPECT_EQ(files->fullPathForDirectory("maps"), root / "maps/");
  EXPECT_EQ(files->fullPathForDirectory("maps/one/"), root / "maps/one/");
  EXPECT_EQ(files->fullPathForDirectory("plain"), "");
  EXPECT_EQ(files->fullPathForDirectory("nowhere"), "");
  // Absolute folders aren't looked up on disk; they only receive the closing slash.
  EXPECT_EQ(files->fullPathForDirectory("/not/checked"), "/not/checked/");
  EXPECT_EQ(files->fullPathForDirectory(""), "");
  EXPECT_TRUE(files->isDirectoryExist("maps"));
  EXPECT_FALSE(files->isDirectoryExist("plain"));
  EXPECT_TRUE(files->isDirectoryExist(root.path()));
}

TEST_F(FileUtilsTest, PathHelpers) {
  // Pure string work, as none of these files exist: the folder part of the second path is put
  // before the first.
  EXPECT_EQ(files->fullPathRelativeToFile("b.png", "fonts/a.fnt"), "fonts/b.png");
  EXPECT_EQ(files->fullPathRelativeToFile("b.png", "a.fnt"), "b.png");
  EXPECT_EQ(files->getFileExtension("Map.PNG"), ".png");
  EXPECT_EQ(files->getFileExtension("archive.tar.gz"), ".gz");
  EXPECT_EQ(files->getFileExtension("noextension"), "");
  // The extension runs from the last dot of the whole path, lower-cased, so a dot in a folder name
  // counts when the file itself has none.
  EXPECT_EQ(files->getFileExtension("data.old/readme"), ".old/readme");
  EXPECT_TRUE(files->isAbsolutePath("/x"));
  EXPECT_FALSE(files->isAbsolutePath("x"));
  EXPECT_FALSE(files->isAbsolutePath(""));
}

TEST_F(FileUtilsTest, GetContentsReportsEachOutcome) {
  root.write("empty.txt", "");
  root.write("text.txt", "hello");
  std::filesystem::create_directories(root / "folder");
  // The marker text shows that a failed read leaves the caller's buffer alone, while a successful
  // read of an empty file clears it.
  std::string buffer = "untouched";
  EXPECT_EQ(files->getContents("", &buffer), FileUtils::Status::NameEmpty);
  EXPECT_EQ(files->getContents("missing.txt", &buffer), FileUtils::Status::OpenFailed);
  // On Linux a folder can be opened for reading, so a successful open alone doesn't prove that
  // there is a file to read.
  EXPECT_EQ(files->getContents(root / "folder", &buffer), FileUtils::Status::OpenFailed);
  EXPECT_EQ(buffer, "untouched");
  EXPECT_EQ(files->getContents("empty.txt", &buffer), FileUtils::Status::OK);
  EXPECT_EQ(buffer, "");
  ax::Data data;
  EXPECT_EQ(files->getContents("text.txt", &data), FileUtils::Status::OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.getBytes()), size_t(data.getSize())), "hello");

  EXPECT_EQ(files->getStringFromFile("text.txt"), "hello");
  // An empty file and a missing one look the same in this form; only the status of getContents
  // tells them apart.
  EXPECT_TRUE(files->getDataFromFile("empty.txt").isNull());
  EXPECT_EQ(files->getDataFromFile("empty.txt").getBytes(), nullptr);
  EXPECT_TRUE(files->getDataFromFile("missing.txt").isNull());
}

TEST_F(FileUtilsTest, APipeIsNotReadAndItsOpenNeverWaits) {
  // Without a writer the open of a pipe would wait for one for ever; with one, the read would wait
  // for data that may never come. Neither is a file of the program's.
  TempFolder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string buffer = "untouched";
  EXPECT_EQ(files->getContents(fifo, &buffer), FileUtils::Status::OpenFailed);
  EXPECT_EQ(buffer, "untouched");
  ax::FileStream writer;
  // Holds the write end open, so that opening the pipe for reading would no longer wait. The
  // refusal must therefore come from the kind of file, not from a failed open.
  ASSERT_TRUE(writer.open(fifo, ax::FileStream::Mode::UPDATE));
  EXPECT_EQ(files->getContents(fifo, &buffer), FileUtils::Status::OpenFailed);
  EXPECT_EQ(buffer, "untouched");
  EXPECT_TRUE(files->getDataFromFile(fifo).isNull());
}

TEST_F(FileUtilsTest, WritesReplaceFilesWhole) {
  TempFolder folder;
  const std::string path = folder / "save.json";
  EXPECT_TRUE(files->writeStringToFile("first version, longer", path));
  EXPECT_EQ(TempFolder::read(path), "first version, longer");
  ax::Data data;
  // resize returns the buffer to fill. Six bytes replace a longer text, so a write that didn't
  // replace the whole file would leave a tail of the first version.
  std::memcpy(data.resize(6), "second", 6);
  EXPECT_TRUE(files->writeDataToFile(data, path));
  EXPECT_EQ(TempFolder::read(path), "second");
  EXPECT_TRUE(files->writeStringToFile("", path));
  EXPECT_EQ(TempFolder::read(path), "");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(FileUtilsTest, FailedWriteKeepsTheOldFileAndSaysSo) {
  TempFolder folder;
  // Missing parent folders make the write fail; they aren't created on the way.
  EXPECT_FALSE(files->writeStringToFile("x", folder / "no/such/folder/file.txt"));

  // A target that can't be replaced (a non-empty folder) keeps its contents, and no
  // temporary file stays behind.
  folder.write("taken/inside.txt", "keep");
  // The capture surrounds just this write, so the message found must come from it.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(files->writeStringToFile("x", folder / "taken"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("FileUtils: can't write"), std::string::npos);
  EXPECT_EQ(TempFolder::read(folder / "taken/inside.txt"), "keep");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Replacing a file through a temporary one would by itself turn the link into a plain file and
// give the target fresh permissions. The write has to resolve the link first and carry the mode
// over.
TEST_F(FileUtilsTest, WritesKeepPermissionsAndFollowLinks) {
  TempFolder folder;
  const std::string real = folder.write("real.txt", "old");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, folder / "link.txt");
  EXPECT_TRUE(files->writeStringToFile("new", folder / "link.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
  EXPECT_EQ(TempFolder::read(real), "new");
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileUtilsTest, ExistenceAndSizes) {
  root.write("data/a.json", "12345");
  std::filesystem::create_directories(root / "data/sub");
  EXPECT_TRUE(files->isFileExist("data/a.json"));
  EXPECT_TRUE(files->isFileExist(root / "data/a.json"));
  EXPECT_FALSE(files->isFileExist("data/sub"));
  EXPECT_FALSE(files->isFileExist(root / "data/sub"));
  EXPECT_FALSE(files->isFileExist("data/b.json"));
  EXPECT_EQ(files->getFileSize("data/a.json"), 5);
  EXPECT_EQ(files->getFileSize(root / "data/a.json"), 5);
  // -1 marks a missing file, which keeps it apart from an empty one with size 0.
  EXPECT_EQ(files->getFileSize("data/b.json"), -1);
  EXPECT_EQ(files->getFileSize("/no/such"), -1);
}

TEST_F(FileUtilsTest, FoldersAreCreatedRemovedAndRenamed) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "a");
  // An existing folder counts as success, and the next call makes the missing parents b and c in
  // one go.
  EXPECT_TRUE(files->createDirectory(folder / "a"));
  EXPECT_TRUE(files->createDirectory(folder / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
  folder.write("a/b/c/file.txt", "x");
  folder.write("a/b/other.txt", "y");

  // This form takes a folder with its closing slash and two names inside it; the other form takes
  // two full paths.
  EXPECT_TRUE(files->renameFile(folder / "a/b/", "other.txt", "renamed.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder / "a/b/renamed.txt"));
  // The target already exists with "x" in it, and the rename replaces it, hence the "y" read back.
  EXPECT_TRUE(files->renameFile(folder / "a/b/renamed.txt", folder / "a/b/c/file.txt"));
  EXPECT_EQ(TempFolder::read(folder / "a/b/c/file.txt"), "y");
  EXPECT_FALSE(files->renameFile(folder / "nothing", folder / "x"));

  EXPECT_TRUE(files->removeFile(folder / "a/b/c/file.txt"));
  // Removing a file that is already gone reports failure, so the result tells whether something
  // was deleted.
  EXPECT_FALSE(files->removeFile(folder / "a/b/c/file.txt"));
  folder.write("a/b/c/again.txt", "z");
  // The tree still holds a file three levels down, so removal has to be recursive.
  EXPECT_TRUE(files->removeDirectory(folder / "a"));
  EXPECT_FALSE(std::filesystem::exists(folder / "a"));
  EXPECT_FALSE(files->removeDirectory(""));
}

// A delete that went through the search paths could hit a resource that merely shares the name, so
// a relative name must not match the file in the root.
TEST_F(FileUtilsTest, RemoveFileNeverSearches) {
  root.write("victim.txt", "x");
  EXPECT_FALSE(files->removeFile("victim.txt"));  // relative to the working folder
  EXPECT_TRUE(std::filesystem::exists(root / "victim.txt"));
}

TEST_F(FileUtilsTest, ListsFilesAndFolders) {
  root.write("list/a.txt", "a");
  root.write("list/sub/b.txt", "b");
  std::vector<std::string> flat = files->listFiles("list");
  // Directory iteration has no defined order, so the list is sorted before comparing. Folders
  // carry a closing slash, and the flat list doesn't go into them.
  std::sort(flat.begin(), flat.end());
  EXPECT_EQ(flat, (std::vector<std::string>{root / "list/a.txt", root / "list/sub/"}));

  // The entry already present shows that results are appended. Sorting starts after it so that its
  // place stays proven.
  std::vector<std::string> deep = {"kept"};
  files->listFilesRecursively("list", &deep);
  std::sort(deep.begin() + 1, deep.end());
  EXPECT_EQ(deep, (std::vector<std::string>{"kept", root / "list/a.txt", root / "list/sub/", root / "list/sub/b.txt"}));

  EXPECT_TRUE(files->listFiles("nowhere").empty());
  EXPECT_TRUE(files->listFiles("list/a.txt").empty());
}

TEST_F(FileUtilsTest, WritablePathIsTheDocumentsFolderUnlessOverridden) {
  const std::string writable = files->getWritablePath();
  // 11 is the length of "/Documents/". The assertion stops the test first, because a shorter path
  // would make the subtraction wrap round and substr throw.
  ASSERT_GE(writable.size(), 11u);
  EXPECT_EQ(writable.substr(writable.size() - 11), "/Documents/");
  EXPECT_TRUE(std::filesystem::is_directory(writable));
  // The override comes back as given, and the folder need not exist. TearDown discards it with the
  // instance.
  files->setWritablePath("/elsewhere/");
  EXPECT_EQ(files->getWritablePath(), "/elsewhere/");
}

TEST_F(FileUtilsTest, ResolutionIsSafeWhileTheMainThreadChangesPaths) {
  root.write("hd/a.png", "x");
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop) {
      const std::string path = files->fullPathForFilename("a.png");
      // Only two answers are right: the hd path, or empty while sd is set, since neither sd nor
      // the root has the file. Anything else would mean the worker saw a list or cache entry half
      // changed.
      EXPECT_TRUE(path.empty() || path == root / "hd/a.png");
      files->fullPathForDirectory("hd");
    }
  });
  for (int i = 0; i < 200; ++i) {
    files->setSearchPaths({i % 2 ? "hd" : "sd"});
    files->purgeCachedEntries();
  }
  // The flag has to be set before the join, or the worker's loop would never end.
  stop = true;
  worker.join();
}

// Runs scheduler updates (which deliver the twins' results) until `done` holds, yielding to the
// file worker in between; gives up after a generous number of rounds.
template <typename Predicate>
bool pumpUntil(Predicate done) {
  ax::Scheduler* scheduler = ax::Director::getInstance()->getScheduler();
  for (int i = 0; i < 10'000'000 && !done(); ++i) {
    scheduler->update(1.0f / 60);
    std::this_thread::yield();
  }
  // Asks once more, so the caller learns whether the condition was met or the rounds ran out.
  return done();
}

TEST_F(FileUtilsTest, AsynchronousTwinsCallBackOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  root.write("data/a.txt", "alpha");
  TempFolder folder;
  int pending = 0;
  bool allOnMain = true;
  // Wraps a check into a callback and counts it as pending before the request is even issued, so
  // the count can't reach zero too early. The check is captured by value because the parameter is
  // gone by the time the callback runs. Plain variables are enough as long as the callbacks run on
  // this thread, which allOnMain verifies.
  auto expect = [&](auto check) {
    ++pending;
    return [&, check](auto result) {
      allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
      check(result);
      --pending;
    };
  };
  files->getStringFromFile("data/a.txt", expect([](std::string s) { EXPECT_EQ(s, "alpha"); }));
  files->getStringFromFile("data/none.txt", expect([](std::string s) { EXPECT_EQ(s, ""); }));
  files->getDataFromFile("data/a.txt", expect([](ax::Data d) { EXPECT_EQ(d.getSize(), 5); }));
  files->isFileExist("data/a.txt", expect([](bool b) { EXPECT_TRUE(b); }));
  files->isFileExist("data/none.txt", expect([](bool b) { EXPECT_FALSE(b); }));
  files->getFileSize("data/a.txt", expect([](int64_t n) { EXPECT_EQ(n, 5); }));
  files->getFileSize("data/none.txt", expect([](int64_t n) { EXPECT_EQ(n, -1); }));
  files->isDirectoryExist("data", expect([](bool b) { EXPECT_TRUE(b); }));
  files->writeStringToFile(std::string("text"), folder / "w.txt", expect([](bool b) { EXPECT_TRUE(b); }));
  files->createDirectory(folder / "x/y", expect([](bool b) { EXPECT_TRUE(b); }));
  // Depends on the write requested two calls earlier, so the worker must carry out requests in the
  // order they were made. The removal at the end likewise has to come after the reads of the same
  // file.
  files->renameFile(folder / "w.txt", folder / "v.txt", expect([](bool b) { EXPECT_TRUE(b); }));
  ax::ValueMap map;
  map["k"] = ax::Value(1);
  files->writeValueMapToFile(std::move(map), folder / "m.plist", expect([](bool b) { EXPECT_TRUE(b); }));
  files->listFilesAsync("data", expect([&](std::vector<std::string> v) {
    EXPECT_EQ(v, std::vector<std::string>{root / "data/a.txt"});
  }));
  files->removeFile("data/a.txt", expect([](bool b) { EXPECT_TRUE(b); }));  // resolved, unlike the sync form
  // The callbacks refer to locals of this test, so all of them have to be delivered before it goes
  // on.
  ASSERT_TRUE(pumpUntil([&] { return pending == 0; }));
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(TempFolder::read(folder / "v.txt"), "text");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "x/y"));
  EXPECT_EQ(files->getValueMapFromFile(folder / "m.plist").at("k").asInt(), 1);
  EXPECT_FALSE(std::filesystem::exists(root / "data/a.txt"));
  ax::AsyncTaskPool::destroyInstance();
}

TEST_F(FileUtilsTest, ListingErrorsAreReportedNotThrownOnTheWorker) {
  // A single name of 5000 characters exceeds the limit of the file system, which is an error and
  // not just a missing folder. The synchronous form throws, whereas a missing folder gives an
  // empty list.
  const std::string tooLong = "/" + std::string(5000, 'a');
  EXPECT_THROW(files->listFiles(tooLong), std::filesystem::filesystem_error);

  bool called = false;
  testing::internal::CaptureStderr();
  // An exception that left a worker thread would end the process. The twin prints the error
  // instead and still calls back, with an empty list, so the caller isn't left waiting.
  files->listFilesAsync(tooLong, [&](std::vector<std::string> v) {
    EXPECT_TRUE(v.empty());
    called = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return called; }));
  // Reset so that the second wait really depends on the recursive listing.
  called = false;
  files->listFilesRecursivelyAsync(tooLong, [&](std::vector<std::string> v) {
    EXPECT_TRUE(v.empty());
    called = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return called; }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("FileUtils: can't list"), std::string::npos);
  ax::AsyncTaskPool::destroyInstance();
}

}  // namespace
