#include "door/state/chat_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "ansi/cp437.h"
#include "door/state/door.h"
#include "door/state/status_notice.h"
#include "files/descriptor.h"

namespace lorvex {
namespace {

using namespace ansi::literals;

// Other nodes' doors may append to the same log; one holding the lock longer
// than this is not one of them, and the line goes without it.
constexpr int kLockTries = 20;
constexpr auto kLockPause = std::chrono::milliseconds(10);

void lockForAppend(int log) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (::flock(log, LOCK_EX | LOCK_NB) == 0) return;
    std::this_thread::sleep_for(kLockPause);
  }
}

// What reached the file of a line cut short comes off again, unless another
// writer has appended after it meanwhile.
void takeBack(int log, off_t sizeBefore, std::size_t written) {
  struct stat after {};
  if (::fstat(log, &after) == 0 && after.st_size == sizeBefore + static_cast<off_t>(written)) {
    static_cast<void>(::ftruncate(log, sizeBefore));
  }
}

// Writes what it can of bytes: how many went, or -1 (errno says why).
ssize_t writeSome(int log, std::string_view bytes) {
  ssize_t written = 0;
  do {
    written = ::write(log, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  return written;
}

// The line in one write, so that it is in the log whole or not at all (the
// lock keeps other doors' lines from coming between). A write cut short says
// nothing of why; the write of the rest does (a full disk, a size limit),
// and then what reached the file is taken back. 0, or why the line is not there.
int appendWhole(const std::string& path, std::string_view bytes) {
  files::Descriptor log(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!log.valid()) return errno;
  lockForAppend(log.get());
  struct stat before {};
  const bool regular = ::fstat(log.get(), &before) == 0 && S_ISREG(before.st_mode);
  std::size_t reached = 0;
  int error = 0;
  while (reached < bytes.size() && error == 0) {
    const ssize_t written = writeSome(log.get(), bytes.substr(reached));
    if (written > 0) {
      reached += static_cast<std::size_t>(written);
    } else {
      error = written < 0 ? errno : EIO;
    }
  }
  if (error == 0) return log.close() ? 0 : errno;
  if (regular && reached > 0) takeBack(log.get(), before.st_size, reached);
  return error;
}

std::string dosLines(const std::string& text) {
  std::string dos;
  dos.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

// Once a run: the host log, and the sysop's status row at once when it is
// the door's to draw on; the notice also waits for the next drawing of the
// whole chat screen, so that a full-screen display (help, a redraw) that
// follows the line does not take it away unseen.
void tellTrouble(Door& door, int error, bool statusRowReady) {
  if (door.chatLog.troubleTold) return;
  door.chatLog.troubleTold = true;
  const std::string why = std::strerror(error);
  door.host.HostLogLine(0, "Lorvex : " + chatLogPath(door) + " cannot be written: " + why + " - the chat is not logged");
  door.chatLog.pendingNotice = "LORVEX.LOG cannot be written: " + why;
  if (statusRowReady && !door.chat.SysopPromptOpen) ShowStatusNotice(door, door.chatLog.pendingNotice);
}

// Appends the text with DOS line ends; the log is opened and closed for every
// line so that nothing is lost when the door is stopped.
void appendToLog(Door& door, const std::string& text, bool statusRowReady) {
  const int error = appendWhole(chatLogPath(door), dosLines(text));
  if (error != 0) tellTrouble(door, error, statusRowReady);
}

std::string ruleLine() {
  std::string rule = "· · ──-────"_cp437;
  rule.append(56, '\xCD');
  rule += "────-──- · ·"_cp437;
  return rule;
}

}  // namespace

std::string chatLogPath(const Door& door) { return door.host.HostLogDir() + "LORVEX.LOG"; }

void LogLine(Door& door, std::string_view text) {
  if (door.config.Logging == 0) return;
  const auto& speaker = door.chat.SpeakerName[door.windows.CurrentWindow & 1u];
  appendToLog(door, speaker + " : " + std::string(text) + "\n", true);
}

void appendChatHeader(Door& door) {
  const auto& user = door.host.HostUser();
  const std::time_t start = door.chat.ChatStart;
  const std::tm local = door.env.localTime(start);
  char when[32] = {};
  asctime_r(&local, when);  // ctime(): 24 characters and its own line end
  const std::string rule = ruleLine();
  appendToLog(door,
              rule + "\n Chat with " + userField(user.Name, sizeof user.Name) + " (" +
                  userField(user.Alias, sizeof user.Alias) + ") at " + when + rule + "\n",
              false);  // the chat screen is drawn after it
}

void ShowPendingLogNotice(Door& door) {
  if (door.chatLog.pendingNotice.empty()) return;
  ShowStatusNotice(door, door.chatLog.pendingNotice);
  door.chatLog.pendingNotice.clear();
}

}  // namespace lorvex
