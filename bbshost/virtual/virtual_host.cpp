#include "bbshost/virtual/virtual_host.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "ansi/ansi_interpreter.h"
#include "bbshost/core/printed_text.h"
#include "host/host_table.h"
#include "bbshost/core/ini_lookup.h"

namespace lorvex {
namespace {

constexpr int kNoKey = -1;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int kDelete = 127;
constexpr int kFirstExtendedKey = 256;
// Waits answered from a used-up script before the host gives up on the door.
constexpr int kHangUpWaitLimit = 1000;
constexpr int kStoppedExitCode = 250;
// 2026-12-22 14:07:00 UTC: a fixed moment, so that tests see the same clock.
constexpr std::time_t kDefaultWallClock = 1797948420;
constexpr char kMorePrompt[] = "More (Y/n)? ";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string directoryText(const std::filesystem::path& directory) {
  std::string text = directory.string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

}  // namespace

// The C side of the table: each operation finds its VirtualHost again.
struct VirtualHost::Operations {
  static VirtualHost& of(void* host) { return *static_cast<VirtualHost*>(host); }

  static void HostPutChar(void* host, std::uint8_t ch) {
    auto& self = of(host);
    if (self.stopped_) return;
    self.charsPut_.push_back(static_cast<char>(ch));
    if (ch == 7) {
      ++self.bells_;
      return;
    }
    self.putGlyph(ch);
  }
  static void HostPrint(void* host, const char* text) {
    if (!of(host).stopped_ && text != nullptr) of(host).printText(text);
  }
  static void HostSetColor(void* host, std::uint8_t attribute) {
    of(host).attribute_ = attribute;
    of(host).colorsSet_.push_back(attribute);
  }
  static void HostGotoXY(void* host, int column, int row) {
    of(host).output([&](ansi::CellGrid& grid) { grid.moveTo(column, row); });
  }
  static void HostClearToEol(void* host) {
    of(host).output([](ansi::CellGrid& grid) { grid.clearToEndOfLine(); });
  }
  static void HostLocalOutput(void* host, int on) { of(host).localOn_ = on != 0; }
  static void HostRemoteOutput(void* host, int on) { of(host).remoteOn_ = on != 0; }
  static int HostGetKey(void* host) {
    auto& self = of(host);
    const int key = self.readKey();
    if (key != kNoKey) return key;
    self.lastKeyRemote_ = false;
    return kEscape;
  }
  static int HostKeyWasRemote(void* host) { return of(host).lastKeyRemote_ ? 1 : 0; }
  static int HostPollKey(void* host) { return of(host).pollKey(); }
  static int HostWaitForKeys(void* host, const char* keys) { return of(host).waitForKeys(keys); }
  static void HostInputLine(void* host, char* buffer, int maxLength, int mode) {
    of(host).inputLine(buffer, maxLength, mode);
  }
  static int HostAskYesNo(void* host, int defaultYes) { return of(host).askYesNo(defaultYes != 0) ? 1 : 0; }
  static void HostListStart(void* host) { of(host).listedLines_ = 0; }
  static int HostListLine(void* host) { return of(host).listLine() ? 1 : 0; }
  static void HostDelay(void* host, std::uint32_t milliseconds) {
    auto& self = of(host);
    self.clockMs_ += milliseconds;
    self.delays_.push_back(milliseconds);
  }
  static void HostMenuFunction(void* host, int number, const char* data) { of(host).menuFunction(number, data); }
  static int HostShowScreenFile(void* host, const char* path, const char* /*options*/) {
    return of(host).showScreenFile(path);
  }
  static int HostReadIniKey(void* /*host*/, const char* file, const char* key, char* buffer, int maxLength) {
    if (file == nullptr) return 0;
    return readIniKey(file, key, buffer, maxLength) ? 1 : 0;
  }
  static void HostLogLine(void* host, int /*level*/, const char* text) {
    of(host).hostLog_.emplace_back(text != nullptr ? text : "");
  }
  static void HostFreezeTime(void* host) { of(host).timeEvents_.emplace_back("freeze"); }
  static void HostUnfreezeTime(void* host) { of(host).timeEvents_.emplace_back("unfreeze"); }
  static void HostInstallKeyHook(void* host, int kind, LorvexKeyHook hook, void* hookContext) {
    if (kind != LORVEX_HOOK_SYSOP_KEYS) return;
    of(host).hook_ = hook;
    of(host).hookContext_ = hookContext;
  }
  static void HostRemoveKeyHook(void* host, int kind, LorvexKeyHook hook, void* hookContext) {
    auto& self = of(host);
    if (kind != LORVEX_HOOK_SYSOP_KEYS || self.hook_ != hook || self.hookContext_ != hookContext) return;
    self.hook_ = nullptr;
    self.hookContext_ = nullptr;
  }
  static std::uint32_t HostMemoryFree(void* host) { return of(host).memoryFree_; }
  static const char* HostItemText(void* host, int item) {
    const auto& items = of(host).items_;
    const auto found = items.find(item);
    return found == items.end() ? "" : found->second.c_str();
  }
  static void HostExit(void* host, int code) { of(host).exitCode_ = code; }
};

VirtualHost::VirtualHost() : wallStart_(kDefaultWallClock) {
  makeDirectories();
  setUserField(user_.Name, sizeof user_.Name, "John Caller");
  setUserField(user_.Alias, sizeof user_.Alias, "");
  user_.SecurityLevel = 10;
  setUserField(user_.Phone, sizeof user_.Phone, "555-0142");
  setUserField(user_.City, sizeof user_.City, "Springfield");
  setUserField(user_.State, sizeof user_.State, "Oregon");
  setUserField(user_.Country, sizeof user_.Country, "USA");
  setUserField(user_.DataPhone, sizeof user_.DataPhone, "555-0143");
  items_[11] = "Lorvex Demo BBS";
  items_[12] = "bbshost 2.1";
  bindTable();

  // The door seeds its generator with the time; under test the seed is the
  // test's choice (setRandomSeed), so seedRandom is ignored.
  environment_.now = [this] { return wallClock(); };
  environment_.localTime = [](std::time_t moment) {
    std::tm broken{};
    gmtime_r(&moment, &broken);  // tests do not depend on the machine's time zone
    return broken;
  };
  environment_.seedRandom = [](unsigned) {};
  environment_.nextRandom = [this] {
    randomState_ = randomState_ * 1103515245u + 12345u;
    return static_cast<int>((randomState_ / 65536u) % 32768u);
  };
}

VirtualHost::~VirtualHost() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void VirtualHost::makeDirectories() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvex-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory from " + pattern);
  root_ = pattern;
  home_ = root_ / "home" / "";
  logs_ = root_ / "logs" / "";
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(logs_);
  homeText_ = directoryText(home_);
  logsText_ = directoryText(logs_);
}

void VirtualHost::bindTable() {
  bindOperations<Operations>(api_, this);
  api_.HostUser = &user_;
  api_.HostSysopName = sysopName_.c_str();
  api_.HostHomeDir = homeText_.c_str();
  api_.HostLogDir = logsText_.c_str();
  api_.HostChatFlag = &chatFlag_;
}

int VirtualHost::run(const PexMain& main, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  const int code = runPex(&api_, static_cast<int>(argv.size()), argv.data(), main);
  if (!stopped_) return code;
  exitCode_ = kStoppedExitCode;
  return kStoppedExitCode;
}

std::string VirtualHost::sysopText(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= ansi::kColumns; ++c) {
    text.push_back(static_cast<char>(sides_[0].at(c, row).glyph));
  }
  return text;
}

std::string VirtualHost::callerText(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= ansi::kColumns; ++c) {
    text.push_back(static_cast<char>(sides_[1].at(c, row).glyph));
  }
  return text;
}

void VirtualHost::sysopTypes(std::string_view keys) {
  for (const char c : keys) script_.push_back({KeyOrigin::kSysop, static_cast<unsigned char>(c)});
}

void VirtualHost::callerTypes(std::string_view keys) {
  for (const char c : keys) script_.push_back({KeyOrigin::kCaller, static_cast<unsigned char>(c)});
}

void VirtualHost::endOfPause() { script_.push_back({KeyOrigin::kSysop, kPauseMark}); }

void VirtualHost::sysopExtendedKey(int scanCode) { script_.push_back({KeyOrigin::kSysop, scanCode * 256}); }

void VirtualHost::writeHomeFile(const std::string& name, std::string_view bytes) const {
  std::ofstream file(home_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string VirtualHost::readHomeFile(const std::string& name) const { return readFile(home_ / name); }

std::string VirtualHost::readLogFile(const std::string& name) const { return readFile(logs_ / name); }

void VirtualHost::setSysopName(std::string name) {
  sysopName_ = std::move(name);
  api_.HostSysopName = sysopName_.c_str();
}

std::time_t VirtualHost::wallClock() const { return wallStart_ + static_cast<std::time_t>(clockMs_ / 1000); }

void VirtualHost::setRandomSeed(unsigned seed) { randomState_ = seed; }

// Output reaches the enabled sides, each painting in the host's attribute.
void VirtualHost::output(const std::function<void(ansi::CellGrid&)>& paint) {
  if (stopped_) return;
  const bool enabled[2] = {localOn_, remoteOn_};
  for (int side = 0; side < 2; ++side) {
    if (!enabled[side]) continue;
    sides_[side].setAttribute(attribute_);
    paint(sides_[side]);
  }
}

void VirtualHost::putGlyph(std::uint8_t glyph) {
  output([glyph](ansi::CellGrid& grid) { grid.put(glyph); });
}

void VirtualHost::printText(const char* text) {
  struct Printer {
    VirtualHost& host;
    bool stopped() const { return host.stopped_; }
    void setAttribute(std::uint8_t attribute) { host.attribute_ = attribute; }
    void paint(const std::function<void(ansi::CellGrid&)>& apply) { host.output(apply); }
    void putGlyph(std::uint8_t glyph) { host.putGlyph(glyph); }
    void waitForEnter() { host.waitForEnter(); }
  } printer{*this};
  printHostText(printer, text);
}

ScriptedKey VirtualHost::nextKey() {
  const ScriptedKey key = script_.front();
  script_.pop_front();
  return key;
}

int VirtualHost::readKey() {
  while (!stopped_ && !script_.empty()) {
    const ScriptedKey key = nextKey();
    if (key.key == kPauseMark) continue;
    if (key.origin == KeyOrigin::kSysop && key.key >= kFirstExtendedKey) {
      deliverToHook(key.key);
      continue;
    }
    lastKeyRemote_ = key.origin == KeyOrigin::kCaller;
    return key.key & 0xFF;
  }
  lastKeyRemote_ = false;  // a hang-up answers as the sysop would
  hungUpWait();
  return kNoKey;
}

// Whether the hook handled the key or not, the door never sees it.
void VirtualHost::deliverToHook(int key) {
  if (hook_ != nullptr) hook_(hookContext_, key);
}

void VirtualHost::hungUpWait() {
  exhausted_ = true;
  if (stopped_ || ++waitsAfterExhaustion_ < kHangUpWaitLimit) return;
  stopped_ = true;
  hostLog_.emplace_back("script exhausted: door kept waiting");
}

void VirtualHost::waitForEnter() {
  for (int key = readKey(); key != kNoKey && key != kEnter; key = readKey()) {
  }
}

int VirtualHost::pollKey() {
  while (!stopped_ && !script_.empty()) {
    const ScriptedKey key = nextKey();
    if (key.key == kPauseMark) return 0;
    if (key.origin == KeyOrigin::kSysop && key.key >= kFirstExtendedKey) {
      deliverToHook(key.key);
      continue;
    }
    lastKeyRemote_ = key.origin == KeyOrigin::kCaller;
    return key.key & 0xFF;
  }
  return 0;
}

int VirtualHost::waitForKeys(const char* keys) {
  const std::string_view list = keys != nullptr ? keys : "";
  for (;;) {
    const int key = readKey();
    if (key == kNoKey) {
      if (list.empty() || list.find(static_cast<char>(kEscape)) != std::string_view::npos) return kEscape;
      return static_cast<unsigned char>(list.front());
    }
    const char typed = static_cast<char>(key);
    const char upper = static_cast<char>(std::toupper(key));
    if (list.find(typed) != std::string_view::npos) return key;
    if (list.find(upper) != std::string_view::npos) return static_cast<unsigned char>(upper);
  }
}

void VirtualHost::inputLine(char* buffer, int maxLength, int mode) {
  if (buffer == nullptr) return;
  const auto capacity = static_cast<std::size_t>(std::max(maxLength, 0));
  std::string line;
  int key = readKey();
  for (; key != kNoKey && key != kEnter; key = readKey()) {
    if (key == kBackspace || key == kDelete) {
      if (line.empty()) continue;
      line.pop_back();
      printText("\b \b");
    } else if (key >= 32 && line.size() < capacity) {
      const int shown = mode == 2 ? std::toupper(key) : key;
      line.push_back(static_cast<char>(shown));
      putGlyph(static_cast<std::uint8_t>(shown));
    }
  }
  if (key == kNoKey) line.clear();  // a hang-up mid-line answers an empty line
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
}

bool VirtualHost::askYesNo(bool defaultYes) {
  for (;;) {
    const int key = readKey();
    if (key == kNoKey) return false;
    bool yes = false;
    if (key == 'Y' || key == 'y') {
      yes = true;
    } else if (key == kEnter) {
      yes = defaultYes;
    } else if (key != 'N' && key != 'n' && key != kEscape) {
      continue;
    }
    printText(yes ? "Yes" : "No");
    return yes;
  }
}

bool VirtualHost::listLine() {
  if (stopped_) return false;
  ++listedLines_;
  if (listPageLength_ <= 0 || listedLines_ % listPageLength_ != 0) return true;
  printText(kMorePrompt);
  const int key = readKey();
  if (key == kNoKey || key == 'n' || key == 'N' || key == kEscape || key == 's' || key == 'S') return false;
  output([](ansi::CellGrid& grid) {
    grid.carriageReturn();
    grid.clearToEndOfLine();
  });
  return true;
}

// 60 runs a registered PEX by name (the first word; any others are its
// arguments), nested in this host with the same table.
void VirtualHost::menuFunction(int number, const char* data) {
  if (stopped_) return;
  const std::string text = data != nullptr ? data : "";
  menuCalls_.push_back({number, text});
  if (menuAction_) {
    menuAction_(number, text);
    return;
  }
  if (number != 60) return;
  std::istringstream words(text);
  std::string name;
  words >> name;
  std::vector<std::string> arguments;
  for (std::string word; words >> word;) arguments.push_back(word);
  for (const auto& [registered, main] : pexes_) {
    if (upperCase(registered) != upperCase(name)) continue;
    std::vector<const char*> argv;
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    const int outerExit = exitCode_;  // the nested PEX's exit is its own
    runPex(&api_, static_cast<int>(argv.size()), argv.data(), main);
    exitCode_ = outerExit;
    return;
  }
}

int VirtualHost::showScreenFile(const char* path) {
  if (stopped_ || path == nullptr) return 2;
  screenFiles_.emplace_back(path);
  std::ifstream file(path, std::ios::binary);
  if (!file) return 2;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::uint8_t painted = attribute_;
  output([&](ansi::CellGrid& grid) {
    ansi::paintAnsi(grid, bytes);
    painted = grid.attribute();
  });
  attribute_ = painted;
  return 0;
}

}  // namespace lorvex
