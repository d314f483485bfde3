#include "bbshost/session/session.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <limits>

#include "bbshost/core/ini_lookup.h"
#include "bbshost/core/printed_text.h"
#include "host/host_table.h"

namespace lorvex::bbshost {
namespace {


}  // namespace

// The C side of the table: each operation finds its Session again.
struct Session::Operations {
  static Session& of(void* host) { return *static_cast<Session*>(host); }

  static void HostPutChar(void* host, std::uint8_t ch) { of(host).putChar(ch); }
  static void HostPrint(void* host, const char* text) { of(host).print(text); }
  static void HostSetColor(void* host, std::uint8_t attribute) { of(host).setColor(attribute); }
  static void HostGotoXY(void* host, int column, int row) { of(host).gotoXY(column, row); }
  static void HostClearToEol(void* host) { of(host).clearToEol(); }
  static void HostLocalOutput(void* host, int on) { of(host).localOutput(on != 0); }
  static void HostRemoteOutput(void* host, int on) { of(host).remoteOutput(on != 0); }
  static int HostGetKey(void* host) { return of(host).getKey(); }
  static int HostKeyWasRemote(void* host) { return of(host).keyWasRemote() ? 1 : 0; }
  static int HostPollKey(void* host) { return of(host).pollKey(); }
  static int HostWaitForKeys(void* host, const char* keys) { return of(host).waitForKeys(keys); }
  static void HostInputLine(void* host, char* buffer, int maxLength, int mode) {
    of(host).inputLine(buffer, maxLength, mode);
  }
  static int HostAskYesNo(void* host, int defaultYes) { return of(host).askYesNo(defaultYes != 0) ? 1 : 0; }
  static void HostListStart(void* host) { of(host).listStart(); }
  static int HostListLine(void* host) { return of(host).listLine() ? 1 : 0; }
  static void HostDelay(void* host, std::uint32_t milliseconds) { of(host).delay(milliseconds); }
  static void HostMenuFunction(void* host, int number, const char* data) { of(host).menuFunction(number, data); }
  static int HostShowScreenFile(void* host, const char* path, const char* /*options*/) {
    return of(host).showScreenFile(path);
  }
  static int HostReadIniKey(void* /*host*/, const char* file, const char* key, char* buffer, int maxLength) {
    if (file == nullptr || key == nullptr || buffer == nullptr) return 0;
    return readIniKey(file, key, buffer, maxLength) ? 1 : 0;
  }
  static void HostLogLine(void* host, int /*level*/, const char* text) { of(host).logLine(text); }
  static void HostFreezeTime(void* host) { of(host).freezeTime(); }
  static void HostUnfreezeTime(void* host) { of(host).unfreezeTime(); }
  static void HostInstallKeyHook(void* host, int kind, LorvexKeyHook hook, void* context) {
    of(host).installKeyHook(kind, hook, context);
  }
  static void HostRemoveKeyHook(void* host, int kind, LorvexKeyHook hook, void* context) {
    of(host).removeKeyHook(kind, hook, context);
  }
  static std::uint32_t HostMemoryFree(void* host) { return of(host).memoryFree(); }
  static const char* HostItemText(void* host, int item) { return of(host).itemText(item); }
  static void HostExit(void* host, int code) { of(host).exitOperation(code); }
};

Session::Session(SessionSetup setup, SessionPorts ports)
    : setup_(std::move(setup)),
      ports_(std::move(ports)),
      clock_(ports_.clock != nullptr ? *ports_.clock : steadyClock_),
      log_(std::filesystem::path(setup_.logDir) / kHostLogName),
      local_(ports_.local, setup_.localCharset),
      pump_(local_, ports_.remote != nullptr ? &remote_.emplace(*ports_.remote, setup_.remoteCharset) : nullptr,
            ports_.signals, clock_,
            PumpSettings{ports_.terminal, setup_.idleLimit, [this](bool show) { idleWarning(show); }}) {
  bindTable();
}

// On the caller's bottom row, where the door does not draw; taken away as
// soon as the caller types.
void Session::idleWarning(bool show) {
  if (!remote_) return;
  if (!show) {
    callerNotice_.clear();
    log_.write("caller active again after the idle warning");
    return;
  }
  const auto lead = pump_.idleTimer().warningLead();
  const std::string within = lead >= std::chrono::minutes(1) ? "a minute" : std::to_string(lead.count()) + " seconds";
  callerNotice_.show(*remote_, "Are you still there? Press a key within " + within + ", or the chat ends.", 0x4F);
  remote_->flush();
  log_.write("caller idle: warned");
}

void Session::bindTable() {
  bindOperations<Operations>(api_, this);
  api_.HostUser = &setup_.user;
  api_.HostSysopName = setup_.sysopName.c_str();
  api_.HostHomeDir = setup_.homeDir.c_str();
  api_.HostLogDir = setup_.logDir.c_str();
  api_.HostChatFlag = &chatFlag_;
}

int Session::run(LorvexPexEntry entry, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  ++pexDepth_;
  const int result = entry(&api_, static_cast<int>(argv.size()), argv.data());
  --pexDepth_;
  flush();
  return result;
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

void Session::output(const std::function<void(ansi::CellGrid&)>& paint) {
  const auto paintSide = [&](TerminalSide& side) {
    ansi::CellGrid& grid = side.paint();
    grid.setAttribute(attribute_);
    paint(grid);
  };
  if (localOn_) paintSide(local_);
  if (remoteOn_ && remote_ && !remote_->gone()) paintSide(*remote_);
}

void Session::putChar(std::uint8_t ch) {
  if (ch == 7) {
    if (localOn_) local_.bell();
    if (remoteOn_ && remote_) remote_->bell();
    return;
  }
  output([ch](ansi::CellGrid& grid) { grid.put(ch); });
}

void Session::print(const char* text) {
  if (text == nullptr) return;
  struct Printer {
    Session& session;
    bool stopped() const { return false; }
    void setAttribute(std::uint8_t attribute) { session.attribute_ = attribute; }
    void paint(const std::function<void(ansi::CellGrid&)>& apply) { session.output(apply); }
    void putGlyph(std::uint8_t glyph) { session.output([glyph](ansi::CellGrid& grid) { grid.put(glyph); }); }
    void waitForEnter() { session.waitForEnter(); }
  } printer{*this};
  printHostText(printer, text);
}

void Session::printLine(const std::string& text) {
  const std::string line = text + "\n";
  print(line.c_str());
}

void Session::gotoXY(int column, int row) {
  output([&](ansi::CellGrid& grid) { grid.moveTo(column, row); });
}

void Session::clearToEol() {
  output([](ansi::CellGrid& grid) { grid.clearToEndOfLine(); });
}

void Session::logLine(const char* text) const { log_.write(text != nullptr ? text : ""); }

void Session::freezeTime() { log_.write("caller's time frozen"); }

void Session::unfreezeTime() { log_.write("caller's time running again"); }

void Session::installKeyHook(int kind, LorvexKeyHook hook, void* context) {
  if (kind != LORVEX_HOOK_SYSOP_KEYS) return;
  hook_ = hook;
  hookContext_ = context;
}

void Session::removeKeyHook(int kind, LorvexKeyHook hook, void* context) {
  if (kind != LORVEX_HOOK_SYSOP_KEYS || hook_ != hook || hookContext_ != context) return;
  hook_ = nullptr;
  hookContext_ = nullptr;
}

std::uint32_t Session::memoryFree() const {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  const auto bytes = static_cast<unsigned long long>(info.freeram) * info.mem_unit;
  return static_cast<std::uint32_t>(std::min<unsigned long long>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

const char* Session::itemText(int item) const {
  const auto found = setup_.items.find(item);
  return found == setup_.items.end() ? "" : found->second.c_str();
}

}  // namespace lorvex::bbshost
