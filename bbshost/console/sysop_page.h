// Paging a sysop who is away: a door starts with nobody on its console, so
// the caller is told on the bottom row that the sysop is being paged, the
// sysop's page command runs once, and when nobody attaches in time the
// caller is told so politely and the door ends as on a hang-up.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/console/console_server.h"
#include "bbshost/console/page_command.h"
#include "bbshost/session/session.h"
#include "bbshost/session/session_timer.h"

namespace lorvex::bbshost::console {

struct PageSettings {
  // The program and its arguments; empty: nobody is paged, the caller waits all the same.
  std::vector<std::string> command;
  // Set for the command over the host's environment.
  Environment environment;
  // How long the caller waits for a sysop; zero: as long as it takes.
  std::chrono::milliseconds limit{0};
  // The door's conversation log: a line goes there when nobody came, if the door keeps one.
  std::filesystem::path chatLog;
};

// The caller reads the unanswered page this long before the door ends.
inline constexpr std::chrono::seconds kFarewellTime{6};

inline constexpr char kFarewellText[] = "Sorry, the sysop is not available right now. Please try again later.";

// Served in the session's waits: it shows the time waited each second, and
// it is over as soon as a sysop (not a watcher) attaches.
class SysopPage final : public SessionTimer {
 public:
  using TimePoint = SessionClock::TimePoint;

  SysopPage(const ConsoleServer& console, PageSettings settings);

  std::optional<TimePoint> due() const override;
  void serve(Session& session, TimePoint now) override;

 private:
  enum class Stage { notStarted, paging, farewell, over };

  void begin(HostLog& log, TimePoint now);
  void showWaiting(Session& session, TimePoint now);
  void sayFarewell(Session& session, TimePoint now);
  void answered(Session& session, TimePoint now);
  void giveUp(Session& session, TimePoint now);
  void noteInChatLog() const;
  // What became of the command, into the host log.
  void watchCommand(HostLog& log);
  TimePoint nextTick(TimePoint now) const;

  const ConsoleServer& console_;
  PageSettings settings_;
  Stage stage_ = Stage::notStarted;
  TimePoint start_{};
  TimePoint farewellEnd_{};
  TimePoint next_{};
  std::optional<PageCommand> command_;
};

}  // namespace lorvex::bbshost::console
