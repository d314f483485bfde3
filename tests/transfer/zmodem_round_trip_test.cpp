// Files of every byte value across a real ZMODEM transfer: the host's
// runTransfer on one end of a connection, Debian's rz or sz on the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bbshost/transfer/run_transfer.h"
#include "tests/transfer/test_caller.h"

namespace lorvex::testing {
namespace {

using transfer::FileOutcome;
using transfer::TransferEnd;

struct Payload {
  std::string name;
  std::string bytes;
};

// The static local is built once and returned by reference, so the writing side, the comparison
// and the file count in the report all work from the same bytes. Names must end in .bin, because
// the sending test picks its files with the pattern *.bin; one with another ending would stay
// behind and the count would fail. The empty file covers a transfer with no data at all.
const std::vector<Payload>& payloads() {
  static const std::vector<Payload> files{
      {"every.bin", everyByteValue()},      {"noise.bin", noise(300'000, 7)},
      {"iac.bin", std::string(65'536, '\xFF')}, {"can.bin", std::string(8'192, '\x18')},
      {"empty.bin", ""},
  };
  return files;
}

// Control characters (C0 and C1) other than those of ZMODEM's hex headers
// (CR, LF, LF | 0x80, XON) and ZDLE.
std::size_t unescapedControls(const std::string& wire) {
  // The view takes its length from the terminating NUL, so a NUL added to this literal would
  // silently cut the set short.
  constexpr std::string_view kFraming = "\r\n\x8A\x8D\x11\x18";
  return static_cast<std::size_t>(std::count_if(wire.begin(), wire.end(), [&](char c) {
    // Where char is signed, 0xFF would be -1 and pass the test for less than 0x20. As unsigned it
    // is 255 and not counted, while 0x9F is counted and 0xA0 is not.
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || (byte >= 0x80 && byte < 0xA0);
    return control && kFraming.find(c) == std::string_view::npos;
  }));
}

std::vector<std::string> payloadNames() {
  std::vector<std::string> names;
  for (const Payload& file : payloads()) names.push_back(file.name);
  // The list is compared whole with namesIn, so the order matters: can, empty, every, iac, noise.
  // A file left over in the directory fails the comparison too.
  std::sort(names.begin(), names.end());
  return names;
}

struct Wire {
  const char* name;
  bool telnet;
  // Also sets the expected escaping: the report must say escaped exactly when this is false. The
  // raw wire therefore carries true, though it negotiates nothing.
  bool binaryAgreed;
};

class ZmodemRoundTrip : public ::testing::TestWithParam<Wire> {
 protected:
  // Exactly one of telnet_ and raw_ is set here, and link() and expectTelnetKept() choose by
  // whether telnet_ is null. The links get the bare descriptor; hostEnd_ keeps ownership.
  void SetUp() override {
    auto [host, caller] = GetParam().telnet ? loopbackTcp() : socketPair();
    hostEnd_ = std::move(host);
    callerEnd_ = std::move(caller);
    if (GetParam().telnet) {
      telnet_ = std::make_unique<TelnetTestLink>(hostEnd_.get(), GetParam().binaryAgreed);
    } else {
      raw_ = std::make_unique<transfer::RawCallerLink>(hostEnd_.get(), hostEnd_.get());
    }
  }

  transfer::CallerLink& link() { return telnet_ ? static_cast<transfer::CallerLink&>(*telnet_) : *raw_; }

  CallerOptions callerOptions() const {
    CallerOptions options;
    options.telnet = GetParam().telnet;
    options.sendsCommands = GetParam().telnet;
    return options;
  }

  // The files crossed a telnet wire: IAC doubled, the link's answers sent
  // whole between the file's bytes, and with BINARY refused no control
  // character but ZMODEM's own framing on the wire.
  void expectTelnetKept(const TestCaller& caller, bool filesFromHost) const {
    if (!telnet_) return;
    const std::string& filesWire = filesFromHost ? caller.hostWire() : caller.callerWire();
    // Only the host's own doubling is under test, and iac.bin guarantees a long run of 0xFF to
    // double.
    if (filesFromHost) {
      EXPECT_NE(filesWire.find("\xFF\xFF"), std::string::npos) << "IAC went out undoubled";
    }
    if (!GetParam().binaryAgreed) {
      EXPECT_EQ(unescapedControls(filesWire), 0u);
    }
    const std::vector<std::string>& commands = caller.hostCommands();
    // FF FC 22 is IAC WONT LINEMODE. It is looked for as one complete command, so an answer split
    // by file data would not be found.
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::string("\xFF\xFC\x22")), commands.end())
        << "the link's answer to DO LINEMODE did not arrive whole";
    // One transfer must enter and leave binary mode once, also when the caller refuses it.
    EXPECT_EQ(telnet_->binaryBegins, 1);
    EXPECT_EQ(telnet_->binaryEnds, 1);
  }

  void expectAllTransferred(const transfer::TransferReport& report) const {
    EXPECT_EQ(report.end, TransferEnd::completed) << transfer::summary(report, true);
    EXPECT_EQ(report.escaped, !GetParam().binaryAgreed);
    // A fatal assertion leaves only this helper, so the calling test goes on to compare the files
    // on disk.
    ASSERT_EQ(report.files.size(), payloads().size());
    for (const transfer::FileResult& file : report.files) {
      EXPECT_EQ(file.outcome, FileOutcome::transferred) << file.name << ": " << file.reason;
    }
  }

  ScratchDir scratch_;
  // Members are destroyed in reverse order, so the links below go before the descriptor they use.
  FileDescriptor hostEnd_;
  FileDescriptor callerEnd_;
  std::unique_ptr<TelnetTestLink> telnet_;
  std::unique_ptr<transfer::RawCallerLink> raw_;
  RecordingSink sink_;
};

TEST_P(ZmodemRoundTrip, FilesSentReachTheCallersRzIntact) {
  const std::filesystem::path files = scratch_.directory("files");
  const std::filesystem::path received = scratch_.directory("caller");
  for (const Payload& file : payloads()) writeFile(files / file.name, file.bytes);

  // The caller takes over callerEnd_, so a fixture serves one transfer. It is set up before
  // runTransfer, which needs a peer to talk to.
  TestCaller caller({"rz"}, received, std::move(callerEnd_), callerOptions());
  const transfer::TransferReport report = runTransfer(transfer::sendRequest(files, {"*.bin"}), link(), sink_);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  expectAllTransferred(report);
  EXPECT_EQ(namesIn(received), payloadNames());
  // Comparing inside EXPECT_TRUE makes a failure print the file name instead of up to 300,000
  // bytes.
  for (const Payload& file : payloads()) EXPECT_TRUE(readFile(received / file.name) == file.bytes) << file.name;
  expectTelnetKept(caller, true);
}

TEST_P(ZmodemRoundTrip, FilesTheCallersSzSendsLandIntact) {
  const std::filesystem::path sent = scratch_.directory("caller");
  const std::filesystem::path uploads = scratch_.directory("uploads");
  std::vector<std::string> command{"sz"};
  for (const Payload& file : payloads()) {
    writeFile(sent / file.name, file.bytes);
    // The names are bare because the caller is given the sent directory to work in.
    command.push_back(file.name);
  }

  TestCaller caller(command, sent, std::move(callerEnd_), callerOptions());
  const transfer::TransferReport report = runTransfer(transfer::receiveRequest(uploads), link(), sink_);
  EXPECT_EQ(caller.finish(), 0) << caller.messages();

  expectAllTransferred(report);
  EXPECT_EQ(namesIn(uploads), payloadNames());
  for (const Payload& file : payloads()) EXPECT_TRUE(readFile(uploads / file.name) == file.bytes) << file.name;
  expectTelnetKept(caller, false);
}

// The name function supplies the test suffix, so each Wire name must be unique and free of blanks
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Wires, ZmodemRoundTrip,
                         ::testing::Values(Wire{"RawSocketPair", false, true}, Wire{"TelnetOverTcp", true, true},
                                           Wire{"TelnetWithoutBinary", true, false}),
                         [](const ::testing::TestParamInfo<Wire>& wire) { return std::string(wire.param.name); });

}  // namespace
}  // namespace lorvex::testing
