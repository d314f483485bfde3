// Menu functions 32 and 33: files to and from the caller with ZMODEM.
#include <algorithm>
#include <system_error>

#include "ansi/cp437.h"
#include "ansi/pc_keys.h"
#include "bbshost/core/path_case.h"
#include "bbshost/session/session.h"
#include "bbshost/transfer/run_transfer.h"
#include "bbshost/transfer/send_list.h"
#include "bbshost/session/transfer_screen.h"

namespace lorvex::bbshost {
namespace {

using transfer::FileOutcome;
using transfer::TransferEnd;

// What the sysop types fits one row after the prompt.
constexpr std::size_t kLongestFileList = 76;
// A caller that takes no output for this long gets no transfer.
constexpr std::chrono::seconds kDrainWait{30};
// Meanwhile the sysop's keys are looked at this often: a lone ESC is only
// told from the start of a key's sequence by the time that passes after it.
constexpr std::chrono::milliseconds kSysopLookEvery{100};

std::string outcomeWord(FileOutcome outcome, bool sending) {
  switch (outcome) {
    case FileOutcome::transferred: return sending ? "sent" : "received";
    case FileOutcome::skipped: return "skipped";
    case FileOutcome::refused: return "refused";
    case FileOutcome::failed: break;
  }
  return "failed";
}

// Why a transfer did not start: on the sysop's screen, and in the log.
struct NotStarted {
  const char* shown;
  const char* logged;
};

NotStarted notStarted(bool stalled, Ending ending) {
  if (stalled) return {"The caller is not taking output: no transfer.", "the caller takes no output"};
  switch (ending) {
    case Ending::none: return {"Cancelled by the sysop: no transfer.", "cancelled by the sysop"};
    case Ending::signalled: return {"The host was told to stop: no transfer.", "the host was told to stop"};
    case Ending::callerHungUp:
    case Ending::callerIdle: return {"The caller hung up: no transfer.", "the caller hung up"};
    case Ending::sysopLeft:
    case Ending::pageUnanswered: break;
  }
  return {"The session ended: no transfer.", "the session ended"};
}

}  // namespace

std::filesystem::path Session::filesDirectory() const {
  return setup_.filesDir.empty() ? std::filesystem::path(setup_.homeDir) : setup_.filesDir;
}

bool Session::transfersAvailable(bool sending) {
  if (ports_.callerLink != nullptr && remote_) return true;
  core_.printLine(sending ? "Downloads are not available." : "Uploads are not available.");
  log_.write(std::string("menu function ") + (sending ? "32" : "33") + " not available");
  return false;
}

// The sysop names the files at the local keyboard; the caller sees none of
// it, and its keys wait for the door.
void Session::download() {
  if (!transfersAvailable(true)) return;
  sysopNotice_.clear();
  const ansi::CellGrid doorScreen = local_.screen();
  TransferScreen screen(local_, pump_, true);
  screen.open("Send files to the caller");
  screen.line("Files are looked for in " + filesDirectory().string());
  screen.line("Names or wildcards, separated by blanks. Enter sends them, ESC sends nothing.");
  screen.line("");
  screen.prompt("Send: ");
  // Typed in code page 437; names on this system are UTF-8.
  const std::optional<std::string> typed = sysopLine(screen, kLongestFileList);
  const std::optional<std::string> names = typed ? std::optional(ansi::cp437ToUtf8(*typed)) : std::nullopt;
  screen.line("");
  const std::vector<std::string> files = names ? transfer::splitFileList(*names) : std::vector<std::string>{};
  if (files.empty()) {
    log_.write("download: nothing named");
  } else {
    log_.write("download: " + *names);
    runTransfer(transfer::sendRequest(filesDirectory(), files), screen);
    waitForSysop(screen);
  }
  local_.paint() = doorScreen;
  flush();
}

// A relative path is in the files directory; the door's field gives it in
// capitals, so letter case is matched loosely.
void Session::upload(const std::string& path) {
  if (!transfersAvailable(false)) return;
  sysopNotice_.clear();
  const ansi::CellGrid doorScreen = local_.screen();
  TransferScreen screen(local_, pump_, false);
  screen.open("Receive files from the caller");
  if (path.empty()) {
    screen.line("No directory given: nothing received.");
    log_.write("upload: no directory given");
  } else {
    const std::filesystem::path given(ansi::cp437ToUtf8(path));  // the door's text is code page 437
    const std::filesystem::path directory = findIgnoringCase(given.is_absolute() ? given : filesDirectory() / given);
    screen.line("Files land in " + directory.string());
    screen.line("ESC or Ctrl-X cancels.");
    screen.line("");
    log_.write("upload into " + directory.string());
    callerNotice_.show(*remote_, "Start your ZMODEM upload now.", 0x1F);
    remote_->flush();
    runTransfer(transfer::receiveRequest(directory), screen);
    callerNotice_.clear();
  }
  waitForSysop(screen);
  local_.paint() = doorScreen;
  flush();
}

// The caller's client shows the transfer itself; nothing of the host's
// reaches the caller meanwhile, and afterwards the caller's screen is
// painted whole, since nothing is known about what it shows.
void Session::runTransfer(const transfer::TransferRequest& request, TransferScreen& screen) {
  const bool sending = request.direction == transfer::TransferDirection::send;
  transfer::TransferRequest timed = request;
  timed.idleTimeout = setup_.transferTimeout;
  timed.sizeLimit = setup_.uploadLimit;
  screen.show();
  const Drain drained = drainCallerOutput(screen);
  if (drained != Drain::taken) {
    const NotStarted why = notStarted(drained == Drain::stalled, pump_.ending());
    screen.line(why.shown, TransferScreen::kWarningAttribute);
    log_.write(std::string("transfer not started: ") + why.logged);
    return;
  }
  transfer::TransferReport report = transfer::runTransfer(timed, *ports_.callerLink, screen);
  // The screen asks the transfer to stop once the session is ending too: a
  // signal or the sysop's terminal closing did, not the sysop.
  if (report.end == TransferEnd::cancelledBySysop && pump_.ending() == Ending::signalled) {
    report.end = TransferEnd::hostStopping;
  } else if (report.end == TransferEnd::cancelledBySysop && pump_.ending() == Ending::sysopLeft) {
    report.end = TransferEnd::sysopLeft;
  }
  pump_.callerActive();
  remote_->repaint();
  if (report.end == TransferEnd::hungUp) pump_.callerHungUp();
  if (report.escaped) log_.write("transfer: the caller refused BINARY; control characters went escaped");
  for (const transfer::FileResult& file : report.files) {
    std::string entry = "transfer: " + file.name + " " + outcomeWord(file.outcome, sending) + ", " +
                        std::to_string(file.bytes) + " bytes";
    if (!file.reason.empty()) entry += " (" + file.reason + ")";
    log_.write(entry);
  }
  for (const std::string& note : report.notes) {
    log_.write("transfer: " + note);
    screen.line(note, TransferScreen::kWarningAttribute);
  }
  // A transfer that never started is summed up by its first note, already written.
  if (report.end == TransferEnd::notStarted && !report.notes.empty()) return;
  const std::string summary = transfer::summary(report, sending);
  log_.write("transfer: " + summary);
  screen.line("");
  screen.line(summary, report.end == TransferEnd::completed ? TransferScreen::kTextAttribute
                                                            : TransferScreen::kWarningAttribute);
}

// Output still held for the caller goes out first: the transfer writes the
// connection itself. The sysop's ESC or Ctrl-X, or a signal, stops the wait
// as it would stop the transfer.
Session::Drain Session::drainCallerOutput(TransferScreen& screen) {
  const auto deadline = clock_.now() + kDrainWait;
  for (int fd = remote_->heldOutputDescriptor(); fd >= 0; fd = remote_->heldOutputDescriptor()) {
    if (clock_.now() >= deadline) return Drain::stalled;
    std::vector<pollfd> watched{pollfd{fd, POLLOUT, 0}};
    for (const int wake : screen.wakeDescriptors()) watched.push_back(pollfd{wake, POLLIN, 0});
    const auto until = std::min(deadline, clock_.now() + kSysopLookEvery);
    if (clock_.wait(watched, until) > 0 && watched.front().revents != 0) remote_->sendHeld();
    if (screen.cancelRequested()) return Drain::stopped;
  }
  return remote_->gone() ? Drain::stopped : Drain::taken;
}

std::optional<SideKey> Session::nextSysopKey() {
  for (;;) {
    if (pump_.ending() != Ending::none) return std::nullopt;
    if (const auto key = pump_.takeSysop()) return key;
    pump_.pump(std::nullopt);
  }
}

std::optional<std::string> Session::sysopLine(TransferScreen& screen, std::size_t maxLength) {
  std::string line;
  for (;;) {
    screen.show();
    const auto key = nextSysopKey();
    if (!key || key->key == ansi::kKeyEscape) return std::nullopt;
    if (key->key == ansi::kKeyEnter) return line;
    if (key->key == ansi::kKeyBackspace && !line.empty()) {
      line.pop_back();
      screen.rubOut();
    } else if (!ansi::isExtendedKey(key->key) && key->key >= 32 && line.size() < maxLength) {
      line.push_back(static_cast<char>(key->key));
      screen.type(static_cast<std::uint8_t>(key->key));
    }
  }
}

void Session::waitForSysop(TransferScreen& screen) {
  if (pump_.ending() != Ending::none) return;
  screen.line("");
  screen.line("Press a key to go back to the door.");
  screen.show();
  nextSysopKey();
}

}  // namespace lorvex::bbshost
