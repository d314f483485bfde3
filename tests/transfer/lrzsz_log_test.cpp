// lrzsz's messages, as sz -vv and rz -vv write them, read into each file's
// outcome and progress.
#include "bbshost/transfer/lrzsz_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvex::transfer {
namespace {

struct Expected {
  std::string name;
  FileOutcome outcome;
  std::uint64_t bytes;
};

struct LogCase {
  const char* title;
  std::string messages;
  std::vector<Expected> files;
};

class LrzszLogCases : public ::testing::TestWithParam<LogCase> {};

std::vector<Expected> read(const std::string& messages, std::size_t chunk) {
  LrzszLog log(nullptr, nullptr);
  for (std::size_t at = 0; at < messages.size(); at += chunk) log.feed(std::string_view(messages).substr(at, chunk));
  log.finish();
  std::vector<Expected> files;
  for (const LoggedFile& file : log.files()) files.push_back({file.name, file.outcome, file.bytes});
  return files;
}

bool operator==(const Expected& a, const Expected& b) {
  return a.name == b.name && a.outcome == b.outcome && a.bytes == b.bytes;
}

void PrintTo(const Expected& file, std::ostream* out) {
  *out << file.name << " " << static_cast<int>(file.outcome) << " " << file.bytes;
}

TEST_P(LrzszLogCases, EachFileGetsItsOutcome) {
  EXPECT_EQ(read(GetParam().messages, GetParam().messages.size() + 1), GetParam().files);
}

TEST_P(LrzszLogCases, CutAnywhereReadsTheSame) { EXPECT_EQ(read(GetParam().messages, 1), GetParam().files); }

INSTANTIATE_TEST_SUITE_P(
    Messages, LrzszLogCases,
    ::testing::Values(
        LogCase{"SzSendsTwo",
                "Sending: x\n\rBytes Sent:      6   BPS:10416                           \n"
                "Sending: big\n\rBytes Sent:   1024/3000000   BPS:6607641  ETA 00:00  \rBytes Sent:3000000   "
                "BPS:77907943                        \n\n\nTransfer complete\n",
                {{"x", FileOutcome::transferred, 6}, {"big", FileOutcome::transferred, 3'000'000}}},
        LogCase{"RzReceivesWithTotals",
                "rz waiting to receive.\r                 \rReceiving: x.0\n\rBytes received:       6/      6   "
                "BPS:25523                 \r\n\r\nTransfer complete\n",
                {{"x.0", FileOutcome::transferred, 6}}},
        LogCase{"SzToldToSkip",
                "Sending: x\nsz: skipped: /files/x\nSending: y\n\rBytes Sent:      3   BPS:100   \n",
                {{"x", FileOutcome::skipped, 0}, {"y", FileOutcome::transferred, 3}}},
        // A skip part-way: sz writes it on the line of its last report under way.
        LogCase{"SzToldToSkipPartWay",
                "Sending: big\n\rBytes Sent:   1024/3000000   BPS:100  ETA 08:20  \rBytes Sent: 832512/3000000   "
                "BPS:8784197  ETA 00:00  sz: skipped: /files/big\nSending: y\n\rBytes Sent:      3   BPS:100   \n",
                {{"big", FileOutcome::skipped, 832512}, {"y", FileOutcome::transferred, 3}}},
        LogCase{"RzSkipsBeforeNamingTheFile",
                "rz waiting to receive.file exists, skipped: x\nSkipped\n      \nReceiving: big\n",
                {{"x", FileOutcome::skipped, 0}, {"big", FileOutcome::failed, 0}}},
        LogCase{"RzCannotOpen",
                "\rReceiving: sub/x\nrz: cannot open sub/x: No such file or directory\nSkipped\r\nTransfer complete\n",
                {{"sub/x", FileOutcome::skipped, 0}}},
        LogCase{"RzRefusesAName",
                "\rReceiving: ../x\n\r\nrz:\tSecurity Violation\r\nrz: caught signal -1; exiting\n",
                {{"../x", FileOutcome::refused, 0}}},
        LogCase{"BrokenOff",
                "Sending: big\n\rBytes Sent:   1024/3000000   BPS:100  ETA 08:20  \rBytes Sent:   2048/3000000   "
                "BPS:100  ETA 08:20  ",
                {{"big", FileOutcome::failed, 2048}}},
        // A sender that gives no length (a pipe) gets an ETA of nonsense from rz, which is no closing report.
        LogCase{"RzBrokenOffWithoutALength",
                "rz waiting to receive.\r      \rReceiving: stream.bin\n\rBytes received:    1024/      0   "
                "BPS:3848537 ETA -357841254:56  \rBytes received:  111616/      0   BPS:53662475 ETA 1434282697:48  ",
                {{"stream.bin", FileOutcome::failed, 111616}}},
        LogCase{"RzReceivesWithoutALength",
                "rz waiting to receive.\r      \rReceiving: stream.bin\n\rBytes received:  111616/      0   "
                "BPS:53662475 ETA 1434282697:48  \rBytes received:  300000/      0   BPS:60608409                "
                "\r\n\r\nTransfer complete\n",
                {{"stream.bin", FileOutcome::transferred, 300000}}},
        // rz prints the caller's name as it came, line ends and all: what follows a line end in it is not rz's.
        LogCase{"AReportInTheCallersName",
                "rz waiting to receive.\r      \rReceiving: evil\nBytes received: 10 BPS:1\n",
                {{"evil", FileOutcome::failed, 0}}},
        LogCase{"AClosingReportInTheCallersName",
                "rz waiting to receive.\r      \rReceiving: evil\n\rBytes received:      10 BPS:1                "
                "\r\n",
                {{"evil", FileOutcome::failed, 0}}}),
    [](const ::testing::TestParamInfo<LogCase>& logCase) { return std::string(logCase.param.title); });

TEST(LrzszLog, ProgressCarriesNameBytesSizeRateAndTimeLeft) {
  std::vector<FileProgress> reports;
  LrzszLog log([&](const FileProgress& file) { reports.push_back(file); }, nullptr);
  log.feed("Sending: big\n\rBytes Sent:   1024/3000000   BPS:2400  ETA 20:49  \rBytes Sent:3000000   BPS:2401   \n");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].name, "big");
  EXPECT_EQ(reports[0].bytes, 1024u);
  EXPECT_EQ(reports[0].size, 3'000'000u);
  EXPECT_EQ(reports[0].bytesPerSecond, 2400u);
  EXPECT_EQ(reports[0].secondsLeft, 20 * 60 + 49);
  EXPECT_EQ(reports[1].bytes, 3'000'000u);
  EXPECT_EQ(reports[1].secondsLeft, std::nullopt);
}

// A file is closed at its closing report, before lrzsz names the next one.
TEST(LrzszLog, FilesAreReportedAsTheyBeginAndEnd) {
  std::vector<std::string> opened;
  std::vector<std::string> closed;
  LrzszLog log(
      nullptr, [&](const LoggedFile& file) { closed.push_back(file.name); },
      [&](const LoggedFile& file) { opened.push_back(file.name); });
  log.feed("Sending: a\n\rBytes Sent:      1   BPS:1   \n");
  EXPECT_EQ(opened, std::vector<std::string>{"a"});
  EXPECT_EQ(closed, std::vector<std::string>{"a"});
  log.feed("Sending: b\n");
  EXPECT_EQ(opened, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(closed, std::vector<std::string>{"a"});
  log.finish();
  EXPECT_EQ(closed, (std::vector<std::string>{"a", "b"}));
}

// A file named but never closed by a report counts as sent only once the
// program has ended well; a skip stays a skip.
TEST(LrzszLog, FilesWithoutAClosingReportAreSettledByTheProgramsEnd) {
  const std::string messages =
      "Sending: a\n\rBytes Sent:   1024/  2048   BPS:512   ETA 00:02\nSending: b\nSkipped\nSending: c\n";
  const auto outcomes = [&](bool endedWell) {
    LrzszLog log(nullptr, nullptr);
    log.feed(messages);
    log.finish();
    if (endedWell) log.settleUndecidedAsTransferred();
    std::vector<FileOutcome> found;
    for (const LoggedFile& file : log.files()) found.push_back(file.outcome);
    return found;
  };
  EXPECT_EQ(outcomes(false), (std::vector<FileOutcome>{FileOutcome::failed, FileOutcome::skipped, FileOutcome::failed}));
  EXPECT_EQ(outcomes(true),
            (std::vector<FileOutcome>{FileOutcome::transferred, FileOutcome::skipped, FileOutcome::transferred}));
}

// sz says "skipped" also of a file the receiver took whole before sz was
// done sending it (it read the receiver's ZRINIT while streaming): only a
// ZSKIP from the receiver since the file began makes it a skip.
TEST(LrzszLog, SzsSkipIsOneOnlyWithTheReceiversZskip) {
  const std::string messages =
      "Sending: big\n\rBytes Sent:   1024/  8192   BPS:100  ETA 00:00  sz: skipped: /files/big\nSending: y\n";
  for (const int zskips : {0, 1}) {
    int heard = 0;
    LrzszLog log(nullptr, nullptr, [&](const LoggedFile& file) { heard += file.name == "big" ? zskips : 0; });
    log.countSkipsBy([&] { return heard; });
    log.feed(messages);
    log.finish();
    ASSERT_EQ(log.files().size(), 2u);
    const LoggedFile& big = log.files().front();
    EXPECT_EQ(big.outcome, zskips ? FileOutcome::skipped : FileOutcome::transferred) << zskips;
    EXPECT_EQ(big.bytes, zskips ? 1024u : 8192u) << zskips;
  }
}

TEST(LrzszLog, OtherLinesAreKeptAsMessages) {
  LrzszLog log(nullptr, nullptr);
  log.feed("Sending: x\nRetry 0: Timeout on pathname\n\rTransfer incomplete\n");
  log.finish();
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Retry 0: Timeout on pathname", "Transfer incomplete"}));
}

TEST(LrzszLog, NamesAreShownWithoutControlCharacters) {
  EXPECT_EQ(shownName("a\x1B[2Jb\x7F" "c"), "a?[2Jb?c");
  EXPECT_EQ(shownName(std::string(300, 'n')).size(), kShownNameLength);
  EXPECT_EQ(shownName("caf\xC3\xA9"), "caf\xC3\xA9");
}

// One '?' for each control character and for each byte that is not UTF-8.
TEST(LrzszLog, NamesAreShownWithoutC1ControlsOrBytesThatAreNotUtf8) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"osc\xC2\x9D" "0;x\xC2\x9C", "osc?0;x?"},    // C1 as UTF-8: OSC ... ST
      {"csi\x9B" "2J", "csi?2J"},                    // C1 as one byte
      {"bad\xFF\xFE", "bad??"},                     // never UTF-8
      {"cut\xE2\x82", "cut??"},                     // a character cut short
      {"long\xC0\xAF", "long??"},                   // an overlong '/'
      {"half\xED\xA0\x80", "half???"},             // a surrogate
      {"nbsp\xC2\xA0" "euro\xE2\x82\xAC", "nbsp\xC2\xA0" "euro\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond the first plane
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(shownName(name), shown) << name;
  // Cut between characters: 254 bytes and a two-byte one do not fit in 255.
  EXPECT_EQ(shownName(std::string(254, 'n') + "\xC3\xA9"), std::string(254, 'n'));
}

}  // namespace
}  // namespace lorvex::transfer
