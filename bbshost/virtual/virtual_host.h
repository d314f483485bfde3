// bbshost/virtual/: the tests' host. Uses bbshost/core/ only.
//
// The virtual host: the host core over two 80x25 cell grids, one per side,
// with scripted keys and a virtual clock. Tests run the door in it and assert
// what the sysop and the caller see; every host operation is the core's, the
// one users run in bbshost.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/cell_grid.h"
#include "bbshost/core/host_core.h"
#include "bbshost/virtual/scratch_home.h"
#include "host/door_environment.h"
#include "host/pex_api.h"
#include "host/pex_startup.h"

namespace lorvex {

enum class KeyOrigin { kSysop, kCaller };

// The script entry endOfPause() queues.
inline constexpr int kPauseMark = -1;

struct ScriptedKey {
  KeyOrigin origin;
  int key;  // a character, or scan code x 256 for a sysop extended key
};

struct MenuCall {
  int number;
  std::string data;
};

class VirtualHost {
 public:
  // Makes a fresh temporary home and log directory; removes them at the end.
  VirtualHost();
  ~VirtualHost();
  VirtualHost(const VirtualHost&) = delete;
  VirtualHost& operator=(const VirtualHost&) = delete;

  // The table a PEX is bound to.
  const LorvexHostApi& api() const { return core_.api(); }
  // Runs a PEX main through the plug-in start-up, with this host's table.
  int run(const PexMain& main, const std::vector<std::string>& arguments = {});
  // The door's time and random numbers: the virtual clock and a seeded source.
  DoorEnvironment& environment() { return environment_; }

  // What each side sees.
  const ansi::CellGrid& sysopScreen() const { return sides_[0]; }
  const ansi::CellGrid& callerScreen() const { return sides_[1]; }
  // The glyphs of cells column..column+length-1 of a row on a side.
  std::string sysopText(int column, int row, int length) const;
  std::string callerText(int column, int row, int length) const;

  // The script. Text keys are queued byte by byte.
  void sysopTypes(std::string_view keys);
  void callerTypes(std::string_view keys);
  void sysopExtendedKey(int scanCode);  // e.g. 0x24 for Alt-J: reaches the hook as 0x2400
  void queue(ScriptedKey key) { script_.push_back(key); }
  // Marks the end of a pause: HostPollKey answers 0 there, so the keys queued
  // after it are typed once the door has stopped dropping keys; waits skip it.
  void endOfPause();
  bool scriptEmpty() const { return script_.empty(); }
  // Once the script is used up every wait answers as a hang-up would: ESC,
  // no, an empty line. A door that keeps waiting after that is stopped.
  bool scriptExhausted() const { return exhausted_; }

  // Directories (ending in "/") and files.
  std::filesystem::path homeDir() const { return scratch_.home(); }
  std::filesystem::path logDir() const { return scratch_.logs(); }
  void writeHomeFile(const std::string& name, std::string_view bytes) const;
  std::string readHomeFile(const std::string& name) const;
  std::string readLogFile(const std::string& name = "LORVEX.LOG") const;

  // Host data.
  LorvexUserRecord& user() { return core_.data().user; }
  void setSysopName(std::string name) { core_.setSysopName(std::move(name)); }
  void setItemText(int item, std::string text) { core_.data().items[item] = std::move(text); }
  void setMemoryFree(std::uint32_t bytes) { memoryFree_ = bytes; }
  std::uint16_t chatFlag() const { return core_.data().chatFlag; }
  // Lines a paged listing shows before its more-prompt.
  void setListPageLength(int lines) { core_.setListPageLength(lines); }

  // Virtual time: milliseconds since the host started, and the wall clock.
  std::uint64_t clockMs() const { return clockMs_; }
  void setWallClock(std::time_t startTime) { wallStart_ = startTime; }
  std::time_t wallClock() const;
  void advance(std::uint64_t milliseconds) { clockMs_ += milliseconds; }
  void setRandomSeed(unsigned seed);

  // Records.
  const std::vector<std::uint32_t>& delays() const { return delays_; }
  // Every attribute given to HostSetColor and every byte given to HostPutChar,
  // in order: what the door sent, even where later output covered it.
  const std::vector<std::uint8_t>& colorsSet() const { return colorsSet_; }
  const std::string& charsPut() const { return charsPut_; }
  const std::vector<MenuCall>& menuCalls() const { return menuCalls_; }
  const std::vector<std::string>& hostLog() const { return hostLog_; }
  const std::vector<std::string>& screenFilesShown() const { return screenFiles_; }
  // "freeze" and "unfreeze", in order.
  const std::vector<std::string>& timeEvents() const { return timeEvents_; }
  int bells() const { return bells_; }
  bool hookInstalled() const { return core_.hookInstalled(); }
  // The code given to the exit operation, or -1; 250 once the door was
  // stopped for waiting on a used-up script.
  int exitCode() const { return core_.stopped() ? kStoppedExitCode : core_.exitCode(); }

  // Called as a menu function starts, before the host carries it out: 39
  // shows the file, 60 runs a PEX registered with registerPex, 7, 32 and 33
  // do nothing here.
  void onMenuFunction(std::function<void(int number, const std::string& data)> action) {
    menuAction_ = std::move(action);
  }
  void registerPex(const std::string& name, PexMain main) { pexes_[name] = std::move(main); }

 private:
  static constexpr int kStoppedExitCode = 250;

  // The screens, keys and services the core runs on (virtual_host_edges.cpp).
  class Edges;
  friend class Edges;

  bbshost::HostData hostData() const;

  ScratchHome scratch_;
  std::unique_ptr<Edges> edges_;
  bbshost::HostCore core_;
  DoorEnvironment environment_;
  ansi::CellGrid sides_[2];
  std::deque<ScriptedKey> script_;
  bool exhausted_ = false;
  std::uint32_t memoryFree_ = 524288;
  std::uint64_t clockMs_ = 0;
  std::time_t wallStart_ = 0;
  unsigned randomState_ = 1;
  std::vector<std::uint32_t> delays_;
  std::vector<std::uint8_t> colorsSet_;
  std::string charsPut_;
  std::vector<MenuCall> menuCalls_;
  std::vector<std::string> hostLog_;
  std::vector<std::string> screenFiles_;
  std::vector<std::string> timeEvents_;
  int bells_ = 0;
  std::function<void(int, const std::string&)> menuAction_;
  std::map<std::string, PexMain> pexes_;
};

}  // namespace lorvex
