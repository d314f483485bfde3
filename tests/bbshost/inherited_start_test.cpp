// bbshost started as BBSes, supervisors and scripts start it, not as a login
// shell would: standard descriptors closed, signals blocked, descriptors of
// the starter's left open, a terminal that is not the session's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/host_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

class InheritedStart : public HostFixture {};

// Closed, standard input would be the first descriptor the host opens (its
// signal watch), read as the sysop's keys: the host would never end, not
// even on SIGTERM. It is a terminal with nothing to read, as /dev/null is.
TEST_F(InheritedStart, AClosedStandardInputIsATerminalThatClosed) {
  inherited_.closedDescriptors = {STDIN_FILENO};
  start({"--local"});
  EXPECT_EQ(host_->wait(), kExitSysopLeft);
  EXPECT_NE(homeFile("BBSHOST.LOG").find("sysop's terminal closed"), std::string::npos) << homeFile("BBSHOST.LOG");
}

}  // namespace
}  // namespace lorvex::bbshost::testing
