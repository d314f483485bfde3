#include "bbshost/console/sysop_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "files/whole_append.h"

namespace lorvex::bbshost::console {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kAttachCheck{250};
constexpr std::uint8_t kNoticeAttribute = 0x1F;    // bright white on blue
constexpr std::uint8_t kFarewellAttribute = 0x1E;  // yellow on blue

// In the door's own log format: the sysop's window, CR LF, code page 437 (0xF0 is ≡).
constexpr std::string_view kChatLogLine = "Sysop : \xF0 Paged, the sysop did not come \xF0\r\n";

// "4:07": minutes and seconds.
std::string minutesAndSeconds(std::chrono::steady_clock::duration time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
  const auto rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::string commandText(const std::vector<std::string>& command) {
  std::string text;
  for (const std::string& word : command) text += (text.empty() ? "" : " ") + shellWord(word);
  return text;
}

}  // namespace

SysopPage::SysopPage(const ConsoleServer& console, PageSettings settings)
    : console_(console), settings_(std::move(settings)) {}

// Not started: at once, at the door's first wait, when its first screen is painted.
std::optional<SysopPage::TimePoint> SysopPage::due() const {
  if (stage_ == Stage::notStarted) return TimePoint{};
  if (stage_ == Stage::over && !command_) return std::nullopt;
  return next_;
}

void SysopPage::serve(Session& session, TimePoint now) {
  switch (stage_) {
    case Stage::notStarted:
      begin(session.log(), now);
      showWaiting(session, now);
      break;
    case Stage::paging: showWaiting(session, now); break;
    case Stage::farewell:
      if (console_.attached()) {
        answered(session, now);
      } else if (now >= farewellEnd_) {
        giveUp(session, now);
      }
      break;
    case Stage::over: break;
  }
  watchCommand(session.log());
  next_ = nextTick(now);
}

void SysopPage::begin(HostLog& log, TimePoint now) {
  start_ = now;
  stage_ = Stage::paging;
  const std::string limit =
      settings_.limit.count() > 0 ? " for up to " + minutesAndSeconds(settings_.limit) : " as long as it takes";
  if (settings_.command.empty()) {
    log.write("waiting for a sysop to attach" + limit);
    return;
  }
  log.write("paging the sysop" + limit + ": " + commandText(settings_.command));
  std::string error;
  command_ = PageCommand::start(settings_.command, settings_.environment, error);
  if (!command_) log.write("page command failed: " + error);
}

void SysopPage::showWaiting(Session& session, TimePoint now) {
  if (console_.attached()) {
    answered(session, now);
    return;
  }
  const auto waited = now - start_;
  if (settings_.limit.count() > 0 && waited >= settings_.limit) {
    sayFarewell(session, now);
    return;
  }
  const std::string_view what =
      settings_.command.empty() ? "Waiting for the sysop..." : "Paging the sysop, please wait...";
  session.showCallerNotice(std::string(what) + " " + minutesAndSeconds(waited), kNoticeAttribute);
}

void SysopPage::sayFarewell(Session& session, TimePoint now) {
  stage_ = Stage::farewell;
  farewellEnd_ = now + kFarewellTime;
  session.showCallerNotice(kFarewellText, kFarewellAttribute);
  session.log().write("nobody attached within " + minutesAndSeconds(settings_.limit) +
                      " of paging: the caller is told the sysop is not available");
}

void SysopPage::answered(Session& session, TimePoint now) {
  stage_ = Stage::over;
  session.clearCallerNotice();
  session.log().write("a sysop attached after " + minutesAndSeconds(now - start_) + " of paging");
}

// The farewell stays on the caller's row as the door shuts down.
void SysopPage::giveUp(Session& session, TimePoint now) {
  stage_ = Stage::over;
  session.log().write("paged for " + minutesAndSeconds(now - start_) + ", the sysop did not come: ending the door");
  noteInChatLog();
  session.endUnanswered();
}

// The door writes LORVEX.LOG a line at a time, opening and closing it, so a
// line appended here lands between two of its own; whole or not at all, as
// the door's own, so that a full disk leaves no half line to run on from. A
// named pipe nobody reads in its place is not waited for.
void SysopPage::noteInChatLog() const {
  if (settings_.chatLog.empty()) return;
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  const FileDescriptor log(::open(settings_.chatLog.c_str(), kFlags));
  if (!log.valid()) return;
  static_cast<void>(files::appendWhole(log.get(), kChatLogLine));
}

void SysopPage::watchCommand(HostLog& log) {
  if (!command_) return;
  const std::optional<int> status = command_->poll();
  for (const std::string& line : command_->takeLines()) log.write("page command said: " + line);
  if (!status) return;
  const std::string program = shellWord(settings_.command.front());
  if (*status == 0) {
    log.write("page command " + program + " done");
  } else if (*status < 0) {
    log.write("page command failed: " + program + " was ended by a signal");
  } else {
    log.write("page command failed: " + program + " ended with status " + std::to_string(*status));
  }
  command_.reset();
}

// A quarter of a second apart, so the notice goes almost as soon as a sysop
// attaches (the time shown changes each second), and the moment the wait
// runs out. Once the page is over only the command is waited for.
SysopPage::TimePoint SysopPage::nextTick(TimePoint now) const {
  const auto step = stage_ == Stage::over ? std::chrono::milliseconds(1s) : kAttachCheck;
  TimePoint next = start_ + (std::chrono::duration_cast<std::chrono::milliseconds>(now - start_) / step + 1) * step;
  if (stage_ == Stage::paging && settings_.limit.count() > 0) next = std::min(next, start_ + settings_.limit);
  if (stage_ == Stage::farewell) next = std::min(next, farewellEnd_);
  return next;
}

}  // namespace lorvex::bbshost::console
