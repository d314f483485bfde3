// BBSHOST.LOG as a sysop reads it: every line printable whatever came from
// outside, and bursts of one note written once and then as a count.
#include "bbshost/session/host_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace lorvex::bbshost {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

class HostLogFile : public ::testing::Test {
 protected:
  HostLogFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-log-XXXXXX").string();
    directory_ = ::mkdtemp(pattern.data());
  }
  ~HostLogFile() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path file() const { return directory_ / kHostLogName; }
  // The lines written, each without its "YYYY-MM-DD HH:MM:SS " stamp.
  std::vector<std::string> lines() const {
    std::ifstream in(file(), std::ios::binary);
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
      EXPECT_GE(line.size(), 20u) << line;
      texts.push_back(line.substr(std::min<std::size_t>(20, line.size())));
    }
    return texts;
  }

  std::filesystem::path directory_;
};

struct PrintableCase {
  const char* name;
  std::string text;    // as it came from outside
  std::string logged;  // as the line shows it
};

class PrintableLines : public HostLogFile, public ::testing::WithParamInterface<PrintableCase> {};

TEST_P(PrintableLines, ShowEveryByteAndLetNoneAct) {
  {
    HostLog log(file());
    log.write(GetParam().text);
  }
  EXPECT_EQ(lines(), std::vector<std::string>{GetParam().logged});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableLines,
    ::testing::Values(
        PrintableCase{"Plain", "caller connected from 127.0.0.1:40022", "caller connected from 127.0.0.1:40022"},
        PrintableCase{"UnicodeText", "caller's name: Zoë Ångström ≡ 日本 😀", "caller's name: Zoë Ångström ≡ 日本 😀"},
        PrintableCase{"NoBreakSpace", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        PrintableCase{"WindowTitle", "type: \x1b]0;owned\x07", "type: \\x1b]0;owned\\x07"},
        PrintableCase{"TabCrLfNul", "a\tb\r\nc\0d"s, "a\\x09b\\x0d\\x0ac\\x00d"},
        PrintableCase{"Delete", "x\x7fy", "x\\x7fy"},
        PrintableCase{"C1InUtf8", "\xc2\x9b" "31m \xc2\x9d" "0;t\xc2\x9c", "\\xc2\\x9b31m \\xc2\\x9d0;t\\xc2\\x9c"},
        PrintableCase{"C1Bytes", "\x9b" "2J\x90", "\\x9b2J\\x90"},
        PrintableCase{"Cp437Byte", "Jos\x82", "Jos\\x82"},
        PrintableCase{"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        PrintableCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        PrintableCase{"PastU10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        PrintableCase{"CutShort", "euro \xe2\x82", "euro \\xe2\\x82"},
        PrintableCase{"StrayContinuation", "\x80" "a\xbf", "\\x80a\\xbf"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// One step of a run: a note of a topic, or (topic empty) a plain line.
struct Step {
  std::string topic;
  std::string text;
  std::chrono::milliseconds at;
};

struct FoldCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> logged;  // the file once the log is closed
};

class FoldedNotes : public HostLogFile, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(FoldedNotes, AreWrittenOnceAndThenCounted) {
  const HostLog::TimePoint start{};
  {
    HostLog log(file());
    for (const Step& step : GetParam().steps) {
      if (step.topic.empty()) {
        log.write(step.text);
      } else {
        log.note(step.topic, step.text, start + step.at);
      }
    }
  }
  EXPECT_EQ(lines(), GetParam().logged);
}

const std::string kWindow = "caller's window changed";
const std::string kTelnet = "telnet warned";

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldedNotes,
    ::testing::Values(
        FoldCase{"CountedUntilAnotherLine",
                 {{kWindow, "w 80x25", 0ms}, {kWindow, "w 81x25", 10ms}, {kWindow, "w 82x25", 20ms}, {"", "done", 30ms}},
                 {"w 80x25", kWindow + " 2 more times; the last: w 82x25", "done"}},
        FoldCase{"CountedUntilTheEnd",
                 {{kWindow, "w 80x25", 0ms}, {kWindow, "w 81x25", 1s}},
                 {"w 80x25", kWindow + " 1 more time; the last: w 81x25"}},
        FoldCase{"AfterAWhileWrittenAgain",
                 {{kWindow, "w 80x25", 0ms}, {kWindow, "w 81x25", 1s}, {kWindow, "w 90x30", 1min}},
                 {"w 80x25", kWindow + " 1 more time; the last: w 81x25", "w 90x30"}},
        FoldCase{"ABurstGoesOnWhileItsNotesComeClose",
                 {{kWindow, "w 1", 0s}, {kWindow, "w 2", 2s}, {kWindow, "w 3", 4s}, {kWindow, "w 4", 6s}},
                 {"w 1", kWindow + " 3 more times; the last: w 4"}},
        FoldCase{"TwoTopicsTakingTurnsFoldApart",
                 {{kWindow, "w 1", 0ms}, {kTelnet, "t 1", 1ms}, {kWindow, "w 2", 2ms}, {kTelnet, "t 2", 3ms},
                  {kWindow, "w 3", 4ms}, {kTelnet, "t 3", 5ms}},
                 {"w 1", "t 1", kWindow + " 2 more times; the last: w 3", kTelnet + " 2 more times; the last: t 3"}},
        FoldCase{"AnOverBurstIsCountedWhenAnotherNoteComes",
                 {{kWindow, "w 1", 0ms}, {kWindow, "w 2", 1ms}, {kTelnet, "t 1", 1min}},
                 {"w 1", kWindow + " 1 more time; the last: w 2", "t 1"}},
        FoldCase{"TheCountedTextIsPrintableToo",
                 {{kWindow, "w 1", 0ms}, {kWindow, "w \x1b[2J", 1ms}},
                 {"w 1", kWindow + " 1 more time; the last: w \\x1b[2J"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Two nodes share the log directory; one of them runs into a full disk (a
// size limit stands for it, in a child process, as bbshost runs with
// SIGXFSZ ignored) in the middle of a line. None of that line stays, and the
// other node's next line is a line of its own.
TEST_F(HostLogFile, ALineCutShortLeavesNoHalfLineForTheOtherNode) {
  HostLog otherNode(file());
  otherNode.write("node 2: bbshost started");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(file()) + 30), RLIM_INFINITY};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    HostLog(file()).write("node 1: a line longer than the room left on the disk");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  otherNode.write("node 2: caller hung up");
  EXPECT_EQ(lines(), (std::vector<std::string>{"node 2: bbshost started", "node 2: caller hung up"}));
}

// The sysop moves the log aside, or the log directory goes and comes back,
// while a chat runs: the lines after it are in the log that the path names,
// after one that says what was lost meanwhile.
TEST_F(HostLogFile, TheLinesAfterTheLogIsMovedAsideOrRemadeReachIt) {
  HostLog log(file());
  log.write("before");
  std::filesystem::rename(file(), directory_ / "BBSHOST.LOG.1");
  log.write("moved aside");
  EXPECT_EQ(lines(), std::vector<std::string>{"moved aside"});
  std::filesystem::remove_all(directory_);
  log.write("lost with the directory");
  std::filesystem::create_directory(directory_);
  log.write("made again");
  EXPECT_EQ(lines(), (std::vector<std::string>{"1 line of this log could not be written: No such file or directory",
                                               "made again"}));
}

// The disk is full for a while (the log a link to /dev/full stands for it):
// the first line written once there is room again comes after one saying
// how many are missing there and why.
TEST_F(HostLogFile, TheFirstLineWrittenAfterAFullDiskSaysHowManyAreMissing) {
  const std::filesystem::path aside = directory_ / "BBSHOST.LOG.kept";
  HostLog log(file());
  log.write("before");
  std::filesystem::rename(file(), aside);
  std::filesystem::create_symlink("/dev/full", file());
  log.write("lost one");
  log.write("lost two");
  EXPECT_EQ(log.linesLost(), 2);
  std::filesystem::remove(file());
  std::filesystem::rename(aside, file());
  log.write("room again");
  log.write("and on");
  EXPECT_EQ(log.linesLost(), 0);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"before", "2 lines of this log could not be written: No space left on device",
                                      "room again", "and on"}));
}

// Another user who may write in the log directory puts a link to a file of
// bbshost's user in the log's place: nothing is appended to that file. A
// link of the sysop's own is followed.
TEST_F(HostLogFile, OnlyALinkOfTheSysopsOwnIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  const std::filesystem::path victim = directory_ / "profile";
  std::ofstream(victim) << "mine\n";
  std::filesystem::create_symlink(victim, file());
  ASSERT_EQ(::lchown(file().c_str(), 65534, 65534), 0);
  const auto victimText = [&] {
    std::ifstream in(victim);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  HostLog(file()).write("caller's terminal type: $(touch owned)");
  EXPECT_EQ(victimText(), "mine\n");
  ASSERT_EQ(::lchown(file().c_str(), ::geteuid(), ::getegid()), 0);
  HostLog(file()).write("kept");
  EXPECT_TRUE(victimText().starts_with("mine\n") && victimText().ends_with(" kept\n")) << victimText();
}

// A flood of one note: a count at every cap repeats, none lost.
TEST(RepeatFoldCap, AFloodOfOneNoteIsCountedAtTheCap) {
  RepeatFold fold(3);
  std::vector<std::string> lines;
  for (int i = 0; i < 9; ++i) {
    for (std::string& line : fold.note("window", "w " + std::to_string(i), HostLog::TimePoint{} + i * 1ms)) {
      lines.push_back(std::move(line));
    }
  }
  for (std::string& line : fold.counts()) lines.push_back(std::move(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"w 0", "window 3 more times; the last: w 3", "window 3 more times; the last: w 6",
                                             "window 2 more times; the last: w 8"}));
  EXPECT_EQ(fold.counts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace lorvex::bbshost
