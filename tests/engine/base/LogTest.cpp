/*
 * Checks ax::log by capturing standard output and standard error around the calls. Debug and Trace
 * must be dropped before any formatting, Error goes to standard error, Info and Warn go to
 * standard output, and an installed sink receives the messages in place of both streams until the
 * previous sink is put back. The leading {} of each format string comes out empty here, and the
 * arguments passed fill the ones after it.
 */
#include "base/Log.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts how often it is formatted, to show that dropped levels format nothing.
struct Counted {
  // Points at the test's own counter, because the formatter sees this object as const and could
  // not raise a count stored inside it.
  int* formats;
};

}  // namespace

// Borrows the parsing and output of the string_view formatter and adds the counting. A
// specialisation can't be declared in the unnamed namespace, and it must come before the first log
// call that formats a Counted.
template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
  auto format(const Counted& counted, fmt::format_context& ctx) const {
    ++*counted.formats;
    return fmt::formatter<std::string_view>::format("counted", ctx);
  }
};

namespace {

TEST(LogTest, MinimumLevelIsInfo) { EXPECT_EQ(ax::getLogLevel(), ax::LogLevel::Info); }

TEST(LogTest, LevelsBelowInfoAreDroppedUnformatted) {
  int formats = 0;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ax::log(ax::LogLevel::Debug, "{}debug {}\n", Counted{&formats});
  ax::log(ax::LogLevel::Trace, "{}trace {}\n", Counted{&formats});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(formats, 0);
}

TEST(LogTest, ErrorGoesToStandardErrorOthersToStandardOutput) {
  struct Case {
    ax::LogLevel level;
    bool toStderr;
  };
  for (const Case& c : {Case{ax::LogLevel::Info, false}, Case{ax::LogLevel::Warn, false}, Case{ax::LogLevel::Error, true}}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ax::log(c.level, "{}Blink::initWithDuration error:blinks should be >= {}\n", 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = "Blink::initWithDuration error:blinks should be >= 0\n";
    EXPECT_EQ(c.toStderr ? err : out, expected) << static_cast<int>(c.level);
    EXPECT_EQ(c.toStderr ? out : err, "") << static_cast<int>(c.level);
  }
}

TEST(LogTest, NoLineFeedIsAddedAndBufferedOutputComesFirst) {
  testing::internal::CaptureStdout();
  // This text may still sit in stdio's buffer when log is called, and must nevertheless come out
  // ahead of the message.
  std::printf("buffered ");
  ax::log(ax::LogLevel::Info, "{}Fail to remove: {}", "a.txt");
  // The bar has to follow a.txt directly, which it could not do if a line feed had been added.
  ax::log(ax::LogLevel::Info, "{}|");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffered Fail to remove: a.txt|");
}

// Keeps what a sink was handed.
struct Heard {
  std::vector<std::pair<ax::LogLevel, std::string>> lines;
  // Static, so it can serve as a plain function pointer; the Heard object comes back through
  // context. The text is copied because the view need not outlive the call.
  static void write(void* context, ax::LogLevel level, std::string_view text) {
    static_cast<Heard*>(context)->lines.emplace_back(level, std::string(text));
  }
};

TEST(LogTest, AnInstalledSinkGetsEveryMessageWithItsLevelAndTheStreamsNone) {
  Heard heard;
  const ax::LogSink previous = ax::setLogSink({&Heard::write, &heard});
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ax::log(ax::LogLevel::Warn, "{}Label: no font '{}', drawn with the system font\n", "a.ttf");
  ax::log(ax::LogLevel::Error, "{}FileUtils: can't read '{}'", "b.png");
  ax::log(ax::LogLevel::Debug, "{}below the minimum\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The sink points at the local variable heard, so it must be replaced before heard is destroyed.
  ax::setLogSink(previous);

  const std::vector<std::pair<ax::LogLevel, std::string>> expected{
      {ax::LogLevel::Warn, "Label: no font 'a.ttf', drawn with the system font\n"},
      {ax::LogLevel::Error, "FileUtils: can't read 'b.png'"}};
  EXPECT_EQ(heard.lines, expected);

  testing::internal::CaptureStdout();
  ax::log(ax::LogLevel::Info, "{}back on the stream\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "back on the stream\n") << "the sink removed";
  EXPECT_EQ(heard.lines.size(), 2u);
}

}  // namespace
