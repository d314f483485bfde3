// bbshost/core/: the host core, the lowest layer of the host. It uses only
// ansi/ and host/; the virtual host and the session are edges around it.
//
// The host core: what every host operation means, written once for the real
// host and the virtual host. It keeps the output switches, the attribute, the
// key routing by side, the hook, the line input, yes/no, the paged listing,
// the menu functions' dispatch, screen files and PEX runs, over the screens,
// keys and services a host gives it (host_edges.h).
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "ansi/cell_grid.h"
#include "bbshost/core/host_data.h"
#include "bbshost/core/host_edges.h"
#include "bbshost/core/ini_files.h"
#include "bbshost/core/key_hooks.h"
#include "host/pex_api.h"

namespace lorvex::bbshost {

struct HostEdges {
  HostSides& sides;
  HostInput& input;
  HostServices& services;
  HostTrace* trace = nullptr;
};

class HostCore {
 public:
  HostCore(HostData data, HostEdges edges);
  HostCore(const HostCore&) = delete;
  HostCore& operator=(const HostCore&) = delete;

  // The table a PEX is bound to.
  const LorvexHostApi& api() const { return api_; }
  // Runs a PEX with this table, then sends what is left.
  int run(const PexProgram& program, const std::vector<std::string>& arguments);

  HostData& data() { return data_; }
  const HostData& data() const { return data_; }
  void setSysopName(std::string name);
  // Lines a paged listing shows before its more-prompt; 0: no more-prompt.
  void setListPageLength(int lines) { listPageLength_ = lines; }
  bool hookInstalled() const { return hooks_.installed(); }
  // The code given to the exit operation, or -1.
  int exitCode() const { return exitCode_; }
  // The door kept waiting after the end: nothing it does reaches anyone now.
  bool stopped() const { return stopped_; }
  // A line of the host's own on both sides, at the cursor.
  void printLine(const std::string& text);

 private:
  struct Operations;

  void bindTable();
  // The screen of a side whose output is on, in the host's attribute; null
  // when its output is off or it has no screen (no caller).
  ansi::CellGrid* outputScreen(Side side);
  // Output reaches the sides whose output is on, in the host's attribute.
  void output(const std::function<void(ansi::CellGrid&)>& paint);
  // "\f": the sides whose output is on are cleared, and their terminals are
  // to be painted afresh.
  void clearScreens();
  void putChar(std::uint8_t ch);
  void print(const char* text);
  void setColor(std::uint8_t attribute);

  // The waits (host_core_waits.cpp).
  int readKey(bool wait);
  int readPromptKey();
  void sysopExtendedKey(int key);
  void endedWait();
  int getKey();
  int pollKey();
  void waitForEnter();
  int waitForKeys(const char* keys);
  void inputLine(char* buffer, int maxLength, int mode);
  bool askYesNo(bool defaultYes);
  bool listLine();

  // Menu functions, screen files and PEX runs (host_core_menu.cpp).
  void menuFunction(int number, const char* data);
  void showFile(const std::string& name);
  void showPicture(std::istream& file, std::string piece);
  void showText(std::istream& file, std::string piece);
  void pauseOn(const std::string& message);
  void runPexMenu(const std::string& data);
  int showScreenFile(const char* path);

  HostData data_;
  HostEdges edges_;
  LorvexHostApi api_{};
  KeyHooks hooks_;
  IniFiles iniFiles_;
  std::uint8_t attribute_ = 0x07;
  bool localOn_ = true;
  bool remoteOn_ = true;
  bool lastKeyRemote_ = false;
  int listPageLength_ = 23;
  int listedLines_ = 0;
  int waitsAfterEnd_ = 0;
  bool stopped_ = false;
  int pexDepth_ = 0;
  int exitCode_ = -1;
};

}  // namespace lorvex::bbshost
