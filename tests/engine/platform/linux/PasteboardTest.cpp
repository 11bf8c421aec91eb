// ax::Pasteboard: the one text item of the general pasteboard.
#include "platform/linux/pasteboard/Pasteboard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PasteboardTest, HoldsOneTextItemUntilReplacedOrCleared)
{
  ax::Pasteboard& board = ax::Pasteboard::general();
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
  const std::vector<std::string> texts = {std::string(4096, 'a'), std::string(4096, 'b')};
  std::vector<std::thread> writers;
  for (const std::string& text : texts)
    writers.emplace_back([&board, &text] {
      for (int i = 0; i < 200; ++i)
        board.setString(text);
    });
  for (int i = 0; i < 200; ++i) {
    const std::string seen = board.string().value_or(texts[0]);
    EXPECT_TRUE(seen == texts[0] || seen == texts[1]);
  }
  for (std::thread& writer : writers)
    writer.join();
  board.clear();
}

}  // namespace
