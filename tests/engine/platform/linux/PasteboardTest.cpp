// ax::Pasteboard: the one text item of the general pasteboard.
#include "platform/linux/pasteboard/Pasteboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PasteboardTest, HoldsOneTextItemUntilReplacedOrCleared)
{
  ax::Pasteboard& board = ax::Pasteboard::general();
  // The general pasteboard is shared by the whole process, so an item left by another test must go
  // first.
  board.clear();
  EXPECT_FALSE(board.string().has_value());
  board.setString("");
  ASSERT_TRUE(board.string().has_value()) << "empty text is still text";
  EXPECT_EQ(*board.string(), "");
  board.setString("Ligny \xC3\xA0 16h");
  board.setString("Quatre Bras");
  EXPECT_EQ(board.string().value_or(""), "Quatre Bras");
  EXPECT_EQ(&board, &ax::Pasteboard::general());
  board.clear();
  EXPECT_FALSE(board.string().has_value());
}

TEST(PasteboardTest, WritersOnOtherThreadsLeaveOneWholeItem)
{
  ax::Pasteboard& board = ax::Pasteboard::general();
  // Each text is one repeated letter, so a mix of two writes would equal neither.
  const std::vector<std::string> texts = {std::string(4096, 'a'), std::string(4096, 'b')};
  std::vector<std::thread> writers;
  for (const std::string& text : texts)
    writers.emplace_back([&board, &text] {
      for (int i = 0; i < 200; ++i)
        board.setString(text);
    });
  for (int i = 0; i < 200; ++i) {
    // No item yet is a valid sight before the first write, so it is counted as the first text.
    const std::string seen = board.string().value_or(texts[0]);
    EXPECT_TRUE(seen == texts[0] || seen == texts[1]);
  }
  // Joining comes before clear, or a writer still running could put its text back.
  for (std::thread& writer : writers)
    writer.join();
  board.clear();
}

// A desktop's clipboard standing behind the pasteboard, as a window installs it.
class FakeClipboard : public ax::SystemClipboard
{
public:
  std::optional<std::string> text;
  // Records the calls in order, so the test can tell that the pasteboard really asked the
  // clipboard.
  std::vector<std::string> calls;
  std::optional<std::string> read() override
  {
    calls.push_back("read");
    return text;
  }
  void write(const std::string& written) override
  {
    calls.push_back("write " + written);
    text = written;
  }
  void clear() override
  {
    calls.push_back("clear");
    text.reset();
  }
};

TEST(PasteboardTest, AnInstalledSystemClipboardStandsBehindThePasteboard)
{
  ax::Pasteboard& board = ax::Pasteboard::general();
  board.setString("kept");
  FakeClipboard clipboard;
  clipboard.text = "from another program";
  // The pasteboard is handed a plain pointer to a local, so it has to be taken out again before
  // this test ends.
  board.setSystemClipboard(&clipboard);
  EXPECT_EQ(board.string().value_or(""), "from another program");
  board.setString("Wavre");
  board.clear();
  EXPECT_FALSE(board.string().has_value());
  // Each string() call asks the clipboard anew, hence two reads. Writing and clearing went to the
  // clipboard and left the pasteboard's own "kept" alone.
  EXPECT_EQ(clipboard.calls, (std::vector<std::string>{"read", "write Wavre", "clear", "read"}));
  // Without it the pasteboard's own item is back, untouched.
  board.setSystemClipboard(nullptr);
  EXPECT_EQ(board.string().value_or(""), "kept");
  board.clear();
}

}  // namespace
