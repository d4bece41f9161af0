/*
 * Checks that a log line is written only up to the level granted to its tag, and that long texts
 * are folded and cut. The first test reads what reached std::clog, the second compares returned
 * strings. Both change levels that outlast a test, so the fixture resets them afterwards.
 */
#include <gtest/gtest.h>

#include "networking/Log.h"
#include "networking/LogExcerpt.h"
#include "tests/support/CapturedOutput.h"

namespace WebSocketServer {
namespace {

class LogTest : public testing::Test {
  void TearDown() override { ResetLogLevels(); }
};

TEST_F(LogTest, WritesOnlyWhatTheTagsLevelGrants) {
  const Testing::CapturedOutput log(std::clog);
  Log("a", 1, "one ", 1, [] { return " late"; });
  // A piece may be a callable that runs only if its line is written. Level 2 is above the default
  // of 1, so this one must not run.
  Log("a", 2, []() -> int { throw std::logic_error("a piece of a silent line was made"); });
  SetLogLevel("a", 20);
  SetLogLevel("b", 0);
  Log("a", 20, "twenty");
  Log("a", 21, "too fine");
  Log("b", 0, "silenced");
  SetDefaultLogLevel(0);
  Log("c", 1, "silenced");
  ResetLogLevels();
  Log("a", 20, "too fine");
  Log("b", 1, "back");
  EXPECT_EQ(log.Text(), "one 1 late\ntwenty\nback\n");
}

TEST_F(LogTest, ExcerptsAreFoldedAndCut) {
  const auto x = [](std::size_t count) { return std::string(count, 'x'); };
  const std::string cut = x(256) + " [more ... ]";
  // At level 1 the text is cut to 256 characters before the blanks are folded, which leaves "a ";
  // at 32 the fold gets as far as the b.
  const std::string sparse = "a" + std::string(600, ' ') + "b";
  const struct {
    std::uint64_t level;
    bool full;
    std::string text, excerpt;
  } cases[] = {
      {1, false, "a\n\nb  c's ' d\t e\nf\tg", "a b c's d e f\tg"},
      {1, false, x(255), x(255)},
      {1, false, x(256), cut},
      {1, true, x(1000), cut},
      {1, false, sparse, "a "},
      {32, false, sparse, "a b"},
      {32, false, x(600), cut},
      {32, true, x(600), x(600)},
      {33, false, x(600), x(600)},
  };
  for (const auto& [level, full, text, excerpt] : cases) {
    SetLogLevel("client.websocketserver", level);
    EXPECT_EQ(LogExcerpt(text, full), excerpt) << "at level " << level;
  }
  // The other tag is still at 33 here, so this cut shows that the function goes by a tag of its
  // own.
  EXPECT_EQ(XHRLogExcerpt(x(600)), cut);
  SetLogLevel("client.xhrserver", 33);
  EXPECT_EQ(XHRLogExcerpt(x(600)), x(600));
}

}  // namespace
}  // namespace WebSocketServer
