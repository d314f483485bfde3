#include "bbshost/app/host_main.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ansi/locale_charset.h"
#include "bbshost/console/console_server.h"
#include "bbshost/console/console_socket.h"
#include "bbshost/console/door_owner.h"
#include "bbshost/app/door_plan.h"
#include "bbshost/app/exit_status.h"
#include "bbshost/app/page_plan.h"
#include "bbshost/app/pex_directory.h"
#include "bbshost/session/host_log.h"
#include "bbshost/caller/listener.h"
#include "bbshost/local/local_terminal.h"
#include "bbshost/session/pex_loader.h"
#include "bbshost/session/session.h"
#include "bbshost/local/signal_watch.h"
#include "bbshost/caller/raw_socket_caller.h"
#include "bbshost/caller/stdio_caller.h"
#include "bbshost/local/sysop_shell.h"
#include "bbshost/caller/telnet_link.h"

#ifndef LORVEX_VERSION
#define LORVEX_VERSION "0"
#endif

namespace lorvex::bbshost {
namespace {

constexpr std::chrono::milliseconds kNegotiationWait{2000};
// At the end, what the caller has not taken yet gets this long to go out.
constexpr std::chrono::seconds kLastOutputWait{5};

// Directories handed to the door end in "/": it appends file names.
std::string directoryText(const std::filesystem::path& directory) {
  std::error_code error;
  std::string text = std::filesystem::absolute(directory, error).lexically_normal().string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

ansi::Charset charsetNamed(const std::string& name, ansi::Charset automatic) {
  if (name == "cp437") return ansi::Charset::cp437;
  if (name == "utf8") return ansi::Charset::utf8;
  return automatic;
}

CharsetChoice choiceNamed(const std::string& name) {
  if (name == "cp437") return CharsetChoice::cp437;
  if (name == "utf8") return CharsetChoice::utf8;
  return CharsetChoice::automatic;
}

ansi::Cp437Keys callerCp437Keys(const HostOptions& options) {
  return options.callerKeys == "cp437" ? ansi::Cp437Keys::oneByteEach : ansi::Cp437Keys::utf8Too;
}

int failed(const std::string& message, HostLog* log = nullptr) {
  std::cerr << "bbshost: " << message << "\n";
  if (log != nullptr) log->write(message);
  return kExitSetupFailed;
}

// What every way of running shares: the options, the directories, the log,
// the signals and the PEX.
struct HostRun {
  const HostOptions& options;
  std::filesystem::path logs;
  std::filesystem::path pexDir;
  HostLog& log;
  SignalWatch& signals;
  PexLibrary& pex;
  DoorPlan plan;
};

SessionSetup sessionSetup(const HostRun& run) {
  const HostOptions& options = run.options;
  SessionSetup setup;
  setup.homeDir = directoryText(options.home);
  setup.logDir = directoryText(run.logs);
  setup.pexDir = run.pexDir;
  setup.filesDir = directoryText(options.files.value_or(options.home));
  setup.sysopName = options.sysop;
  setup.user = callerRecord(options, run.plan.dropFile);
  // The drop file names the BBS software, not the board: the name is the sysop's to give.
  setup.items[11] = options.bbsName;
  setup.items[12] = options.versionText.empty() ? "bbshost " LORVEX_VERSION : options.versionText;
  setup.localCharset = charsetNamed(options.localCharset, ansi::localeCharset());
  setup.callerCp437Keys = callerCp437Keys(options);
  setup.transferTimeout = std::chrono::seconds(options.transferTimeout);
  setup.uploadLimit = static_cast<std::uint64_t>(options.uploadLimitMb) * 1024 * 1024;
  setup.idleLimit = std::chrono::minutes(options.idleMinutes);
  return setup;
}

// "60x20" for a terminal smaller than the door's screen; nullopt otherwise.
std::optional<std::string> smallSize(const LocalTerminal& terminal) {
  const auto size = terminal.size();
  if (!size || (size->columns >= 80 && size->rows >= 25)) return std::nullopt;
  return std::to_string(size->columns) + "x" + std::to_string(size->rows);
}

void warnAboutSize(const std::optional<std::string>& small) {
  if (small) {
    std::cerr << "bbshost: this terminal is " << *small << "; the door draws 80x25, so part of it will not show.\n";
  }
}

// The door's first screen paints over the warning: it is said again below the last.
void recallSize(const std::optional<std::string>& small) {
  if (small) {
    std::cerr << "bbshost: this terminal was " << *small
              << " when the door started; the door draws 80x25, so part of it did not show.\n";
  }
}

// The link's notes go into the log as they come, bursts folded.
void logNotes(TelnetLink& link, HostLog& log) {
  link.setNoteSink([&log](std::string_view topic, std::string_view text) { log.note(topic, text); });
}

// True when a signal that ends the wait (the sysop's Ctrl-C) has come; a
// window resize is no such signal.
bool stopCame(SignalSource& signals) {
  pollfd descriptor{signals.descriptor(), POLLIN, 0};
  while (::poll(&descriptor, 1, 0) > 0) {
    const auto signal = signals.take();
    if (!signal) return false;
    if (*signal != SIGWINCH) return true;
  }
  return false;
}

// The next connection, negotiated; null when the sysop gave up waiting,
// also while it negotiated: no door starts after the sysop said so.
std::unique_ptr<TelnetLink> acceptCaller(const HostRun& run, const Listener& listener, std::string& peer) {
  FileDescriptor socket = listener.acceptOne(&run.signals, peer);
  if (!socket.valid()) return nullptr;
  run.log.write("caller connected from " + peer);
  auto link = std::make_unique<TelnetLink>(std::move(socket), choiceNamed(run.options.callerCharset));
  logNotes(*link, run.log);
  link->negotiate(kNegotiationWait);
  if (stopCame(run.signals)) return nullptr;
  return link;
}

// Waits for the caller and negotiates; null when the sysop gave up waiting.
// A connection gone before the negotiation is over (a port scan, a web or
// TLS client that read the host's first bytes and left) is nobody to chat
// with: the sysop is told, and the wait goes on.
std::unique_ptr<TelnetLink> connectCaller(const HostRun& run, int& status) {
  std::string error;
  const auto address = parseListenAddress(run.options.listen, error);
  const auto listener = address ? Listener::open(*address, error) : std::nullopt;
  if (!listener) {
    status = failed(error, &run.log);
    return nullptr;
  }
  std::cerr << "bbshost: waiting for a caller on " << listener->boundAddress() << " (Ctrl-C to give up)\n";
  if (!listener->loopback()) std::cerr << "bbshost: not a loopback address: anyone who can reach it can join.\n";
  run.log.write("waiting for a caller on " + listener->boundAddress());
  for (;;) {
    std::string peer;
    auto link = acceptCaller(run, *listener, peer);
    if (!link) {
      run.log.write("gave up waiting for a caller");
      status = kExitSignalled;
      return nullptr;
    }
    if (!link->hungUp()) return link;
    const std::string left = peer + " hung up during the telnet negotiation; still waiting";
    std::cerr << "bbshost: " << left << "\n";
    run.log.write(left);
  }
}

int exitStatus(Ending ending) {
  switch (ending) {
    case Ending::callerHungUp:
    case Ending::callerIdle: return kExitCallerHungUp;
    case Ending::signalled: return kExitSignalled;
    case Ending::sysopLeft: return kExitSysopLeft;
    case Ending::pageUnanswered: return kExitSysopAway;
    case Ending::none: break;
  }
  return kExitDone;
}

// What the caller has not taken yet goes out, for a while.
void sendLastOutput(Endpoint& caller) {
  SteadyClock clock;
  const auto deadline = clock.now() + kLastOutputWait;
  for (int fd = caller.heldOutputDescriptor(); fd >= 0 && clock.now() < deadline; fd = caller.heldOutputDescriptor()) {
    pollfd descriptor{fd, POLLOUT, 0};
    if (clock.wait(std::span<pollfd>(&descriptor, 1), deadline) <= 0) return;
    caller.sendHeld();
  }
}

// A session that ended on its own ends with the PEX's verdict; one cut short
// says why it was.
int runSession(const HostRun& run, Session& session, Endpoint* caller) {
  const int result = session.run(run.pex.entry(), run.options.arguments);
  run.log.write("PEX " + run.options.pex + " returned " + std::to_string(result));
  session.leave();
  if (caller != nullptr) sendLastOutput(*caller);
  const int status = exitStatus(session.ending());
  return status == kExitDone && result != 0 ? kExitDoorFailed : status;
}

// The door's last screen does not say why the chat ended when the caller
// went or a signal stopped it: the sysop's terminal is told, under it.
void sayWhyItEnded(Ending ending) {
  if (ending == Ending::callerHungUp || ending == Ending::callerIdle || ending == Ending::signalled) {
    std::cerr << "bbshost: " << endingText(ending) << ".\n";
  }
}

// The sysop is here: nobody to page.
void warnAboutPaging(const HostOptions& options) {
  if (pageAsked(options)) std::cerr << "bbshost: --page-command and --page-minutes are for doors; not used here.\n";
}

// The sysop on this terminal; the caller over telnet, or none.
int runAtTerminal(const HostRun& run) {
  LocalTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  const std::optional<std::string> small = smallSize(terminal);
  warnAboutSize(small);
  warnAboutPaging(run.options);
  std::unique_ptr<TelnetLink> caller;
  if (run.plan.route == CallerRoute::listener) {
    int status = kExitDone;
    caller = connectCaller(run, status);
    if (!caller) return status;
  }
  SessionSetup setup = sessionSetup(run);
  if (caller) setup.remoteCharset = caller->charset();
  terminal.enterRawMode();
  SessionPorts ports{terminal, caller.get(), &run.signals, [&] { return runSysopShell(terminal, run.signals); },
                     [&] {
                       terminal.restore();
                       std::_Exit(kExitStuck);
                     }};
  ports.callerLink = caller ? &caller->transferLink() : nullptr;
  ports.log = &run.log;
  Session session(std::move(setup), ports);
  const int status = runSession(run, session, caller.get());
  terminal.restore();
  recallSize(small);
  sayWhyItEnded(session.ending());
  return status;
}

// The log line and the page hand the socket on as the command that joins
// the door from anywhere, so its path does not depend on this directory.
std::filesystem::path consoleSocketOf(const std::filesystem::path& logs) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(logs, error);
  return console::consoleSocketPath(error ? logs : absolute, ::getpid());
}

// A door: the caller from the BBS, the sysop on the console socket.
int runDoor(const HostRun& run) {
  const std::filesystem::path consolePath = consoleSocketOf(run.logs);
  std::optional<console::ConsoleServer> sysop;
  try {
    sysop.emplace(consolePath, doorIdentity(run.options, run.plan));
  } catch (const std::runtime_error& error) {
    return failed(error.what(), &run.log);
  }
  run.log.write("sysop console: bbshost attach " + consolePath.string());
  std::unique_ptr<TelnetLink> socketCaller;
  std::unique_ptr<RawSocketCaller> rawCaller;
  std::unique_ptr<StdioCaller> stdioCaller;
  Endpoint* caller = nullptr;
  transfer::CallerLink* link = nullptr;
  const ansi::Charset charset = doorCharset(run.options);
  const std::string socketText = "caller on the BBS's socket " + std::to_string(run.plan.socket);
  if (run.plan.route == CallerRoute::socket && run.plan.protocol == SocketProtocol::raw) {
    rawCaller = std::make_unique<RawSocketCaller>(FileDescriptor(run.plan.socket));
    caller = rawCaller.get();
    link = &rawCaller->transferLink();
    run.log.write(socketText + ", plain bytes (the BBS speaks telnet to the caller)");
  } else if (run.plan.route == CallerRoute::socket) {
    const CharsetChoice choice = charset == ansi::Charset::utf8 ? CharsetChoice::utf8 : CharsetChoice::cp437;
    socketCaller = std::make_unique<TelnetLink>(FileDescriptor(run.plan.socket), choice, TelnetOrigin::inherited);
    logNotes(*socketCaller, run.log);
    caller = socketCaller.get();
    link = &socketCaller->transferLink();
    run.log.write(socketText + ", telnet");
  } else {
    stdioCaller = std::make_unique<StdioCaller>(STDIN_FILENO, STDOUT_FILENO);
    caller = stdioCaller.get();
    link = &stdioCaller->transferLink();
    run.log.write("caller on standard input and output");
    stdioCaller->enterRawMode();
  }
  run.log.write(doorCharsetLine(run.options));
  SessionSetup setup = sessionSetup(run);
  setup.remoteCharset = charset;
  setup.localCharset = ansi::Charset::utf8;  // until a sysop attaches and says
  SessionPorts ports{*sysop, caller, &run.signals, {}, [&] {
                       if (stdioCaller) stdioCaller->restore();
                       std::_Exit(kExitStuck);
                     }};
  ports.callerLink = link;
  ports.terminal = stdioCaller ? TerminalOwner::caller : TerminalOwner::nobody;
  ports.log = &run.log;
  std::optional<console::SysopPage> page;
  if (pageAsked(run.options)) {
    ports.timer = &page.emplace(*sysop, pagePlan(run.options, run.plan, run.logs, consolePath));
  }
  Session session(std::move(setup), ports);
  const int status = runSession(run, session, caller);
  if (stdioCaller) stdioCaller->restore();
  return status;
}

// Makes the log directory when missing. A door cannot run without it (its
// console socket is there), so the reason it cannot be made, or written in,
// is said plainly, with what the sysop can do, rather than as a socket that
// cannot listen.
std::optional<std::string> makeLogDirectory(const std::filesystem::path& logs) {
  const std::string cure = console::userLabel(::geteuid()) + ", the user this door runs as (--logs names it).";
  std::error_code error;
  std::filesystem::create_directories(logs, error);
  if (error) {
    return "cannot make the log directory " + logs.string() + ": " + error.message() + ". Make it, writable by " + cure;
  }
  if (::faccessat(AT_FDCWD, logs.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "cannot write in the log directory " + logs.string() + ": " + std::strerror(errno) +
           ". Make it writable by " + cure;
  }
  return std::nullopt;
}

int runLogged(const HostOptions& options, const std::filesystem::path& binary, const std::filesystem::path& logs,
              const std::optional<std::string>& logsProblem, HostLog& log) {
  const std::filesystem::path pexDir = options.pexDir.value_or(defaultPexDir(binary));
  // A BBS may start its doors with SIGCHLD ignored: then no transfer
  // program's exit status could be read.
  std::signal(SIGCHLD, SIG_DFL);
  SignalWatch signals;
  log.write("bbshost started for PEX " + options.pex);
  // Under a BBS the working directory is the BBS's choice: the log says which
  // home the door's "LORVEX.INI missing" and the like are about.
  log.write("home " + directoryText(options.home) + ", PEX folder " + directoryText(pexDir));

  std::string problem;
  std::optional<DoorPlan> plan = planDoor(options, problem);
  if (!plan) return failed(problem, &log);
  if (plan->dropFile) {
    for (const std::string& line : dropFileLines(*plan->dropFile)) log.write(line);
  }
  if (const auto missing = options.pexDir ? std::nullopt : missingPexDir(pexDir, binary)) return failed(*missing, &log);
  auto pex = PexLibrary::load(pexDir, options.pex, problem);
  if (!pex) return failed(problem, &log);
  if (logsProblem && isDoor(plan->route)) return failed(*logsProblem);

  const HostRun run{options, logs, pexDir, log, signals, *pex, std::move(*plan)};
  const int status = isDoor(run.plan.route) ? runDoor(run) : runAtTerminal(run);
  log.write("bbshost ended with status " + std::to_string(status));
  return status;
}

// The last lines of the log that could not be written (a full disk) are
// said where the BBS or the sysop sees them, as nobody would learn it from
// the log.
void tellLinesLost(const HostLog& log) {
  if (log.linesLost() == 0) return;
  std::cerr << "bbshost: " << log.file().string() << ": " << missingLinesText(log.linesLost(), log.lostBecause())
            << "\n";
}

}  // namespace

int runHost(const HostOptions& options, const std::filesystem::path& binary) {
  const std::filesystem::path logs = options.logs.value_or(options.home);
  const std::optional<std::string> logsProblem = makeLogDirectory(logs);
  HostLog log(logs / kHostLogName);
  const int status = runLogged(options, binary, logs, logsProblem, log);
  tellLinesLost(log);
  return status;
}

}  // namespace lorvex::bbshost
