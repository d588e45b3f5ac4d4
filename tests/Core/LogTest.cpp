// The log's prefixes, cut lengths and wide formatting, and lines from several threads kept apart.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/Log.h"
#include "TestEnv.h"

namespace {
// Each test opens a LogCapture, writes through the log calls and compares the captured lines byte
// for byte. A call yields one entry, prefix included, in the order the calls were made. The
// capture must exist before the first call.
TEST(LogTest, PrefixNumberAndLineEnd) {
  LogCapture log;
  LogError("value %d\n", 42);
  LogDebug("InitGame started\n");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "ERROR: value 42\n");
  EXPECT_EQ(log.Lines()[1], "DEBUG: InitGame started\n");
}

TEST(LogTest, LongMessagesAreCutToTheDebuggerLine) {
  LogCapture log;
  std::string text(2000, 'x');
  LogError("%s", text.c_str());
  LogDebugW(u"%hs", text.c_str());
  DebugOutput(text.c_str());
  ASSERT_EQ(log.Lines().size(), 3u);
  // Narrow: 999 characters in all, the prefix and the first 992 of the text.
  EXPECT_EQ(log.Lines()[0], "ERROR: " + std::string(992, 'x'));
  // Wide: the 1024-unit buffer goes out whole, the prefix and 1015 units of the text.
  EXPECT_EQ(log.Lines()[1], "DEBUG: " + std::string(1015, 'x'));
  // DebugOutput adds no prefix, so all 999 characters come from the text.
  EXPECT_EQ(log.Lines()[2], std::string(999, 'x'));
}

// Each call is an entry with its own prefix, so a message built from two calls carries "DEBUG: "
// twice.
TEST(LogTest, NoLineEndIsAdded) {
  LogCapture log;
  LogDebug("part one, ");
  LogDebug("part two\n");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0] + log.Lines()[1], "DEBUG: part one, DEBUG: part two\n");
}

TEST(LogTest, WideFormatsTakeUtf16Strings) {
  LogCapture log;
  const char16_t* name = u"Ren\u00e9e";
  LogDebugW(u"Adding player %ls\n", name);
  LogDebugW(u"%d %ls|%5s|%-4d|%x|%c|%.2f|%%|%hs\n", 7, u"Total", u"ab", 3, 255u, int(u'Z'), 1.5, "narrow");
  ASSERT_EQ(log.Lines().size(), 2u);
  // The literal is split because a hex escape takes every hex digit after it: "\xA9e" would
  // swallow the e.
  EXPECT_EQ(log.Lines()[0], "DEBUG: Adding player Ren\xC3\xA9" "e\n");
  EXPECT_EQ(log.Lines()[1], "DEBUG: 7 Total|   ab|3   |ff|Z|1.50|%|narrow\n");
}

TEST(LogTest, LinesOfSeveralThreadsStayWhole) {
  LogCapture log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) LogDebug("thread %d line %d %s\n", t, i, "................................");
    });
  // All writers must finish before the lines are read, or the count could fall short of 4 x 200 =
  // 800.
  for (std::thread& t : threads) t.join();
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 800u);
  for (const std::string& line : lines) {
    int t = -1, i = -1;
    char dots[64] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "DEBUG: thread %d line %d %63s\n", &t, &i, dots), 3) << line;
    EXPECT_EQ(std::string(dots), std::string(32, '.'));
    // The newline in a sscanf format also matches no white space at all, so the line end needs its
    // own check.
    EXPECT_EQ(line.back(), '\n');
  }
}
}  // namespace
