/*
 * Binds the C table that a PEX calls and does the painting behind it. A call enters through a
 * static function in Operations, which turns the host pointer back into its HostCore and goes on
 * to a method. Text and glyphs reach the screens through output, which asks outputScreen for each
 * side, so the switches and the attribute are applied in one place. Painting only changes the
 * grids; run sends them once the program has returned. The table also points straight into data_,
 * so those strings must stay where they are.
 */
#include "bbshost/core/host_core.h"

#include "bbshost/core/printed_text.h"
#include "host/host_table.h"

namespace lorvex::bbshost {

// The C side of the table: each operation finds its HostCore again.
struct HostCore::Operations {
  static HostCore& of(void* host) { return *static_cast<HostCore*>(host); }

  static void HostPutChar(void* host, std::uint8_t ch) { of(host).putChar(ch); }
  static void HostPrint(void* host, const char* text) { of(host).print(text); }
  static void HostSetColor(void* host, std::uint8_t attribute) { of(host).setColor(attribute); }
  static void HostGotoXY(void* host, int column, int row) {
    // A side whose output is off keeps its old cursor, so the two cursors can differ after a
    // switch changes.
    of(host).output([&](ansi::CellGrid& grid) { grid.moveTo(column, row); });
  }
  static void HostClearToEol(void* host) {
    of(host).output([](ansi::CellGrid& grid) { grid.clearToEndOfLine(); });
  }
  static void HostLocalOutput(void* host, int on) { of(host).localOn_ = on != 0; }
  static void HostRemoteOutput(void* host, int on) { of(host).remoteOn_ = on != 0; }
  static int HostGetKey(void* host) { return of(host).getKey(); }
  static int HostKeyWasRemote(void* host) { return of(host).lastKeyRemote_ ? 1 : 0; }
  static int HostPollKey(void* host) { return of(host).pollKey(); }
  static int HostWaitForKeys(void* host, const char* keys) { return of(host).waitForKeys(keys); }
  static void HostInputLine(void* host, char* buffer, int maxLength, int mode) {
    of(host).inputLine(buffer, maxLength, mode);
  }
  static int HostAskYesNo(void* host, int defaultYes) { return of(host).askYesNo(defaultYes != 0) ? 1 : 0; }
  static void HostListStart(void* host) { of(host).listedLines_ = 0; }
  static int HostListLine(void* host) { return of(host).listLine() ? 1 : 0; }
  static void HostDelay(void* host, std::uint32_t milliseconds) { of(host).edges_.input.pause(milliseconds); }
  static void HostMenuFunction(void* host, int number, const char* data) { of(host).menuFunction(number, data); }
  static int HostShowScreenFile(void* host, const char* path, const char* /*options*/) {
    return of(host).showScreenFile(path);
  }
  static int HostReadIniKey(void* host, const char* file, const char* key, char* buffer, int maxLength) {
    if (file == nullptr) return 0;
    return of(host).iniFiles_.readKey(file, key, buffer, maxLength) ? 1 : 0;
  }
  static void HostLogLine(void* host, int /*level*/, const char* text) {
    of(host).edges_.services.hostLog(text != nullptr ? text : "");
  }
  static void HostFreezeTime(void* host) { of(host).edges_.services.timeFrozen(true); }
  static void HostUnfreezeTime(void* host) { of(host).edges_.services.timeFrozen(false); }
  static void HostInstallKeyHook(void* host, int kind, LorvexKeyHook hook, void* context) {
    of(host).hooks_.install(kind, hook, context);
  }
  static void HostRemoveKeyHook(void* host, int kind, LorvexKeyHook hook, void* context) {
    of(host).hooks_.remove(kind, hook, context);
  }
  static std::uint32_t HostMemoryFree(void* host) { return of(host).edges_.services.freeMemory(); }
  static const char* HostItemText(void* host, int item) {
    const auto& items = of(host).data_.items;
    const auto found = items.find(item);
    // The pointer leads into data_.items and holds only while that entry is unchanged; an unknown
    // item gives an empty string, never null.
    return found == items.end() ? "" : found->second.c_str();
  }
  // Only records the code: the PEX runs on until it returns by itself.
  static void HostExit(void* host, int code) { of(host).exitCode_ = code; }
};

// HostEdges holds references, so the sides, input and services must outlive the core.
HostCore::HostCore(HostData data, HostEdges edges) : data_(std::move(data)), edges_(edges) { bindTable(); }

void HostCore::bindTable() {
  bindOperations<Operations>(api_, this);
  api_.HostUser = &data_.user;
  api_.HostSysopName = data_.sysopName.c_str();
  api_.HostHomeDir = data_.homeDir.c_str();
  api_.HostLogDir = data_.logDir.c_str();
  api_.HostChatFlag = &data_.chatFlag;
}

// Assigning may move the characters, so the table's pointer is taken again; a name changed through
// data() would skip that step.
void HostCore::setSysopName(std::string name) {
  data_.sysopName = std::move(name);
  api_.HostSysopName = data_.sysopName.c_str();
}

// The argv pointers borrow from arguments and hold only during the call. The depth counts nested
// runs, since a PEX can come back here through menu function 60, and runPexMenu refuses at 8.
int HostCore::run(const PexProgram& program, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  ++pexDepth_;
  const int result = program(&api_, static_cast<int>(argv.size()), argv.data());
  --pexDepth_;
  edges_.sides.sendScreens();
  return result;
}

ansi::CellGrid* HostCore::outputScreen(Side side) {
  if (!(side == Side::sysop ? localOn_ : remoteOn_)) return nullptr;
  ansi::CellGrid* grid = edges_.sides.sideScreen(side);
  // setColor only stores the attribute, so it is put on the grid here before each painting.
  if (grid != nullptr) grid->setAttribute(attribute_);
  return grid;
}

// paint may run twice, once or not at all, the sysop's screen first, so a caller reading a result
// back must allow for none.
void HostCore::output(const std::function<void(ansi::CellGrid&)>& paint) {
  if (stopped_) return;
  for (const Side side : {Side::sysop, Side::caller}) {
    if (ansi::CellGrid* grid = outputScreen(side)) paint(*grid);
  }
}

void HostCore::clearScreens() {
  // output checks this too, but the screenCleared calls below would still go out.
  if (stopped_) return;
  output([](ansi::CellGrid& grid) { grid.clear(); });
  if (localOn_) edges_.sides.screenCleared(Side::sysop);
  if (remoteOn_) edges_.sides.screenCleared(Side::caller);
}

// Character 7 rings the bell of each side whose output is on and paints nothing.
void HostCore::putChar(std::uint8_t ch) {
  if (stopped_) return;
  // Traced even when both outputs are off; glyphs from print go straight to output and are not
  // traced here.
  if (edges_.trace != nullptr) edges_.trace->tracedChar(ch);
  // A glyph, the usual call by far, goes on without a painter to call.
  if (ch != 7) {
    for (const Side side : {Side::sysop, Side::caller}) {
      if (ansi::CellGrid* grid = outputScreen(side)) grid->put(ch);
    }
    return;
  }
  if (localOn_) edges_.sides.ringBell(Side::sysop);
  if (remoteOn_) edges_.sides.ringBell(Side::caller);
}

void HostCore::print(const char* text) {
  if (text == nullptr) return;
  // Lends printHostText the core's private operations. stopped reads the flag afresh, because
  // waitForEnter can set it halfway through a text.
  struct Printer {
    HostCore& core;
    bool stopped() const { return core.stopped_; }
    void setAttribute(std::uint8_t attribute) { core.attribute_ = attribute; }
    void paint(const std::function<void(ansi::CellGrid&)>& apply) { core.output(apply); }
    void clearScreens() { core.clearScreens(); }
    void putGlyph(std::uint8_t glyph) { core.output([glyph](ansi::CellGrid& grid) { grid.put(glyph); }); }
    void waitForEnter() { core.waitForEnter(); }
  } printer{*this};
  printHostText(printer, text);
}

void HostCore::setColor(std::uint8_t attribute) {
  attribute_ = attribute;
  if (edges_.trace != nullptr) edges_.trace->tracedColor(attribute);
}

void HostCore::printLine(const std::string& text) { print((text + "\n").c_str()); }

}  // namespace lorvex::bbshost
