// The real door's Xtra menu sends and receives files with a caller whose
// client is a web BBS client's, zmodem.js behind telnet: straight to bbshost,
// and through a BBS that passes the bytes on (Synchronet's socket doors).
// What lands is compared byte for byte, and both screens, the sysop's
// transfer screen and the logs tell how each transfer ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bbshost/app/exit_status.h"
#include "tests/bbshost/bbs_relay.h"
#include "tests/bbshost/host_fixture.h"
#include "tests/bbshost/zmodemjs_caller.h"
#include "tests/transfer/transfer_fixture.h"

namespace lorvex::bbshost::testing {
namespace {

namespace files = lorvex::testing;

constexpr std::string_view kSynchronet = "Synchronet BBS for Linux  Version 3.22a";
// The rows above the sysop's status line.
constexpr int kChatRows = 23;

enum class CallerPath { telnet, synchronet };

std::string repeated(std::string_view piece, std::size_t times) {
  std::string bytes;
  for (std::size_t i = 0; i < times; ++i) bytes += piece;
  return bytes;
}

struct StressFile {
  const char* name;
  std::string bytes;
};

// Files whose bytes ZMODEM and telnet treat specially, each in runs.
std::vector<StressFile> stressFiles() {
  return {
      {"every.bin", files::everyByteValue()},
      // IAC alone, doubled, in runs, and before the bytes of telnet's commands.
      {"iac.bin", repeated("\xFF", 5000) + repeated("\xFF\xFE\xFF\xFD\xFF\xFB\xFF\xFA\xFF\xF0\xFF", 300) +
                      repeated("a\xFF", 2000)},
      // ZDLE in runs, before the letters that end a ZMODEM packet, and the cancel itself.
      {"zdle.bin", repeated("\x18", 5000) + repeated("\x18h\x18i\x18j\x18k\x18l\x18m", 300) +
                       repeated("\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b", 100) +
                       "**\x18"
                       "B00"},
      {"xonxoff.bin", repeated("\x11\x13\x91\x93", 3000) + repeated("\x11", 2000) + repeated("\x93", 2000)},
      {"cr-at-cr.bin", repeated("\r@\r", 3000) + repeated("\r\x80@\r\x8D", 1000) + repeated("\r\n\r\0", 1000)},
      {"empty.bin", ""},
      {"big.bin", files::noise(3'000'000, 11) + repeated("\xFF\x18", 4096)},
  };
}

std::string allNames() {
  std::string names;
  for (const StressFile& file : stressFiles()) names += std::string(names.empty() ? "" : " ") + file.name;
  return names;
}

// Where two files' bytes first differ, for a failure message; empty when
// they are the same.
std::string firstDifference(const std::string& got, const std::string& wanted) {
  const auto [seen, expected] = std::ranges::mismatch(got, wanted);
  if (seen == got.end() && expected == wanted.end()) return "";
  return "differs at byte " + std::to_string(seen - got.begin()) + " of " + std::to_string(got.size()) + " (" +
         std::to_string(wanted.size()) + " wanted)";
}

// "3,008,192" for 3008192.
std::string grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

class ZmodemJsDoor : public HostFixture {
 protected:
  ZmodemJsDoor() {
    filesDir_ = home_ / "files";
    callerDir_ = home_ / "caller";
    std::filesystem::create_directories(filesDir_ / "uploads");
    std::filesystem::create_directories(callerDir_);
    copyDemoHome();
  }

  // The real door, and the caller connected to it or to the BBS before it.
  void open(CallerPath path) {
    std::vector<std::string> options{"--logs", home_.string(), "--files", filesDir_.string(),
                                     // A transfer that is not ended otherwise fails the test first.
                                     "--transfer-timeout", "3600"};
    int port = 0;
    if (path == CallerPath::telnet) {
      options.insert(options.end(), {"--listen", "127.0.0.1:0"});
      port = start(options, "lorvex").port();
    } else {
      relay_ = std::make_unique<BbsRelay>(BbsOutput::asIs);
      std::ofstream(home_ / "DOOR32.SYS") << "2\r\n"
                                          << relay_->doorSocket() << "\r\n115200\r\n"
                                          << kSynchronet << "\r\n12\r\nJane Caller\r\njane\r\n30\r\n45\r\n1\r\n3\r\n";
      options.insert(options.end(), {"--dropfile", home_.string(), "--socket-protocol", "raw"});
      start(options, "lorvex");
      relay_->handedOver();
      port = relay_->port();
    }
    caller_ = std::make_unique<ZmodemJsCaller>(port, callerDir_);
    ASSERT_TRUE(caller_->shows("[Sysop]")) << caller_->report();
    if (path == CallerPath::synchronet) {
      sysop_ = std::make_unique<HostProcess>(std::vector<std::string>{"attach", home_.string()});
    }
    ASSERT_TRUE(sysop().localShows("[Sysop]"));
  }

  HostProcess& sysop() { return sysop_ ? *sysop_ : *host_; }
  const HostProcess& sysop() const { return sysop_ ? *sysop_ : *host_; }

  void sysopSends(const std::string& names) {
    sysop().sysopTypes("\x18");
    ASSERT_TRUE(sysop().localShows("Xtra Menu"));
    sysop().sysopTypes("D");
    ASSERT_TRUE(sysop().localShows("Automatically exit"));
    sysop().sysopTypes("N");
    ASSERT_TRUE(sysop().localShows("Send:"));
    sysop().sysopTypes(names + "\r");
  }

  void sysopReceives() {
    sysop().sysopTypes("\x18");
    ASSERT_TRUE(sysop().localShows("Xtra Menu"));
    sysop().sysopTypes("U");
    ASSERT_TRUE(sysop().localShows("Path to upload to"));
    sysop().sysopTypes("uploads\r");
  }

  // The sysop's row that holds text, without the blanks after it.
  std::string sysopRowWith(std::string_view text) {
    const int row = sysop().localScreen().findRow(text);
    if (row == 0) return "";
    std::string shown = sysop().localScreen().rowText(row);
    return shown.erase(shown.find_last_not_of(' ') + 1);
  }

  bool sameChat() const {
    for (int row = 1; row <= kChatRows; ++row) {
      if (caller_->screen().rowText(row) != sysop().localScreen().rowText(row)) return false;
    }
    return true;
  }

  // The sysop's key leaves the transfer screen: the caller's screen is the
  // chat again, as the sysop's is, and the chat goes on both ways.
  void chatGoesOn(std::string_view line) {
    sysop().sysopTypes(" ");
    ASSERT_TRUE(sysop().localShows("^X Xtra menu"));
    caller_->type(std::string(line) + "\r");
    ASSERT_TRUE(sysop().localShows(line));
    EXPECT_TRUE(caller_->waitFor([&] { return sameChat(); }))
        << "caller's row 5: " << caller_->screen().rowText(5)
        << "\nsysop's row 5: " << sysop().localScreen().rowText(5);
  }

  void leave() {
    sysop().sysopTypes("\x1b");
    EXPECT_EQ(host_->wait(), kExitDone);
  }

  std::filesystem::path filesDir_;
  std::filesystem::path callerDir_;
  std::unique_ptr<BbsRelay> relay_;
  std::unique_ptr<ZmodemJsCaller> caller_;
  std::unique_ptr<HostProcess> sysop_;
};

const char* pathName(CallerPath path) { return path == CallerPath::telnet ? "Telnet" : "Synchronet"; }
void PrintTo(CallerPath path, std::ostream* out) { *out << pathName(path); }

class ZmodemJsBatch : public ZmodemJsDoor, public ::testing::WithParamInterface<CallerPath> {};

TEST_P(ZmodemJsBatch, DownloadsArriveByteForByte) {
  for (const StressFile& file : stressFiles()) files::writeFile(filesDir_ / file.name, file.bytes);
  open(GetParam());
  caller_->type("before the files\r");
  ASSERT_TRUE(sysop().localShows("before the files"));
  sysopSends(allNames());
  const std::size_t count = stressFiles().size();
  ASSERT_TRUE(sysop().localShows(std::to_string(count) + " files sent.")) << caller_->report();
  ASSERT_TRUE(caller_->said("session end")) << caller_->report();
  for (const StressFile& file : stressFiles()) {
    EXPECT_EQ(firstDifference(files::readFile(callerDir_ / file.name), file.bytes), "") << file.name;
    EXPECT_EQ(sysopRowWith(std::string(file.name) + ":"),
              std::string(file.name) + ": sent, " + grouped(file.bytes.size()) + " bytes");
  }
  std::vector<std::string> names;
  for (const StressFile& file : stressFiles()) names.emplace_back(file.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files::namesIn(callerDir_), names);
  chatGoesOn("got them all");
  EXPECT_NE(caller_->screen().findRow("before the files"), 0);
  leave();
  const std::string log = homeFile("BBSHOST.LOG");
  for (const StressFile& file : stressFiles()) {
    EXPECT_NE(
        log.find("transfer: " + std::string(file.name) + " sent, " + std::to_string(file.bytes.size()) + " bytes\n"),
        std::string::npos)
        << file.name << "\n"
        << log;
  }
  EXPECT_NE(log.find("transfer: " + std::to_string(count) + " files sent.\n"), std::string::npos) << log;
  const std::string chatLog = homeFile("LORVEX.LOG");
  EXPECT_NE(chatLog.find("Xtra Menu : Downloading files"), std::string::npos) << chatLog;
  EXPECT_NE(chatLog.find("got them all"), std::string::npos) << chatLog;
}

TEST_P(ZmodemJsBatch, UploadsLandByteForByte) {
  for (const StressFile& file : stressFiles()) files::writeFile(callerDir_ / file.name, file.bytes);
  open(GetParam());
  caller_->tell("upload " + allNames());
  sysopReceives();
  ASSERT_TRUE(caller_->shows("Start your ZMODEM upload now."));
  const std::size_t count = stressFiles().size();
  ASSERT_TRUE(sysop().localShows(std::to_string(count) + " files received.")) << caller_->report();
  ASSERT_TRUE(caller_->said("session end")) << caller_->report();
  std::vector<std::string> names;
  for (const StressFile& file : stressFiles()) {
    names.emplace_back(file.name);
    EXPECT_EQ(firstDifference(files::readFile(filesDir_ / "uploads" / file.name), file.bytes), "") << file.name;
    EXPECT_EQ(sysopRowWith(std::string(file.name) + ":"),
              std::string(file.name) + ": received, " + grouped(file.bytes.size()) + " bytes");
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files::namesIn(filesDir_ / "uploads"), names);
  chatGoesOn("sent them all");
  leave();
  const std::string log = homeFile("BBSHOST.LOG");
  for (const StressFile& file : stressFiles()) {
    EXPECT_NE(log.find("transfer: " + std::string(file.name) + " received, " + std::to_string(file.bytes.size()) +
                       " bytes\n"),
              std::string::npos)
        << file.name << "\n"
        << log;
  }
  EXPECT_NE(log.find("transfer: " + std::to_string(count) + " files received.\n"), std::string::npos) << log;
  EXPECT_NE(homeFile("LORVEX.LOG").find("Xtra Menu : Uploading to 'UPLOADS'"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Paths, ZmodemJsBatch, ::testing::Values(CallerPath::telnet, CallerPath::synchronet),
                         [](const auto& path) { return std::string(pathName(path.param)); });

// The caller's zmodem.js stops a transfer of its own accord.
struct CallerStop {
  const char* name;
  bool download;
  const char* command;     // told to zmodem.js before the transfer
  const char* callerSays;  // the start of the script's line when it stopped
  const char* fileLine;    // the start of the file's row on the sysop's screen
  const char* summary;
};

void PrintTo(const CallerStop& stop, std::ostream* out) { *out << stop.name; }

const CallerStop kCallerStops[] = {
    {"DownloadAborted", true, "abort-after 200000", "aborted big.bin ", "big.bin: failed",
     "0 files sent, 1 failed. Cancelled by the caller."},
    {"DownloadSkipped", true, "skip", "skipped big.bin", "big.bin: skipped", "0 files sent, 1 skipped."},
    {"DownloadSkippedPartWay", true, "skip-after 200000", "skipped big.bin at ", "big.bin: skipped",
     "0 files sent, 1 skipped."},
    {"UploadAborted", false, "abort-after 200000", "aborted big.bin ", "big.bin: failed",
     "0 files received, 1 failed. Cancelled by the caller."},
};

class ZmodemJsStops : public ZmodemJsDoor, public ::testing::WithParamInterface<std::tuple<CallerStop, CallerPath>> {};

// Both people read how it ended, nothing half-written is left as if whole,
// and the chat goes on.
TEST_P(ZmodemJsStops, TheSysopReadsATrueOutcome) {
  const auto& [stop, path] = GetParam();
  // What sz streamed after the caller's abort reaches the caller's terminal
  // as text (zmodem.js passes it on), where random bytes may leave it in
  // another character set; blocks all alike make that text the same each time.
  const std::string big = repeated("ABCDEFGHIJKLMNOP", 187'500);
  files::writeFile((stop.download ? filesDir_ : callerDir_) / "big.bin", big);
  open(path);
  caller_->tell(stop.command);
  if (stop.download) {
    sysopSends("big.bin");
  } else {
    caller_->tell("upload big.bin");
    sysopReceives();
  }
  ASSERT_TRUE(sysop().localShows(stop.summary)) << caller_->report() << homeFile("BBSHOST.LOG");
  ASSERT_TRUE(caller_->waitFor([&] { return caller_->report().find(stop.callerSays) != std::string::npos; }))
      << caller_->report();
  EXPECT_EQ(sysopRowWith(stop.fileLine).substr(0, std::string_view(stop.fileLine).size()), stop.fileLine);
  if (stop.download) {
    EXPECT_EQ(files::namesIn(callerDir_), std::vector<std::string>{});
  } else {
    EXPECT_EQ(files::namesIn(filesDir_ / "uploads"), std::vector<std::string>{});
    EXPECT_EQ(files::namesIn(filesDir_), std::vector<std::string>{"uploads"});
  }
  chatGoesOn("after the stop");
  leave();
  const std::string log = homeFile("BBSHOST.LOG");
  EXPECT_NE(log.find("transfer: " + std::string(stop.summary) + "\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("went silent"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Stops, ZmodemJsStops,
                         ::testing::Combine(::testing::ValuesIn(kCallerStops),
                                            ::testing::Values(CallerPath::telnet, CallerPath::synchronet)),
                         [](const auto& stopAndPath) {
                           return std::string(std::get<0>(stopAndPath.param).name) +
                                  pathName(std::get<1>(stopAndPath.param));
                         });

}  // namespace
}  // namespace lorvex::bbshost::testing
