// LoadChatterDef: the door's chatter file from LorvexPath.
#include <gtest/gtest.h>

#include "door/screen/chatter_def.h"
#include "tests/chatter/chatter_text_samples.h"
#include "tests/chatter/print_chatter_def.h"
#include "tests/screen/screen_fixture.h"

namespace lorvex {
namespace testing {
namespace {

// Puts a numbered chatter file in the host's home folder, loads it by its number inside a running
// door and compares the door's whole chatter with the expected values. A number without a file
// must return false and change nothing.
class LoadChatterDefTest : public ScreenTest {};

TEST_F(LoadChatterDefTest, ReadsTheNumberedFileFromLorvexPath) {
  host_.writeHomeFile("LORVEX7.CFG", join(editorLines()));
  inDoor([](Door& door) {
    EXPECT_TRUE(LoadChatterDef(door, 7));
    EXPECT_EQ(door.chatter, editorValues());
  });
}

TEST_F(LoadChatterDefTest, AMissingFileLeavesTheChatterAsItWas) {
  inDoor([](Door& door) {
    // A copy, since the load works on door.chatter itself.
    const ChatterDef before = door.chatter;
    EXPECT_FALSE(LoadChatterDef(door, 8));
    EXPECT_EQ(door.chatter, before);
  });
}

}  // namespace
}  // namespace testing
}  // namespace lorvex
