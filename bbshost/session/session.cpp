#include "bbshost/session/session.h"

#include "bbshost/session/session_edges.h"

namespace lorvex::bbshost {

// The sysop's side is a terminal of this machine's (its own tty, or the one
// `bbshost attach` runs in): in a code page 437 locale that is the Linux
// console or an emulator that may read bytes 0x80-0x9F as C1 controls, so
// the caller's glyphs there go as look-alikes. The caller's is a BBS client
// when it is cp437, and shows them as the PC glyphs.
Session::Session(SessionSetup setup, SessionPorts ports)
    : setup_(std::move(setup)),
      ports_(std::move(ports)),
      clock_(ports_.clock != nullptr ? *ports_.clock : steadyClock_),
      log_(ports_.log != nullptr ? *ports_.log : ownLog_.emplace(std::filesystem::path(setup_.logDir) / kHostLogName)),
      local_(ports_.local, setup_.localCharset, ansi::Cp437Keys::utf8Too, ansi::C1Bytes::controls),
      pump_(local_,
            ports_.remote != nullptr ? &remote_.emplace(*ports_.remote, setup_.remoteCharset, setup_.callerCp437Keys,
                                                        ansi::C1Bytes::glyphs, TerminalSide::kCallerKeyWait)
                                     : nullptr,
            ports_.signals, clock_,
            PumpSettings{ports_.terminal, setup_.idleLimit, [this](bool show) { idleWarning(show); }}),
      edges_(std::make_unique<Edges>(*this)),
      core_(hostData(setup_), HostEdges{*edges_, *edges_, *edges_}) {}

Session::~Session() = default;

HostData Session::hostData(const SessionSetup& setup) {
  HostData data;
  data.user = setup.user;
  data.sysopName = setup.sysopName;
  data.homeDir = setup.homeDir;
  data.logDir = setup.logDir;
  data.items = setup.items;
  return data;
}

// On the caller's bottom row, where the door does not draw; taken away as
// soon as the caller types.
void Session::idleWarning(bool show) {
  if (!remote_) return;
  idleWarned_ = show;
  if (!show) {
    callerNotice_.clear();
    paintCallerNotice();
    log_.write("caller active again after the idle warning");
    return;
  }
  const auto lead = pump_.idleTimer().warningLead();
  const std::string within = lead >= std::chrono::minutes(1) ? "a minute" : std::to_string(lead.count()) + " seconds";
  callerNotice_.show(*remote_, "Are you still there? Press a key within " + within + ", or the chat ends.", 0x4F);
  remote_->flush();
  log_.write("caller idle: warned");
}

int Session::run(LorvexPexEntry entry, const std::vector<std::string>& arguments) {
  return core_.run(entry, arguments);
}

void Session::flush() {
  local_.flush();
  if (remote_) remote_->flush();
}

void Session::leave() {
  local_.leave();
  if (remote_) remote_->leave();
}

void Session::repaintLocal() {
  local_.repaint();
  local_.flush();
}

// The caller's keys wait in the connection meanwhile and are read after.
void Session::runShell() {
  if (!ports_.runShell) {
    // On the sysop's bottom row only, until the sysop's next key.
    sysopNotice_.show(local_, "The shell is not available here.", 0x4F);
    local_.flush();
    log_.write("menu function 7 not available");
    return;
  }
  flush();
  log_.write("sysop shell started");
  const std::optional<std::string> failure = ports_.runShell();
  log_.write(failure ? "sysop shell could not be started: " + *failure : "sysop shell ended");
  pump_.callerActive();
  repaintLocal();
  // Said after the repaint, which would paint over it at once.
  if (failure) {
    sysopNotice_.show(local_, "The shell could not be started: " + *failure, 0x4F);
    local_.flush();
  }
}

}  // namespace lorvex::bbshost
