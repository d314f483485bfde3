// What the console tests share: a scratch log directory, a stand-in for the
// host's local side, a hand-made connection, and `bbshost attach` run in a
// child process on a pseudo-terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/cell_grid.h"
#include "bbshost/console/attach_client.h"
#include "bbshost/console/console_server.h"
#include "bbshost/local/file_descriptor.h"
#include "bbshost/terminal/screen_encoder.h"
#include "tests/bbshost/vterm_screen.h"
#include "tests/files/scratch_folder.h"

namespace lorvex::bbshost::console::testing {

// A log directory of its own: the files tests' scratch folder.
using ScratchDir = files::testing::ScratchFolder;

// A process id that is certainly not running: a child that has been reaped.
pid_t finishedPid();

// The host's local side over the console, as the session runs it: the
// screen the door painted, an encoder, and the server as its endpoint.
class LocalSide {
 public:
  explicit LocalSide(const std::filesystem::path& socketPath);

  ConsoleServer& server() { return server_; }
  ansi::CellGrid& screen() { return screen_; }
  const ansi::CellGrid& screen() const { return screen_; }
  // Reads the console once: keys kept, a new charset taken, a repaint sent.
  void serve();
  // Sends what changed on the screen, as the session does when it waits;
  // returns how many bytes that was.
  std::size_t flush();
  const std::string& keys() const { return keys_; }
  int repaints() const { return repaints_; }
  ansi::Charset charset() const { return encoder_.charset(); }

 private:
  ConsoleServer server_;
  ansi::CellGrid screen_;
  ScreenEncoder encoder_{ansi::Charset::utf8};
  std::string keys_;
  int repaints_ = 0;
};

// A socket file with no listener behind it, as a host that died leaves it.
void leaveStaleSocket(const std::filesystem::path& path);

// A screen with colours, bright and blinking cells and box glyphs.
void paintSample(ansi::CellGrid& grid, std::string_view title);

// A connection made by hand, for what a real client would never send.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& socketPath);
  int fd() const { return fd_.get(); }
  void send(std::string_view bytes) const;
  // One line (without its newline) of what came, waiting for it; nullopt at the end.
  std::optional<std::string> readLine() const;
  // What is waiting, without waiting; sets ended at the end of the stream.
  std::string readWaiting(bool& ended) const;

 private:
  FileDescriptor fd_;
};

// `bbshost attach` in a child process whose terminal is a pseudo-terminal,
// optionally run as another user, or watching.
class AttachProcess {
 public:
  AttachProcess(const std::filesystem::path& socketPath, ansi::Charset charset, std::optional<uid_t> user = std::nullopt,
                AttachMode mode = AttachMode::sysop);
  // Runs program there instead (attachCommand, say); its result is the exit status.
  AttachProcess(const std::function<int(const AttachTerminal&)>& program, ansi::Charset charset,
                std::optional<uid_t> user = std::nullopt);
  ~AttachProcess();
  AttachProcess(const AttachProcess&) = delete;
  AttachProcess& operator=(const AttachProcess&) = delete;

  pid_t pid() const { return pid_; }
  int terminal() const { return master_.get(); }
  // The terminal as a person sees it, and everything written to it.
  const bbshost::testing::VtermScreen& screen() const { return *screen_; }
  const std::string& transcript() const { return transcript_; }
  // Whether the child has closed its terminal (it ended).
  bool ended() const { return ended_; }
  void type(std::string_view keys) const;
  // Takes what the child wrote to its terminal.
  void readTerminal();
  // The child's exit status once it ended: its code, or 128 + its signal.
  int exitStatus();
  termios mode() const;

 private:
  pid_t pid_ = -1;
  FileDescriptor master_;
  std::unique_ptr<bbshost::testing::VtermScreen> screen_;
  std::string transcript_;
  bool ended_ = false;
  std::optional<int> status_;
};

// Serves the side's console (when side is not null) and reads the clients'
// terminals until done() holds. False when nothing at all happens for many
// seconds first: something is stuck, and the test says so instead of hanging.
bool pumpUntil(LocalSide* side, const std::vector<AttachProcess*>& clients, const std::function<bool()>& done);

}  // namespace lorvex::bbshost::console::testing
