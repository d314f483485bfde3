#include "bbshost/console/attach_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "bbshost/console/console_server.h"
#include "tests/sysop_console/console_harness.h"

namespace lorvex::bbshost::console {
namespace {

// Without a socket named, attach looks for hosts still running in the log directory.
TEST(FindConsoleSockets, OnlyTheSocketsOfRunningHosts) {
  const testing::ScratchDir logs;
  const ConsoleServer running(consoleSocketPath(logs.path(), ::getpid()));
  const ConsoleServer otherName(logs.path() / "chat.sock");
  testing::leaveStaleSocket(consoleSocketPath(logs.path(), testing::finishedPid()));
  std::ofstream(consoleSocketPath(logs.path(), 1)) << "not a socket";
  std::ofstream(logs.path() / "LORVEX.LOG") << "log";

  EXPECT_EQ(findConsoleSockets(logs.path()), std::vector<std::filesystem::path>{running.path()});
  EXPECT_TRUE(findConsoleSockets(logs.path() / "missing").empty());
}

}  // namespace
}  // namespace lorvex::bbshost::console
