// bbshost/session/: the real host's session: the core's edges over real
// terminals (sides, input pump, clock, idle timer, host log, PEX files, the
// transfer screens). Uses bbshost/core/, terminal/, local/ and transfer/.
//
// The real host: one door, the sysop's side and the caller's.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/core/host_core.h"
#include "bbshost/session/host_log.h"
#include "bbshost/session/input_pump.h"
#include "bbshost/session/row_notice.h"
#include "bbshost/session/session_clock.h"
#include "bbshost/session/session_timer.h"
#include "bbshost/session/terminal_side.h"
#include "bbshost/transfer/caller_link.h"
#include "bbshost/transfer/transfer_report.h"
#include "bbshost/transfer/transfer_request.h"
#include "host/pex_api.h"

namespace lorvex::bbshost {

// Who and where: the host data the door reads.
struct SessionSetup {
  std::string homeDir;  // ends in "/"
  std::string logDir;   // ends in "/"
  std::filesystem::path pexDir;
  std::string sysopName;
  LorvexUserRecord user{};
  std::map<int, std::string> items;  // HostItemText: 11 the BBS name, 12 the host's version
  ansi::Charset localCharset = ansi::Charset::utf8;
  ansi::Charset remoteCharset = ansi::Charset::utf8;
  // How a code page 437 caller's bytes from 0x80 up are read.
  ansi::Cp437Keys callerCp437Keys = ansi::Cp437Keys::utf8Too;
  // Where menu function 32 looks for the files named, and where a relative
  // path given to 33 is; the home directory when empty.
  std::filesystem::path filesDir;
  // A transfer whose peer went silent this long is ended.
  std::chrono::milliseconds transferTimeout = transfer::kDefaultIdleTimeout;
  // The most one upload (menu function 33) may write, its files together.
  std::uint64_t uploadLimit = transfer::kDefaultUploadLimit;
  // A caller who sends nothing this long counts as gone; zero: never.
  std::chrono::seconds idleLimit{0};
};

class TransferScreen;

// What the session talks through.
struct SessionPorts {
  Endpoint& local;
  Endpoint* remote = nullptr;       // null: no caller (local mode)
  SignalSource* signals = nullptr;  // null: no signals watched
  // Menu function 7: the sysop's shell on the local terminal; empty when
  // there is none. It answers why the shell could not be started, or
  // nothing once it ran.
  std::function<std::optional<std::string>()> runShell;
  // The door keeps waiting long after the session ended: the last resort.
  std::function<void()> onStuck;
  // The caller's connection as file transfers use it; null: no transfers.
  transfer::CallerLink* callerLink = nullptr;
  // null: the steady clock.
  SessionClock* clock = nullptr;
  TerminalOwner terminal = TerminalOwner::sysop;
  // The host's log, shared with what runs around the session; null: the
  // session keeps its own in the log directory.
  HostLog* log = nullptr;
  // Served in the door's waits (the page of an absent sysop); null: none.
  SessionTimer* timer = nullptr;
};

// The real host: the host core over the sysop's terminal and the caller's,
// read at once by the input pump, with the shell, file transfers, PEX files
// and the host log as its services.
class Session {
 public:
  Session(SessionSetup setup, SessionPorts ports);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The table a PEX is bound to.
  const LorvexHostApi& api() const { return core_.api(); }
  // Runs a PEX entry with this session's table and sends what is left.
  int run(LorvexPexEntry entry, const std::vector<std::string>& arguments);
  // Sends what is pending to both sides, one write each.
  void flush();
  Ending ending() const { return pump_.ending(); }
  HostLog& log() { return log_; }
  const TerminalSide& local() const { return local_; }
  const TerminalSide* remote() const { return remote_ ? &*remote_ : nullptr; }
  // Paints the local side afresh and sends it: after the terminal was used by something else.
  void repaintLocal();
  // Sends what is left and leaves both terminals clean.
  void leave();

  // A line of the host's on the caller's bottom row until it is cleared
  // (session_waiting.cpp); the idle warning goes over it while it shows.
  void showCallerNotice(std::string text, std::uint8_t attribute);
  void clearCallerNotice();
  // Ends the session as a hang-up does: the sysop was paged and did not come.
  void endUnanswered() { pump_.pageUnanswered(); }

 private:
  // What the session gives the core (session_edges.cpp).
  class Edges;
  friend class Edges;

  static HostData hostData(const SessionSetup& setup);
  void idleWarning(bool show);
  void paintCallerNotice();
  // Serves the timer when its time has come; the earlier of deadline and
  // the timer's next time, for the wait that follows. What it paints goes
  // out with the session's next flush.
  std::optional<SessionClock::TimePoint> serveTimer(std::optional<SessionClock::TimePoint> deadline);
  // Menu function 7, and Alt-J when no hook takes it.
  void runShell();

  // Menu functions 32 and 33 (session_transfer.cpp).
  void download();
  void upload(const std::string& path);
  bool transfersAvailable(bool sending);
  std::filesystem::path filesDirectory() const;
  void runTransfer(const transfer::TransferRequest& request, TransferScreen& screen);
  // How the wait for the caller to take what is held for it ended.
  enum class Drain { taken, stalled, stopped };
  Drain drainCallerOutput(TransferScreen& screen);
  // A line the sysop types at the local keyboard, the caller's keys held
  // meanwhile; nullopt after ESC or when the session ends.
  std::optional<std::string> sysopLine(TransferScreen& screen, std::size_t maxLength);
  std::optional<SideKey> nextSysopKey();
  void waitForSysop(TransferScreen& screen);

  SessionSetup setup_;
  SessionPorts ports_;
  SteadyClock steadyClock_;
  SessionClock& clock_;
  std::optional<HostLog> ownLog_;
  HostLog& log_;
  TerminalSide local_;
  std::optional<TerminalSide> remote_;
  InputPump pump_;
  RowNotice callerNotice_;
  RowNotice sysopNotice_;
  struct CallerLine {
    std::string text;
    std::uint8_t attribute = 0;
  };
  std::optional<CallerLine> callerLine_;  // showCallerNotice's, kept under the idle warning
  bool idleWarned_ = false;
  std::unique_ptr<Edges> edges_;
  HostCore core_;
};

}  // namespace lorvex::bbshost
