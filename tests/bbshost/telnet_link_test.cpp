#include "bbshost/telnet_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bbshost/listener.h"
#include "bbshost/terminal_type.h"

namespace lorvex::bbshost {
namespace {

using namespace std::string_literals;

// The host's link on one end of a socket pair; the test is the caller.
class TelnetLinkTest : public ::testing::Test {
 protected:
  TelnetLinkTest() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    caller_ = FileDescriptor(ends[1]);
    link_.emplace(FileDescriptor(ends[0]), CharsetChoice::automatic);
  }

  void callerSends(const std::string& bytes) const {
    ASSERT_EQ(::write(caller_.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string callerReceives() const {
    char buffer[4096];
    const ssize_t got = ::recv(caller_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }

  FileDescriptor caller_;
  std::optional<TelnetLink> link_;
};

TEST_F(TelnetLinkTest, NegotiatesCharacterModeAndReadsTypeAndSize) {
  // The caller's answers are already on their way when the host asks.
  callerSends("\xff\xfb\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x84\x00\x2b\xff\xf0"s
              "\xff\xfa\x18\x00SyncTERM\xff\xf0"s);
  link_->negotiate(std::chrono::milliseconds(2000));
  const std::string sent = callerReceives();
  for (const std::string& command : {"\xff\xfb\x01"s, "\xff\xfb\x03"s, "\xff\xfd\x03"s, "\xff\xfb\x00"s,
                                     "\xff\xfd\x00"s, "\xff\xfd\x18"s, "\xff\xfd\x1f"s, "\xff\xfa\x18\x01\xff\xf0"s}) {
    EXPECT_NE(sent.find(command), std::string::npos) << "missing " << int{static_cast<unsigned char>(command[2])};
  }
  EXPECT_EQ(link_->terminalType(), "SyncTERM");
  EXPECT_EQ(link_->charset(), Charset::cp437);
  ASSERT_TRUE(link_->windowSize());
  EXPECT_EQ(link_->windowSize()->columns, 132);
  EXPECT_EQ(link_->windowSize()->rows, 43);
}

struct EnterCase {
  const char* name;
  std::vector<std::string> reads;  // what arrives, one read each
  std::string typed;               // what the door's side gets, all reads together
};

class EnterForms : public TelnetLinkTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterForms, AreOneEnter) {
  std::string typed;
  for (const std::string& read : GetParam().reads) {
    callerSends(read);
    typed += link_->read().bytes;
  }
  EXPECT_EQ(typed, GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterForms,
                         ::testing::Values(EnterCase{"CrNul", {"a\r\0b"s}, "a\rb"},
                                           EnterCase{"CrLf", {"a\r\nb"}, "a\rb"},
                                           EnterCase{"CrAlone", {"a\rb"}, "a\rb"},
                                           EnterCase{"LfAlone", {"a\nb"}, "a\rb"},
                                           EnterCase{"CrLfSplit", {"a\r", "\nb"}, "a\rb"},
                                           EnterCase{"CrNulSplit", {"a\r", "\0b"s}, "a\rb"},
                                           EnterCase{"TwoEnters", {"\r\n\r\n"}, "\r\r"},
                                           EnterCase{"DoubledIac", {"x\xff\xffy"}, "x\xffy"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TelnetLinkTest, IacGoesOutDoubled) {
  ASSERT_TRUE(link_->send("a\xff" "b"));
  EXPECT_EQ(callerReceives(), "a\xff\xff" "b");
}

TEST_F(TelnetLinkTest, AHangUpIsAClosedRead) {
  caller_.reset();
  EXPECT_TRUE(link_->read().closed);
  EXPECT_FALSE(link_->send("anyone there?"));
}

struct TypeCase {
  const char* type;
  Charset charset;
};

class TerminalTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TerminalTypes, ChooseTheCharset) { EXPECT_EQ(charsetForTerminalType(GetParam().type), GetParam().charset); }

INSTANTIATE_TEST_SUITE_P(Cases, TerminalTypes,
                         ::testing::Values(TypeCase{"ANSI", Charset::cp437}, TypeCase{"ansi-bbs", Charset::cp437},
                                           TypeCase{"SyncTERM", Charset::cp437}, TypeCase{"NetRunner", Charset::cp437},
                                           TypeCase{"XTERM-256COLOR", Charset::utf8}, TypeCase{"TMUX", Charset::utf8},
                                           TypeCase{"LINUX", Charset::utf8}, TypeCase{"", Charset::utf8}));

struct AddressCase {
  const char* text;
  const char* host;  // nullptr: refused
  const char* port;
};

class ListenAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddresses, Parse) {
  std::string error;
  const auto address = parseListenAddress(GetParam().text, error);
  if (GetParam().host == nullptr) {
    EXPECT_FALSE(address);
    EXPECT_FALSE(error.empty());
    return;
  }
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->host, GetParam().host);
  EXPECT_EQ(address->port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenAddresses,
                         ::testing::Values(AddressCase{"127.0.0.1:2323", "127.0.0.1", "2323"},
                                           AddressCase{"[::1]:23", "::1", "23"},
                                           AddressCase{"localhost:0", "localhost", "0"},
                                           AddressCase{":2323", "127.0.0.1", "2323"},
                                           AddressCase{"127.0.0.1", nullptr, nullptr},
                                           AddressCase{"127.0.0.1:telnet", nullptr, nullptr},
                                           AddressCase{"127.0.0.1:99999", nullptr, nullptr}));

TEST(Listener, BindsLoopbackAndReportsThePort) {
  std::string error;
  const auto listener = Listener::open({"127.0.0.1", "0"}, error);
  ASSERT_TRUE(listener) << error;
  EXPECT_TRUE(listener->loopback());
  EXPECT_TRUE(listener->boundAddress().starts_with("127.0.0.1:"));
  EXPECT_NE(listener->boundAddress(), "127.0.0.1:0");
}

}  // namespace
}  // namespace lorvex::bbshost
