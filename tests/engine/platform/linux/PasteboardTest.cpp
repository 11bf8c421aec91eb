#include "platform/linux/pasteboard/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

TEST(PasteboardTest, HoldsTheLastTextUntilCleared)
{
  ax::Pasteboard& board = ax::Pasteboard::general();
  board.clear();
  EXPECT_FALSE(board.hasText());
  EXPECT_EQ(board.text(), "");
  board.setText("Quatre Bras");
  board.setText("Ligny \xC3\xA9");
  EXPECT_TRUE(board.hasText());
  EXPECT_EQ(board.text(), "Ligny \xC3\xA9");
  board.setText("");
  EXPECT_TRUE(board.hasText()) << "an empty text is still text";
  board.clear();
  EXPECT_FALSE(board.hasText());
}

}  // namespace
