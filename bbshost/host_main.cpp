/*
 * Runs one PEX from start to exit status: it opens the log, loads the PEX, waits for a telnet
 * caller unless the run is local, then switches the terminal to raw mode and calls the PEX entry
 * through a Session. Setup failures return before raw mode, with a message on stderr and in the
 * log. Afterwards the session is left, the terminal restored, and the way the session ended
 * becomes the exit status.
 */
#include "bbshost/host_main.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <system_error>

#include "bbshost/exit_status.h"
#include "bbshost/host_log.h"
#include "bbshost/listener.h"
#include "bbshost/local_terminal.h"
#include "bbshost/pex_loader.h"
#include "bbshost/session.h"
#include "bbshost/signal_watch.h"
#include "bbshost/sysop_shell.h"
#include "bbshost/telnet_link.h"
#include "host/host.h"

#ifndef LORVEX_VERSION
// Must be a string literal, since it is joined to "bbshost " at compile time; the fallback gives
// "bbshost 0".
#define LORVEX_VERSION "0"
#endif

namespace lorvex::bbshost {
namespace {

constexpr std::chrono::milliseconds kNegotiationWait{2000};

// Directories handed to the door end in "/": it appends file names.
std::string directoryText(const std::filesystem::path& directory) {
  std::error_code error;
  std::string text = std::filesystem::absolute(directory, error).lexically_normal().string();
  // Normalising may leave the slash in place: home "." in /bbs turns from "/bbs/." into "/bbs/",
  // and no second one is added.
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

Charset charsetNamed(const std::string& name, Charset automatic) {
  if (name == "cp437") return Charset::cp437;
  if (name == "utf8") return Charset::utf8;
  return automatic;
}

// Unlike the local side, where the locale settles "auto" at once, the caller's automatic choice is
// passed on open to TelnetLink.
CharsetChoice choiceNamed(const std::string& name) {
  if (name == "cp437") return CharsetChoice::cp437;
  if (name == "utf8") return CharsetChoice::utf8;
  return CharsetChoice::automatic;
}

int failed(const std::string& message, const HostLog* log = nullptr) {
  std::cerr << "bbshost: " << message << "\n";
  if (log != nullptr) log->write(message);
  return kExitSetupFailed;
}

LorvexUserRecord userRecord(const HostOptions& options) {
  LorvexUserRecord user{};
  setUserField(user.Name, sizeof user.Name, options.userName);
  setUserField(user.Alias, sizeof user.Alias, options.userAlias);
  // Loses nothing, as the option parser limits the level to 0 to 65535.
  user.SecurityLevel = static_cast<std::uint16_t>(options.userLevel);
  return user;
}

SessionSetup sessionSetup(const HostOptions& options, const std::filesystem::path& logs,
                          const std::filesystem::path& pexDir) {
  SessionSetup setup;
  setup.homeDir = directoryText(options.home);
  setup.logDir = directoryText(logs);
  setup.pexDir = pexDir;
  setup.sysopName = options.sysop;
  setup.user = userRecord(options);
  setup.items[11] = options.bbsName;
  setup.items[12] = options.versionText.empty() ? "bbshost " LORVEX_VERSION : options.versionText;
  setup.localCharset = charsetNamed(options.localCharset, localeCharset());
  return setup;
}

void warnAboutSize(const LocalTerminal& terminal) {
  const auto size = terminal.size();
  // An unknown size gives no warning; one short dimension is enough for it, as in 132x24.
  if (!size || (size->columns >= 80 && size->rows >= 25)) return;
  std::cerr << "bbshost: this terminal is " << size->columns << "x" << size->rows
            << "; the door draws 80x25, so part of it will not show.\n";
}

void logNotes(TelnetLink& link, const HostLog& log) {
  for (const std::string& note : link.takeNotes()) log.write(note);
}

// Waits for the caller and negotiates; null when the sysop gave up waiting.
std::unique_ptr<TelnetLink> connectCaller(const HostOptions& options, SignalWatch& signals, const HostLog& log,
                                          int& status) {
  std::string error;
  const auto address = parseListenAddress(options.listen, error);
  // A bad address skips the open, so error still holds the parser's message when the shared check
  // below reports it.
  const auto listener = address ? Listener::open(*address, error) : std::nullopt;
  if (!listener) {
    status = failed(error, &log);
    return nullptr;
  }
  std::cerr << "bbshost: waiting for a caller on " << listener->boundAddress() << " (Ctrl-C to give up)\n";
  if (!listener->loopback()) std::cerr << "bbshost: not a loopback address: anyone who can reach it can join.\n";
  log.write("waiting for a caller on " + listener->boundAddress());
  std::string peer;
  FileDescriptor socket = listener->acceptOne(&signals, peer);
  if (!socket.valid()) {
    log.write("gave up waiting for a caller");
    status = kExitSignalled;
    return nullptr;
  }
  log.write("caller connected from " + peer);
  auto link = std::make_unique<TelnetLink>(std::move(socket), choiceNamed(options.callerCharset));
  link->negotiate(kNegotiationWait);
  logNotes(*link, log);
  return link;
}

int exitStatus(Ending ending) {
  switch (ending) {
    case Ending::callerHungUp: return kExitCallerHungUp;
    case Ending::signalled: return kExitSignalled;
    case Ending::sysopLeft: return kExitSysopLeft;
    case Ending::none: break;
  }
  // Reached with Ending::none: the PEX returned while both sides were still there.
  return kExitDone;
}

}  // namespace

int runHost(const HostOptions& options, const std::filesystem::path& binary) {
  const std::filesystem::path logs = options.logs.value_or(options.home);
  std::error_code error;
  // Comes before HostLog, whose file lies in this directory.
  std::filesystem::create_directories(logs, error);
  // For example, /opt/bbs/bin/bbshost gives /opt/bbs/pex.
  const std::filesystem::path pexDir =
      options.pexDir.value_or((binary.parent_path() / ".." / "pex").lexically_normal());
  SignalWatch signals;
  const HostLog log(logs / kHostLogName);
  log.write("bbshost started for PEX " + options.pex);

  std::string loadError;
  auto pex = PexLibrary::load(pexDir, options.pex, loadError);
  if (!pex) return failed(loadError, &log);

  LocalTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  warnAboutSize(terminal);
  std::unique_ptr<TelnetLink> caller;
  if (!options.local) {
    int status = kExitDone;
    caller = connectCaller(options, signals, log, status);
    if (!caller) return status;
  }

  SessionSetup setup = sessionSetup(options, logs, pexDir);
  // Read after negotiation, which connectCaller has finished by now; a local run keeps the setup's
  // own default.
  if (caller) setup.remoteCharset = caller->charset();
  // Left until the caller is there, so the returns above need no restore and Ctrl-C works as the
  // waiting message says.
  terminal.enterRawMode();
  // The ports refer to locals of this function, which must therefore outlive the session; the
  // caller pointer is null in a local run.
  SessionPorts ports{terminal, caller.get(), &signals, [&] { runSysopShell(terminal, signals); },
                     [&] {
                       // _Exit runs no destructors, so the terminal has to be restored by hand
                       // first.
                       terminal.restore();
                       std::_Exit(kExitStuck);
                     }};
  Session session(std::move(setup), ports);
  const int result = session.run(pex->entry(), options.arguments);
  log.write("PEX " + options.pex + " returned " + std::to_string(result));
  if (caller) logNotes(*caller, log);
  session.leave();
  terminal.restore();
  // The PEX's own return value is just logged and has no effect on the status.
  const int status = exitStatus(session.ending());
  log.write("bbshost ended with status " + std::to_string(status));
  return status;
}

}  // namespace lorvex::bbshost
