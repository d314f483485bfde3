// The mode of the caller's file, as sz sends it: whatever it says, a file
// lands as one the host made itself would, read and write less the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "bbshost/transfer/run_transfer.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::testing {
namespace {

struct ModeCase {
  const char* title;
  mode_t sent;    // the mode of the caller's file
  mode_t umask;   // the host's
  mode_t landed;  // the mode of the file in the upload directory
};

// The host's umask for one test, put back afterwards.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskScope() { ::umask(previous_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t previous_;
};

// "0644": a mode as ls and chmod write it.
std::string octal(mode_t mode) {
  std::ostringstream text;
  text << std::oct << std::setw(4) << std::setfill('0') << mode;
  return text.str();
}

std::string modeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return octal(status.st_mode & 07777);
}

class UploadModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(UploadModes, LandAsAPlainFileOfTheHosts) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  writeFile(work / "tool", "#!/bin/sh\nid\n");
  ASSERT_EQ(::chmod((work / "tool").c_str(), GetParam().sent), 0);
  const UmaskScope mask(GetParam().umask);
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"sz", "-b", "tool"}, work, std::move(callerEnd));
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads), link, sink);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  EXPECT_EQ(transfer::summary(report, false), "1 file received.");
  ASSERT_EQ(namesIn(uploads), std::vector<std::string>{"tool"});
  EXPECT_EQ(readFile(uploads / "tool"), "#!/bin/sh\nid\n");
  EXPECT_EQ(modeOf(uploads / "tool"), octal(GetParam().landed));
}

INSTANTIATE_TEST_SUITE_P(Modes, UploadModes,
                         ::testing::Values(ModeCase{"SetuidSetgidWorldWritable", 06777, 022, 0644},
                                           ModeCase{"Executable", 0755, 022, 0644},
                                           ModeCase{"StickyAndGroupWritable", 01770, 027, 0640},
                                           ModeCase{"ReadableByTheOwnerOnly", 0400, 002, 0664},
                                           ModeCase{"UnderAStrictUmask", 0666, 077, 0600}),
                         [](const ::testing::TestParamInfo<ModeCase>& mode) { return std::string(mode.param.title); });

}  // namespace
}  // namespace lorvex::testing
