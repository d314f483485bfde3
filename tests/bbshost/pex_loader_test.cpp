/*
 * Runs PexLibrary::load against a temporary directory that the fixture builds for each test and
 * removes afterwards. One group of names must load and yield an entry point; the parameterized
 * group must be refused with a message on one line, whose start is compared.
 */
#include "bbshost/session/pex_loader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lorvex::bbshost {
namespace {

class PexLoaderTest : public ::testing::Test {
 protected:
  PexLoaderTest() {
    // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-pex-XXXXXX").string();
    directory_ = ::mkdtemp(pattern.data());
    // Stored in mixed case, so a lower-case or upper-case name matches only when case is ignored.
    std::filesystem::copy_file(BBSHOST_ECHO_PEX, directory_ / "Echo.so");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it.
    std::ofstream(directory_ / "broken.so") << "not a shared library";
  }
  ~PexLoaderTest() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
};

TEST_F(PexLoaderTest, FindsABareNameInAnyCase) {
  for (const char* name : {"echo", "ECHO", "Echo.so", "echo.PEX"}) {
    std::string error;
    const auto pex = PexLibrary::load(directory_, name, error);
    ASSERT_TRUE(pex) << name << ": " << error;
    EXPECT_NE(pex->entry(), nullptr);
  }
}

struct RefusedCase {
  const char* name;
  const char* message;  // the start of the one-line message
};

class RefusedNames : public PexLoaderTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNames, GiveAOneLineMessage) {
  std::string error;
  EXPECT_FALSE(PexLibrary::load(directory_, GetParam().name, error));
  // Only the start is compared, since what follows can vary, such as the temporary directory's
  // name.
  EXPECT_TRUE(error.starts_with(GetParam().message)) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNames,
                         ::testing::Values(RefusedCase{"../echo", "PEX names are bare names, not paths: ../echo"},
                                           RefusedCase{"/tmp/echo", "PEX names are bare names, not paths"},
                                           RefusedCase{"dir\\echo", "PEX names are bare names, not paths"},
                                           RefusedCase{"nosuch", "No PEX named nosuch in "},
                                           RefusedCase{"", "PEX names are bare names"},
                                           RefusedCase{"broken", "Cannot load PEX broken: "}));

}  // namespace
}  // namespace lorvex::bbshost
