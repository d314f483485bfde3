// `bbshost attach` on a real pseudo-terminal against the console server: what
// the sysop's terminal shows, what reaches the door, and the terminal's mode
// on every way out.
#include "bbshost/console/attach_client.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "bbshost/console/console_protocol.h"
#include "tests/sysop_console/console_harness.h"
#include "tests/sysop_console/other_users_door.h"

namespace lorvex::bbshost::console {
namespace {

using testing::AttachProcess;
using testing::LocalSide;
using testing::pumpUntil;
using testing::ScratchDir;

// The terminal shows the door's screen, cell by cell.
bool shows(const AttachProcess& client, const LocalSide& side, ansi::Charset charset) {
  return bbshost::testing::describeDifferences(client.screen(), side.screen(), charset).empty();
}

bool rawMode(const termios& mode) { return (mode.c_lflag & (ICANON | ECHO)) == 0; }

void expectSameMode(const termios& seen, const termios& wanted) {
  EXPECT_EQ(seen.c_lflag, wanted.c_lflag);
  EXPECT_EQ(seen.c_iflag, wanted.c_iflag);
  EXPECT_EQ(seen.c_oflag, wanted.c_oflag);
}

class AttachTest : public ::testing::TestWithParam<ansi::Charset> {
 protected:
  // Attaches and waits for the door's screen to show.
  std::unique_ptr<AttachProcess> attach() {
    auto client = std::make_unique<AttachProcess>(side_.server().path(), GetParam());
    EXPECT_TRUE(pumpUntil(&side_, {client.get()}, [&] { return shows(*client, side_, GetParam()); }))
        << bbshost::testing::describeDifferences(client->screen(), side_.screen(), GetParam());
    return client;
  }

  ScratchDir logs_;
  LocalSide side_{consoleSocketPath(logs_.path(), ::getpid())};
};

INSTANTIATE_TEST_SUITE_P(Charsets, AttachTest, ::testing::Values(ansi::Charset::utf8, ansi::Charset::cp437),
                         [](const auto& test) { return test.param == ansi::Charset::utf8 ? "Utf8" : "Cp437"; });

// The whole visit: the screen the door painted before anyone attached, typing,
// live output, Ctrl-], and a second visit that sees what changed meanwhile.
TEST_P(AttachTest, SysopSeesTheScreenTypesDetachesAndComesBack) {
  testing::paintSample(side_.screen(), "before anyone attached");
  side_.flush();

  const auto client = attach();
  EXPECT_TRUE(rawMode(client->mode()));
  EXPECT_TRUE(side_.server().attached());
  EXPECT_EQ(side_.charset(), GetParam());

  client->type("hi \x1b[A\x7f");
  ASSERT_TRUE(pumpUntil(&side_, {client.get()}, [&] { return side_.keys() == "hi \x1b[A\x7f"; }));

  testing::paintSample(side_.screen(), "live output");
  side_.flush();
  ASSERT_TRUE(pumpUntil(&side_, {client.get()}, [&] { return shows(*client, side_, GetParam()); }));

  client->type("x\x1dy");
  ASSERT_TRUE(pumpUntil(&side_, {client.get()}, [&] { return client->ended() && !side_.server().attached(); }));
  EXPECT_EQ(client->exitStatus(), 0);
  EXPECT_NE(client->transcript().find("detached; the door goes on."), std::string::npos);
  EXPECT_EQ(side_.keys(), "hi \x1b[A\x7fx");

  testing::paintSample(side_.screen(), "while nobody watched");
  side_.flush();
  const auto again = attach();
  EXPECT_NE(again->screen().findRow("while nobody watched"), 0);
}

// Screen n: rows 1 to 24 full of letters, each in a colour of its own, so
// that every screen differs from the last in every cell; "SCREEN n" on row 25.
void paintFull(ansi::CellGrid& grid, int n) {
  for (int row = 1; row <= 24; ++row) {
    grid.moveTo(1, row);
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const int cell = n + row + column;
      grid.setAttribute(static_cast<std::uint8_t>(1 + cell % 15));
      grid.put(static_cast<std::uint8_t>('A' + cell % 26));
    }
  }
  grid.moveTo(1, 25);
  grid.setAttribute(0x07);
  for (const char c : "SCREEN " + std::to_string(n)) grid.put(static_cast<std::uint8_t>(c));
}

// The sysop's terminal stops reading (Scroll Lock, a stalled SSH) while the
// door paints far more than anyone holds for it; once it reads again it
// shows the door's screen as it is now, and the chat goes on there.
TEST_P(AttachTest, AStalledTerminalShowsTheCurrentScreenOnceItReadsAgain) {
  testing::paintSample(side_.screen(), "before the stall");
  const auto client = attach();

  // About 2 MiB, the terminal unread: more than the door holds for it.
  constexpr int kScreens = 120;
  for (int n = 1; n <= kScreens; ++n) {
    paintFull(side_.screen(), n);
    side_.flush();
    pollfd console{side_.server().inputDescriptor(), POLLIN, 0};
    if (::poll(&console, 1, 0) == 1) side_.serve();
  }
  ASSERT_TRUE(pumpUntil(&side_, {client.get()}, [&] { return shows(*client, side_, GetParam()); }))
      << bbshost::testing::describeDifferences(client->screen(), side_.screen(), GetParam());
  EXPECT_NE(client->screen().findRow("SCREEN " + std::to_string(kScreens)), 0);

  testing::paintSample(side_.screen(), "after the stall");
  side_.flush();
  client->type("typed after");
  ASSERT_TRUE(pumpUntil(&side_, {client.get()}, [&] {
    return side_.keys() == "typed after" && client->screen().findRow("after the stall") != 0;
  })) << client->screen().rowText(12);
}

// Another terminal cannot take the console from the sysop who has it.
TEST_P(AttachTest, ASecondSysopIsRefused) {
  testing::paintSample(side_.screen(), "the first sysop's");
  const auto first = attach();
  AttachProcess second(side_.server().path(), GetParam());
  ASSERT_TRUE(pumpUntil(&side_, {first.get(), &second}, [&] { return second.ended(); }));
  EXPECT_EQ(second.exitStatus(), 1);
  EXPECT_NE(second.transcript().find("Another sysop is attached to this door."), std::string::npos) << second.transcript();

  first->type("still here");
  ASSERT_TRUE(pumpUntil(&side_, {first.get()}, [&] { return side_.keys() == "still here"; }));
}

struct WayOut {
  const char* label;
  std::function<void(AttachProcess&, std::optional<LocalSide>&)> leave;
  int status;
  const char* message;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.label; }

const WayOut kWaysOut[] = {
    {"DetachKey", [](AttachProcess& client, auto&) { client.type("\x1d"); }, 0, "detached; the door goes on."},
    {"DoorEnds", [](AttachProcess&, auto& side) { side.reset(); }, 0, "bbshost: the door has ended."},
    {"Terminated", [](AttachProcess& client, auto&) { ::kill(client.pid(), SIGTERM); }, 128 + SIGTERM,
     "stopped by signal 15"},
    {"Interrupted", [](AttachProcess& client, auto&) { ::kill(client.pid(), SIGINT); }, 128 + SIGINT,
     "stopped by signal 2"},
};

class WayOutTest : public ::testing::TestWithParam<WayOut> {};

INSTANTIATE_TEST_SUITE_P(Ways, WayOutTest, ::testing::ValuesIn(kWaysOut),
                         [](const auto& test) { return std::string(test.param.label); });

// However the client ends, the terminal is back in the mode it had, below
// the door's screen, with one line saying why.
TEST_P(WayOutTest, TheTerminalIsRestored) {
  ScratchDir logs;
  std::optional<LocalSide> side(std::in_place, consoleSocketPath(logs.path(), ::getpid()));
  testing::paintSample(side->screen(), "door");
  AttachProcess client(side->server().path(), ansi::Charset::utf8);
  const termios before = client.mode();
  ASSERT_TRUE(pumpUntil(&*side, {&client}, [&] { return client.screen().findRow("door") != 0; }));
  ASSERT_TRUE(rawMode(client.mode()));

  GetParam().leave(client, side);
  const std::string message = GetParam().message;
  ASSERT_TRUE(pumpUntil(side ? &*side : nullptr, {&client},
                        [&] { return client.transcript().find(message) != std::string::npos; }))
      << client.transcript();
  // The line comes after the mode is put back.
  expectSameMode(client.mode(), before);
  EXPECT_EQ(client.exitStatus(), GetParam().status);
}

// A watcher that a sysop of another character set pushes out reads why, and
// that the door, which still runs, goes on: not that it ended.
TEST(AttachEnding, AWatcherPushedOutIsToldTheDoorGoesOn) {
  const ScratchDir logs;
  LocalSide side(consoleSocketPath(logs.path(), ::getpid()));
  testing::paintSample(side.screen(), "door");
  AttachProcess watcher(side.server().path(), ansi::Charset::utf8, std::nullopt, AttachMode::watch);
  ASSERT_TRUE(pumpUntil(&side, {&watcher}, [&] { return watcher.screen().findRow("door") != 0; }));
  // In this process: a client forked now would hold the watcher's connection open.
  const testing::RawConnection sysop(side.server().path());
  sysop.send(greetingLine(ansi::Charset::cp437, ConsoleRole::sysop));
  ASSERT_TRUE(pumpUntil(&side, {&watcher}, [&] { return watcher.ended(); })) << watcher.transcript();
  EXPECT_EQ(watcher.exitStatus(), 0);
  const std::string& said = watcher.transcript();
  EXPECT_NE(said.find("the sysop attached from a terminal of another character set"), std::string::npos) << said;
  EXPECT_NE(said.find("bbshost: the door has closed the sysop console; the door goes on."), std::string::npos) << said;
  EXPECT_EQ(said.find("the door has ended"), std::string::npos) << said;
}

// Run as someone other than the host's user.
constexpr uid_t kNobody = 65534;

class OtherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running a client as another user needs root";
    // Others may pass through the log directory: only the socket's own mode keeps them out.
    ::chmod(logs_.path().c_str(), 0711);
  }

  // Runs attach as nobody until it ends; returns what it printed.
  std::string attachAsNobody() {
    AttachProcess client(side_.server().path(), ansi::Charset::utf8, kNobody);
    EXPECT_TRUE(pumpUntil(&side_, {&client}, [&] { return client.ended(); }));
    EXPECT_EQ(client.exitStatus(), 1);
    return client.transcript();
  }

  ScratchDir logs_;
  LocalSide side_{consoleSocketPath(logs_.path(), ::getpid())};
};

TEST_F(OtherUserTest, TheSocketsModeKeepsThemOut) {
  const std::string printed = attachAsNobody();
  EXPECT_NE(printed.find("cannot attach to " + side_.server().path().string() +
                         ": Permission denied: the socket belongs to user root (uid 0); attach as that user"),
            std::string::npos)
      << printed;
  EXPECT_EQ(side_.repaints(), 0);
}

// Should the socket's mode ever be opened up, the host still asks the kernel
// who connected, of a client that does not check whom it joins.
TEST_F(OtherUserTest, ThePeersUserIsCheckedToo) {
  ASSERT_EQ(::chmod(side_.server().path().c_str(), 0666), 0);
  const auto greetAndPrintReply = [&](const AttachTerminal& terminal) {
    const testing::RawConnection connection(side_.server().path());
    connection.send(greetingLine(ansi::Charset::utf8, ConsoleRole::sysop));
    const std::string reply = connection.readLine().value_or("(none)") + "\n";
    [[maybe_unused]] const ssize_t written = ::write(terminal.messages, reply.data(), reply.size());
    return 1;
  };
  AttachProcess client(greetAndPrintReply, ansi::Charset::utf8, kNobody);
  ASSERT_TRUE(pumpUntil(&side_, {&client}, [&] { return client.ended(); }));
  EXPECT_NE(client.transcript().find("NO Only the sysop's user can attach to this door."), std::string::npos)
      << client.transcript();
  EXPECT_EQ(side_.repaints(), 0);
  EXPECT_FALSE(side_.server().attached());
}

// A user with no name here, who may write the log directory (it was made
// with a umask of 0).
constexpr uid_t kSomeoneElse = 54321;

// What pumps nothing but waits: until done, or false after many seconds.
bool waitUntil(const std::function<bool()>& done) {
  for (int tries = 0; tries < 2000; ++tries) {
    if (done()) return true;
    ::usleep(10'000);
  }
  return done();
}

class ImpostorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running a listener as another user needs root";
    ::chmod(logs_.path().c_str(), 0777);
    impostor_.emplace(logs_.path(), kSomeoneElse);
  }

  ScratchDir logs_;
  std::optional<testing::OtherUsersDoor> impostor_;
};

// A socket of someone else's where the sysop expects the door: the attach
// sends it nothing, shows nothing of it, and says why.
TEST_F(ImpostorTest, AListenerOfAnotherUserIsRefused) {
  AttachProcess client(impostor_->socket(), ansi::Charset::utf8, kNobody);
  ASSERT_TRUE(pumpUntil(nullptr, {&client}, [&] { return client.ended(); })) << client.transcript();
  EXPECT_EQ(client.exitStatus(), 1);
  EXPECT_NE(
      client.transcript().find("cannot attach to " + impostor_->socket().string() +
                               ": the program listening there runs as uid 54321, not as you: it is not your door"),
      std::string::npos)
      << client.transcript();
  EXPECT_EQ(client.transcript().find(testing::kOtherUsersScreen), std::string::npos);
  EXPECT_EQ(impostor_->told(), "");
}

// Root may join any user's door, when it names the socket.
TEST_F(ImpostorTest, RootWhoNamesTheSocketJoinsAnyUsersDoor) {
  AttachProcess client(impostor_->socket(), ansi::Charset::utf8);
  ASSERT_TRUE(pumpUntil(nullptr, {&client}, [&] { return client.screen().findRow(testing::kOtherUsersScreen) != 0; }))
      << client.transcript();
  client.type("root types");
  EXPECT_TRUE(waitUntil([&] { return impostor_->told().ends_with("root types"); })) << impostor_->told();
}

// The socket's folder may be named by whoever could write in a shared log
// directory: the path in what the attach says reaches the terminal without
// its controls.
TEST(AttachMessages, TheSocketsPathIsShownWithoutControls) {
  const ScratchDir logs;
  const std::filesystem::path socket = logs.path() / "n\x1b]0;x\a\x1b[6n" / "bbshost-1.sock";
  AttachProcess client(socket, ansi::Charset::utf8);
  ASSERT_TRUE(pumpUntil(nullptr, {&client}, [&] { return client.ended(); })) << client.transcript();
  EXPECT_EQ(client.exitStatus(), 1);
  EXPECT_NE(client.transcript().find("cannot attach to " + logs.path().string() + "/n?]0;x??[6n/bbshost-1.sock: "),
            std::string::npos)
      << client.transcript();
  EXPECT_EQ(client.transcript().find('\x1b'), std::string::npos);
}

// A file that is no socket refuses a connection too; the sysop reads what
// it is, not "Connection refused".
TEST(AttachMessages, AFileThatIsNoSocketIsSaidToBeNone) {
  const ScratchDir logs;
  const std::filesystem::path file = logs.path() / "bbshost-1.sock";
  std::ofstream(file) << "not a socket\n";
  AttachProcess client(file, ansi::Charset::utf8);
  ASSERT_TRUE(pumpUntil(nullptr, {&client}, [&] { return client.ended(); })) << client.transcript();
  EXPECT_EQ(client.exitStatus(), 1);
  EXPECT_NE(client.transcript().find("cannot attach to " + file.string() + ": it is not a socket"), std::string::npos)
      << client.transcript();
}

}  // namespace
}  // namespace lorvex::bbshost::console
