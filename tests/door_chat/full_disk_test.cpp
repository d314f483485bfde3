// LORVEX.LOG on a full disk: the chat goes on, the sysop is told once, on the
// status row and in the host log, and the log never keeps half a line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/chat/main_loop.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {
namespace {

const std::string kNotice = " LORVEX.LOG cannot be written: No space left on device";

class FullDisk : public DoorFixture {
 protected:
  // LORVEX.LOG is /dev/full: it opens for appending, and every write fails.
  void fillTheDisk() const {
    const std::filesystem::path log = host_.logDir() / "LORVEX.LOG";
    std::filesystem::remove(log);
    std::filesystem::create_symlink("/dev/full", log);
  }

  std::vector<std::string> toldOnce() const {
    return {"Lorvex : " + (host_.logDir() / "LORVEX.LOG").string() +
            " cannot be written: No space left on device - the chat is not logged"};
  }

  void expectTheSysopIsTold() const {
    EXPECT_EQ(host_.sysopText(1, 24, 79), kNotice + std::string(79 - kNotice.size(), ' '));
    EXPECT_EQ(host_.sysopScreen().at(2, 24).attribute, 91);  // StatHighColor
    EXPECT_EQ(host_.callerText(1, 24, 79), std::string(79, ' '));
  }
};

// The chat header cannot be written either: the notice waits for the chat
// screen, and the lines that fail after it say nothing more.
TEST_F(FullDisk, FromTheStartTheSysopIsToldOnceTheChatScreenIsUp) {
  writeHome({"Logging"});
  fillTheDisk();
  host_.sysopTypes("hi\rthere\r");
  host_.callerTypes("hello\r");
  withDoor({}, [&](Door& door) {
    RunMainLoop(door);
    expectTheSysopIsTold();
    EXPECT_EQ(host_.sysopText(2, 3, 5), "there");  // the chat goes on
    EXPECT_EQ(host_.callerText(2, 13, 5), "hello");
  });
  EXPECT_EQ(host_.hostLog(), toldOnce());
}

// A full-screen display may follow the line lost: the next drawing of the
// whole chat screen shows the notice once more, the one after it the status line.
TEST_F(FullDisk, DuringTheChatTheSysopIsToldAtTheFirstLineLost) {
  writeHome({"Logging"});
  withDoor({}, [&](Door& door) {
    fillTheDisk();
    const std::string statusLine = host_.sysopText(1, 24, 79);
    host_.sysopTypes("hi\r");
    RunMainLoop(door);
    expectTheSysopIsTold();
    EXPECT_EQ(host_.hostLog(), toldOnce());
    for (const bool noticeAgain : {true, false}) {
      door.chat.QuitFlag = false;
      host_.sysopTypes("more\r\x12");  // Ctrl-R: the whole screen again
      RunMainLoop(door);
      if (noticeAgain) {
        expectTheSysopIsTold();
      } else {
        EXPECT_EQ(host_.sysopText(1, 24, 79), statusLine);
      }
    }
  });
  EXPECT_EQ(host_.hostLog(), toldOnce());
}

// Space is freed while the chat goes on: the log says where lines are
// missing and how many, and so does the host log.
TEST_F(FullDisk, WhenTheLogTakesLinesAgainItSaysHowManyAreMissing) {
  writeHome({"Logging"});
  const std::filesystem::path log = host_.logDir() / "LORVEX.LOG";
  const std::filesystem::path aside = host_.logDir() / "LORVEX.LOG.kept";
  withDoor({}, [&](Door& door) {
    for (const auto& [keys, diskFull] :
         {std::pair<const char*, bool>{"hi\r", false}, {"lost one\rlost two\r", true}, {"back\rand on\r", false}}) {
      if (diskFull) {
        std::filesystem::rename(log, aside);
        std::filesystem::create_symlink("/dev/full", log);
      } else if (std::filesystem::exists(aside)) {
        std::filesystem::remove(log);
        std::filesystem::rename(aside, log);
      }
      door.chat.QuitFlag = false;
      host_.sysopTypes(keys);
      RunMainLoop(door);
    }
  });
  EXPECT_EQ(conversation(logText()),
            (std::vector<std::string>{"Sysop : hi", "Sysop : \xF0 2 lines of the chat could not be logged here \xF0",
                                      "Sysop : back", "Sysop : and on"}));
  std::vector<std::string> told = toldOnce();
  told.push_back("Lorvex : " + log.string() + " written again, 2 lines of the chat not logged");
  EXPECT_EQ(host_.hostLog(), told);
}

// The disk fills again after the log took lines again: the sysop is told
// again, and the host log's last word on the log is not that it is written.
TEST_F(FullDisk, ALogThatFailsAgainIsToldOfAgain) {
  writeHome({"Logging"});
  const std::filesystem::path log = host_.logDir() / "LORVEX.LOG";
  const std::filesystem::path aside = host_.logDir() / "LORVEX.LOG.kept";
  withDoor({}, [&](Door& door) {
    for (const bool diskFull : {true, false, true}) {
      if (diskFull) {
        std::filesystem::rename(log, aside);
        std::filesystem::create_symlink("/dev/full", log);
      } else {
        std::filesystem::remove(log);
        std::filesystem::rename(aside, log);
      }
      door.chat.QuitFlag = false;
      host_.sysopTypes("a line\r\x12");  // Ctrl-R: the whole screen again (logged too), and the notice with it
      RunMainLoop(door);
      if (diskFull) expectTheSysopIsTold();
    }
  });
  std::vector<std::string> told = toldOnce();
  told.push_back("Lorvex : " + log.string() + " written again, 2 lines of the chat not logged");
  told.push_back(toldOnce().front());
  EXPECT_EQ(host_.hostLog(), told);
}

// The disk fills in the middle of a line (a size limit stands for it here, in
// a child process, as bbshost runs with SIGXFSZ ignored): what of it was
// written is taken back, and the lines before it stay whole.
TEST_F(FullDisk, ALineCutShortIsTakenBackWhole) {
  writeHome({"Logging"});
  host_.sysopTypes("hi\rthis line does not fit\rnor this\r");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool told = false;
    withDoor({}, [&](Door& door) {
      const auto written = std::filesystem::file_size(host_.logDir() / "LORVEX.LOG");
      const rlimit limit{static_cast<rlim_t>(written + std::string("Sysop : hi\r\n").size() + 5), RLIM_INFINITY};
      ::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &limit);
      RunMainLoop(door);
      told = host_.sysopText(1, 24, 45) == " LORVEX.LOG cannot be written: File too large";
    });
    ::_exit(told && host_.hostLog().size() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the sysop was not told once";
  const std::string log = logText();
  EXPECT_EQ(conversation(log), std::vector<std::string>{"Sysop : hi"});
  EXPECT_TRUE(log.ends_with("\r\nSysop : hi\r\n")) << log;
}

}  // namespace
}  // namespace lorvex::testing
