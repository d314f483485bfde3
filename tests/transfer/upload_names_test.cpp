// Names the caller's sz sends: whatever they say, files land only in the
// upload directory, never over a file already there, and the host goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bbshost/transfer/run_transfer.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::testing {
namespace {

using transfer::FileOutcome;

struct UploadCase {
  const char* title;
  std::string name;  // as sz -f sends it; "{outside}" stands for the absolute path of a file outside
  FileOutcome outcome;
};

class UploadNames : public ::testing::TestWithParam<UploadCase> {
 protected:
  // caller/work is where sz runs; caller/x is a file outside it.
  void SetUp() override {
    work_ = scratch_.directory("caller/work");
    scratch_.directory("caller/work/a");
    scratch_.directory("caller/work/sub");
    uploads_ = scratch_.directory("host/uploads");
    writeFile(work_ / "good.txt", "good\n");
    writeFile(work_ / ".x", "hidden\n");
    writeFile(work_ / "sub/x", "in a subdirectory\n");
    writeFile(scratch_.path() / "caller/x", "outside\n");
  }

  std::string sentName() const {
    const std::string& name = GetParam().name;
    return name == "{outside}" ? (scratch_.path() / "caller/x").string() : name;
  }

  ScratchDir scratch_;
  std::filesystem::path work_;
  std::filesystem::path uploads_;
};

TEST_P(UploadNames, LandInsideTheDirectoryOrAreTurnedAway) {
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"sz", "-f", "good.txt", sentName()}, work_, std::move(callerEnd));
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads_), link, sink);
  caller.finish();

  ASSERT_EQ(report.files.size(), 2u) << transfer::summary(report, false) << caller.messages();
  EXPECT_EQ(report.files[0].name, "good.txt");
  EXPECT_EQ(report.files[0].outcome, FileOutcome::transferred);
  EXPECT_EQ(report.files[1].outcome, GetParam().outcome) << report.files[1].reason;
  // rz turns a name away with a cancel of its own, which the caller's CANs answer: no cancel of the caller's.
  EXPECT_EQ(report.end, GetParam().outcome == FileOutcome::refused ? transfer::TransferEnd::failed
                                                                    : transfer::TransferEnd::completed)
      << transfer::summary(report, false);
  EXPECT_EQ(namesIn(uploads_), std::vector<std::string>{"good.txt"});
  EXPECT_EQ(namesIn(scratch_.path() / "host"), std::vector<std::string>{"uploads"});
  EXPECT_EQ(readFile(scratch_.path() / "caller/x"), "outside\n");

  // The connection is still the session's: a key the caller types now arrives.
  ASSERT_EQ(::write(caller.socket(), "k", 1), 1);
  char key = 0;
  EXPECT_EQ(::read(host.get(), &key, 1), 1);
  EXPECT_EQ(key, 'k');
}

INSTANTIATE_TEST_SUITE_P(
    Names, UploadNames,
    ::testing::Values(UploadCase{"ParentDirectory", "../x", FileOutcome::refused},
                      UploadCase{"Absolute", "{outside}", FileOutcome::refused},
                      UploadCase{"ClimbingOut", "a/../../x", FileOutcome::refused},
                      UploadCase{"Hidden", ".x", FileOutcome::refused},
                      UploadCase{"Subdirectory", "sub/x", FileOutcome::skipped}),
    [](const ::testing::TestParamInfo<UploadCase>& upload) { return std::string(upload.param.title); });

struct HostileName {
  const char* title;
  std::string sent;    // as the caller's file is named, and sz sends it
  std::string landed;  // as it lands in the upload directory, and the sysop sees it
};

class HostileNames : public ::testing::TestWithParam<HostileName> {};

// Nothing the caller puts in a name reaches the sysop's terminal as a
// control when the sysop lists the upload directory, or in the transfer's
// report: the same '?' for both.
TEST_P(HostileNames, LandWithTheirControlsShownAsQuestionMarks) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  writeFile(work / GetParam().sent, "the caller's\n");
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"sz", "-b", "--", GetParam().sent}, work, std::move(callerEnd));
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads), link, sink);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  EXPECT_EQ(namesIn(uploads), std::vector<std::string>{GetParam().landed});
  EXPECT_EQ(readFile(uploads / GetParam().landed), "the caller's\n");
  ASSERT_EQ(report.files.size(), 1u) << transfer::summary(report, false);
  EXPECT_EQ(report.files[0].name, GetParam().landed);
  EXPECT_EQ(report.files[0].outcome, FileOutcome::transferred);
  ASSERT_EQ(sink.done.size(), 1u);
  EXPECT_EQ(sink.done[0].name, GetParam().landed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNames,
    ::testing::Values(HostileName{"TitleAndClear", "report\x1b]0;PWNED\x07\x1b[2J.txt", "report?]0;PWNED??[2J.txt"},
                      HostileName{"Delete", "del\x7f.txt", "del?.txt"},
                      HostileName{"C1InUtf8", "csi\xc2\x9b" "2J.txt", "csi?2J.txt"},
                      HostileName{"NotUtf8", "raw\x9b" "2J\xff.txt", "raw?2J?.txt"},
                      HostileName{"LineFeed", "line\nfeed.txt", "line?feed.txt"},
                      HostileName{"CarriageReturn", "carriage\rreturn.txt", "carriage?return.txt"},
                      HostileName{"LineFeedFirst", "\nfirst.txt", "?first.txt"},
                      HostileName{"Utf8IsKept", "caf\xc3\xa9.txt", "caf\xc3\xa9.txt"}),
    [](const ::testing::TestParamInfo<HostileName>& name) { return std::string(name.param.title); });

struct LimitCase {
  const char* title;
  std::vector<std::size_t> sizes;  // the caller's files, sent in this order
  std::size_t landed;              // how many of them land, whole
  transfer::TransferEnd end;
};

class UploadLimit : public ::testing::TestWithParam<LimitCase> {};

constexpr std::uint64_t kTestLimit = 100'000;

// The file that would take the upload past its limit is stopped and what
// came of it removed; the files before it land whole, and the caller's sz
// is told to stop.
TEST_P(UploadLimit, StopsTheFileThatWouldPassIt) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  std::vector<std::string> command{"sz", "-b"};
  std::vector<std::string> landed;
  for (std::size_t i = 0; i < GetParam().sizes.size(); ++i) {
    const std::string name = (i < 10 ? "file0" : "file") + std::to_string(i) + ".bin";  // in the order ls gives
    writeFile(work / name, noise(GetParam().sizes[i], static_cast<unsigned>(i)));
    command.push_back(name);
    if (i < GetParam().landed) landed.push_back(name);
  }
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller(command, work, std::move(callerEnd));
  transfer::TransferRequest request = transfer::receiveRequest(uploads);
  request.sizeLimit = kTestLimit;
  const transfer::TransferReport report = runTransfer(request, link, sink);
  caller.finish();

  EXPECT_EQ(report.end, GetParam().end) << transfer::summary(report, false);
  EXPECT_EQ(namesIn(uploads), landed);
  for (std::size_t i = 0; i < landed.size(); ++i) {
    EXPECT_EQ(readFile(uploads / landed[i]), noise(GetParam().sizes[i], static_cast<unsigned>(i)));
  }
  if (GetParam().end != transfer::TransferEnd::overLimit) return;
  ASSERT_EQ(report.files.size(), landed.size() + 1) << transfer::summary(report, false);
  EXPECT_EQ(report.files.back().outcome, FileOutcome::failed);
  EXPECT_EQ(report.files.back().reason, "over the upload limit of 100,000 bytes; what came of it is removed");
  EXPECT_EQ(transfer::summary(report, false),
            std::to_string(landed.size()) + (landed.size() == 1 ? " file" : " files") +
                " received, 1 failed. The upload passed its size limit and was stopped.");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UploadLimit,
    ::testing::Values(LimitCase{"OneFileOverIt", {150'000}, 0, transfer::TransferEnd::overLimit},
                      LimitCase{"TwoFilesOverItTogether", {60'000, 60'000}, 1, transfer::TransferEnd::overLimit},
                      LimitCase{"ExactlyTheLimit", {kTestLimit}, 1, transfer::TransferEnd::completed},
                      LimitCase{"UnderItTogether", {40'000, 60'000}, 2, transfer::TransferEnd::completed},
                      // Each file takes a block of the disk at least: 24 of 4,096 bytes fit in 100,000.
                      LimitCase{"SmallFilesTakeABlockEach", std::vector<std::size_t>(30, 1), 24,
                                transfer::TransferEnd::overLimit},
                      LimitCase{"EmptyFilesTakeABlockEach", std::vector<std::size_t>(30, 0), 24,
                                transfer::TransferEnd::overLimit}),
    [](const ::testing::TestParamInfo<LimitCase>& limit) { return std::string(limit.param.title); });

// However little they hold, one upload lands kMaxUploadFiles files at most:
// the next is stopped with the caller's batch, and the sysop reads why.
TEST(UploadLimit, StopsTheFileAfterTheMostFilesOneUploadMayLand) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  std::vector<std::string> command{"sz", "-b"};
  std::vector<std::string> landed;
  for (std::size_t i = 0; i <= transfer::kMaxUploadFiles + 1; ++i) {
    std::string name = std::to_string(10'000 + i) + ".txt";
    writeFile(work / name, name);
    command.push_back(name);
    if (i < transfer::kMaxUploadFiles) landed.push_back(std::move(name));
  }
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller(command, work, std::move(callerEnd));
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads), link, sink);
  EXPECT_NE(caller.finish(), 0) << "the caller's sz is told the upload was stopped";

  EXPECT_EQ(transfer::summary(report, false),
            "1000 files received, 1 failed. The upload passed its limit of 1000 files and was stopped.");
  ASSERT_EQ(namesIn(uploads), landed);
  for (const std::string& name : landed) EXPECT_EQ(readFile(uploads / name), name);
  ASSERT_EQ(report.files.size(), transfer::kMaxUploadFiles + 1);
  EXPECT_EQ(report.files.back().name, "11000.txt");
  EXPECT_EQ(report.files.back().reason, "past the limit of 1000 files in one upload; what came of it is removed");
}

TEST(UploadNames, ANameAlreadyTakenGetsANumberAndTheOldFileStays) {
  ScratchDir scratch;
  const std::filesystem::path work = scratch.directory("caller");
  const std::filesystem::path uploads = scratch.directory("uploads");
  writeFile(work / "same.txt", "new\n");
  writeFile(uploads / "same.txt", "old\n");
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"sz", "same.txt"}, work, std::move(callerEnd));
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads), link, sink);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  ASSERT_EQ(report.files.size(), 1u);
  EXPECT_EQ(report.files[0].name, "same.txt.0");
  EXPECT_EQ(report.files[0].outcome, FileOutcome::transferred);
  EXPECT_EQ(readFile(uploads / "same.txt"), "old\n");
  EXPECT_EQ(readFile(uploads / "same.txt.0"), "new\n");
  EXPECT_EQ(namesIn(uploads), (std::vector<std::string>{"same.txt", "same.txt.0"}));
  ASSERT_EQ(sink.done.size(), 1u);
  EXPECT_EQ(sink.done[0].name, "same.txt.0");
}

TEST(SentFiles, AFileTheCallerAlreadyHasIsReportedSkipped) {
  ScratchDir scratch;
  const std::filesystem::path files = scratch.directory("files");
  const std::filesystem::path received = scratch.directory("caller");
  writeFile(files / "a.txt", "a\n");
  writeFile(files / "b.txt", "b\n");
  writeFile(received / "b.txt", "the caller's own\n");
  auto [host, callerEnd] = socketPair();
  transfer::RawCallerLink link(host.get(), host.get());
  RecordingSink sink;
  TestCaller caller({"rz"}, received, std::move(callerEnd));
  const transfer::TransferReport report =
      runTransfer(transfer::sendRequest(files, {"a.txt", "b.txt"}), link, sink);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  EXPECT_EQ(report.end, transfer::TransferEnd::completed);
  ASSERT_EQ(report.files.size(), 2u);
  EXPECT_EQ(report.files[0].outcome, FileOutcome::transferred);
  EXPECT_EQ(report.files[1].outcome, FileOutcome::skipped);
  EXPECT_EQ(sink.done.size(), 2u);
  EXPECT_EQ(transfer::summary(report, true), "1 file sent, 1 skipped.");
  EXPECT_EQ(readFile(received / "a.txt"), "a\n");
  EXPECT_EQ(readFile(received / "b.txt"), "the caller's own\n");
}

}  // namespace
}  // namespace lorvex::testing
