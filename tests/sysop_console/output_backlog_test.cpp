#include "bbshost/console/output_backlog.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvex::bbshost::console {
namespace {

TEST(OutputBacklog, HoldsInOrderWhatTheTerminalHasNotTaken) {
  OutputBacklog backlog(16);
  backlog.hold("abcdef");
  backlog.consume(4);
  backlog.hold("gh");
  EXPECT_EQ(backlog.bytes(), "efgh");
  backlog.consume(10);
  EXPECT_TRUE(backlog.empty());
}

// Up to the cap is held; one byte more drops everything until a repaint.
TEST(OutputBacklog, PastTheCapEverythingIsDroppedUntilCleared) {
  OutputBacklog backlog(16);
  backlog.hold(std::string(10, 'a'));
  backlog.hold(std::string(6, 'b'));
  EXPECT_EQ(backlog.size(), 16u);
  EXPECT_FALSE(backlog.overflowed());

  backlog.hold("c");
  EXPECT_TRUE(backlog.overflowed());
  EXPECT_TRUE(backlog.empty());
  backlog.hold("later output");
  EXPECT_TRUE(backlog.empty());

  backlog.clear();
  backlog.hold("repaint");
  EXPECT_FALSE(backlog.overflowed());
  EXPECT_EQ(backlog.bytes(), "repaint");
}

// A terminal that takes a byte at a time never lets the backlog pass its cap.
TEST(OutputBacklog, TakenBytesMakeRoom) {
  OutputBacklog backlog(4);
  for (char c = 'a'; c <= 'z'; ++c) {
    backlog.hold(std::string(1, c));
    if (backlog.size() == 4) backlog.consume(1);
  }
  EXPECT_FALSE(backlog.overflowed());
  EXPECT_EQ(backlog.bytes(), "xyz");
}

}  // namespace
}  // namespace lorvex::bbshost::console
