// Moving what rz received into the upload directory, by the name rz reported.
#include "bbshost/transfer/upload_staging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"

namespace lorvex::testing {
namespace {

using namespace std::string_literals;

// A name is a string, not a C string: one with a NUL in it names no file,
// even where the part before the NUL does.
TEST(UploadStaging, ANameWithANulMovesNothing) {
  ScratchDir scratch;
  const std::filesystem::path uploads = scratch.directory("uploads");
  std::string error;
  std::optional<transfer::UploadStaging> staging = transfer::UploadStaging::create(uploads, error);
  ASSERT_TRUE(staging) << error;
  writeFile(staging->path() / "a", "received\n");

  EXPECT_FALSE(staging->moveIn("a\0b"s, error));
  EXPECT_EQ(namesIn(uploads), std::vector<std::string>{staging->path().filename().string()});
  EXPECT_EQ(staging->moveIn("a", error), "a");
  EXPECT_EQ(readFile(uploads / "a"), "received\n");
}

}  // namespace
}  // namespace lorvex::testing
