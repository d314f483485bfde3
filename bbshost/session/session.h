// The host operations for real: one door, the sysop's side and the caller's.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/session/host_log.h"
#include "bbshost/session/input_pump.h"
#include "bbshost/session/row_notice.h"
#include "bbshost/session/session_clock.h"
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
  // Where menu function 32 looks for the files named, and where a relative
  // path given to 33 is; the home directory when empty.
  std::filesystem::path filesDir;
  // A transfer whose peer went silent this long is ended.
  std::chrono::milliseconds transferTimeout = transfer::kDefaultIdleTimeout;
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
  // there is none.
  std::function<void()> runShell;
  // The door keeps waiting long after the session ended: the last resort.
  std::function<void()> onStuck;
  // The caller's connection as file transfers use it; null: no transfers.
  transfer::CallerLink* callerLink = nullptr;
  // null: the steady clock.
  SessionClock* clock = nullptr;
  TerminalOwner terminal = TerminalOwner::sysop;
};

class Session {
 public:
  Session(SessionSetup setup, SessionPorts ports);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The table a PEX is bound to.
  const LorvexHostApi& api() const { return api_; }
  // Runs a PEX entry with this session's table and sends what is left.
  int run(LorvexPexEntry entry, const std::vector<std::string>& arguments);
  // Loads a PEX by bare name from the PEX directory and runs it; false with
  // a one-line host message when it cannot be loaded.
  bool runNamed(const std::string& name, const std::vector<std::string>& arguments, int& result);
  // Sends what is pending to both sides, one write each.
  void flush();
  Ending ending() const { return pump_.ending(); }
  const HostLog& log() const { return log_; }
  const TerminalSide& local() const { return local_; }
  const TerminalSide* remote() const { return remote_ ? &*remote_ : nullptr; }
  // Paints the local side afresh and sends it: after the terminal was used by something else.
  void repaintLocal();
  // Sends what is left and leaves both terminals clean.
  void leave();

  // The host operations, as the table reaches them.
  void putChar(std::uint8_t ch);
  void print(const char* text);
  void setColor(std::uint8_t attribute) { attribute_ = attribute; }
  void gotoXY(int column, int row);
  void clearToEol();
  void localOutput(bool on) { localOn_ = on; }
  void remoteOutput(bool on) { remoteOn_ = on; }
  int getKey();
  bool keyWasRemote() const { return lastKeyRemote_; }
  int pollKey();
  int waitForKeys(const char* keys);
  void inputLine(char* buffer, int maxLength, int mode);
  bool askYesNo(bool defaultYes);
  void listStart() { listedLines_ = 0; }
  bool listLine();
  void delay(std::uint32_t milliseconds);
  void menuFunction(int number, const char* data);
  int showScreenFile(const char* path);
  void logLine(const char* text) const;
  void freezeTime();
  void unfreezeTime();
  void installKeyHook(int kind, LorvexKeyHook hook, void* context);
  void removeKeyHook(int kind, LorvexKeyHook hook, void* context);
  std::uint32_t memoryFree() const;
  const char* itemText(int item) const;
  void exitOperation(int code) { exitCode_ = code; }

 private:
  struct Operations;
  void bindTable();

  // Output reaches the sides whose output is on, in the host's attribute.
  void output(const std::function<void(ansi::CellGrid&)>& paint);
  void printLine(const std::string& text);
  void waitForEnter();
  // The next key for the door: a character, 0 when polling found none, or
  // kEnded once the session is ending. Sysop extended keys go to the hook.
  int readKey(bool wait);
  void sysopExtendedKey(int key);
  void endedWait();
  void runShell();
  void showFile(const std::string& name);
  void runPexMenu(const std::string& data);
  void idleWarning(bool show);

  // Menu functions 32 and 33 (session_transfer.cpp).
  void download();
  void upload(const std::string& path);
  bool transfersAvailable(bool sending);
  std::filesystem::path filesDirectory() const;
  void runTransfer(const transfer::TransferRequest& request, TransferScreen& screen);
  bool drainCallerOutput();
  // A line the sysop types at the local keyboard, the caller's keys held
  // meanwhile; nullopt after ESC or when the session ends.
  std::optional<std::string> sysopLine(TransferScreen& screen, std::size_t maxLength);
  std::optional<QueuedKey> nextSysopKey();
  void waitForSysop(TransferScreen& screen);

  SessionSetup setup_;
  SessionPorts ports_;
  SteadyClock steadyClock_;
  SessionClock& clock_;
  HostLog log_;
  TerminalSide local_;
  std::optional<TerminalSide> remote_;
  InputPump pump_;
  RowNotice callerNotice_;
  RowNotice sysopNotice_;
  LorvexHostApi api_{};
  std::uint8_t attribute_ = 0x07;
  bool localOn_ = true;
  bool remoteOn_ = true;
  bool lastKeyRemote_ = false;
  int listedLines_ = 0;
  int waitsAfterEnd_ = 0;
  bool endLogged_ = false;
  int pexDepth_ = 0;
  LorvexKeyHook hook_ = nullptr;
  void* hookContext_ = nullptr;
  int exitCode_ = -1;
  std::uint16_t chatFlag_ = 1;
};

}  // namespace lorvex::bbshost
