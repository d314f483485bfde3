// The waits: every host operation that reads a key, and the delay.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "ansi/pc_keys.h"
#include "bbshost/session/session.h"

namespace lorvex::bbshost {
namespace {

constexpr int kEnded = -1;
constexpr int kNoKey = 0;
// A door still waiting this many times after the session ended is stuck.
constexpr int kWaitsAfterEndLimit = 1000;
constexpr int kListPageLength = 23;
constexpr char kMorePrompt[] = "More (Y/n)? ";

const char* endingText(Ending ending) {
  switch (ending) {
    case Ending::callerHungUp: return "caller hung up";
    case Ending::callerIdle: return "caller sent nothing for the idle limit: taken as hung up";
    case Ending::signalled: return "host told to stop by a signal";
    case Ending::sysopLeft: return "sysop's terminal closed";
    case Ending::none: break;
  }
  return "";
}

}  // namespace

int Session::readKey(bool wait) {
  for (;;) {
    flush();
    if (pump_.ending() != Ending::none) {
      endedWait();
      return kEnded;
    }
    if (const auto queued = pump_.take()) {
      if (queued->origin == Origin::sysop) sysopNotice_.clear();
      if (queued->origin == Origin::sysop && ansi::isExtendedKey(queued->key)) {
        sysopExtendedKey(queued->key);
        continue;
      }
      lastKeyRemote_ = queued->origin == Origin::caller;
      return queued->key & 0xFF;
    }
    if (!wait) {
      pump_.pump(clock_.now());
      if (pump_.empty() && pump_.ending() == Ending::none) return kNoKey;
      continue;
    }
    pump_.pump(std::nullopt);
  }
}

// The hook sees the sysop's extended keys first; with no hook, or when it
// leaves the key alone, the host does its own action. The door never gets
// the key itself.
void Session::sysopExtendedKey(int key) {
  const int handled = hook_ != nullptr ? hook_(hookContext_, key) : 0;
  if (handled == 0 && key == ansi::extendedKey(ansi::kScanAltJ)) runShell();
}

// After a hang-up or a signal every wait answers at once, as the sysop
// would to end the door: ESC, no, an empty line.
void Session::endedWait() {
  lastKeyRemote_ = false;
  if (!endLogged_) {
    endLogged_ = true;
    log_.write(endingText(pump_.ending()));
  }
  if (++waitsAfterEnd_ != kWaitsAfterEndLimit) return;
  log_.write("the door kept waiting after the session ended");
  if (ports_.onStuck) ports_.onStuck();
}

int Session::getKey() {
  const int key = readKey(true);
  return key == kEnded ? ansi::kKeyEscape : key;
}

int Session::pollKey() {
  const int key = readKey(false);
  return key == kEnded ? kNoKey : key;
}

void Session::waitForEnter() {
  for (int key = readKey(true); key != kEnded && key != ansi::kKeyEnter; key = readKey(true)) {
  }
}

int Session::waitForKeys(const char* keys) {
  const std::string_view list = keys != nullptr ? keys : "";
  for (;;) {
    const int key = readKey(true);
    if (key == kEnded) {
      if (list.empty() || list.find(static_cast<char>(ansi::kKeyEscape)) != std::string_view::npos) return ansi::kKeyEscape;
      return static_cast<unsigned char>(list.front());
    }
    const char typed = static_cast<char>(key);
    const char upper = static_cast<char>(std::toupper(key));
    if (list.find(typed) != std::string_view::npos) return key;
    if (list.find(upper) != std::string_view::npos) return static_cast<unsigned char>(upper);
  }
}

// Echoed to both sides; Backspace rubs out; mode 2 gives upper case.
void Session::inputLine(char* buffer, int maxLength, int mode) {
  if (buffer == nullptr) return;
  const auto capacity = static_cast<std::size_t>(std::max(maxLength, 0));
  std::string line;
  int key = readKey(true);
  for (; key != kEnded && key != ansi::kKeyEnter; key = readKey(true)) {
    if (key == ansi::kKeyBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      print("\b \b");
    } else if (key >= 32 && line.size() < capacity) {
      const int shown = mode == 2 ? std::toupper(key) : key;
      line.push_back(static_cast<char>(shown));
      putChar(static_cast<std::uint8_t>(shown));
    }
  }
  if (key == kEnded) line.clear();
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
}

bool Session::askYesNo(bool defaultYes) {
  for (;;) {
    const int key = readKey(true);
    if (key == kEnded) return false;
    bool yes = false;
    if (key == 'Y' || key == 'y') {
      yes = true;
    } else if (key == ansi::kKeyEnter) {
      yes = defaultYes;
    } else if (key != 'N' && key != 'n' && key != ansi::kKeyEscape) {
      continue;
    }
    print(yes ? "Yes" : "No");
    return yes;
  }
}

// A more-prompt after each screenful; N, S or ESC stops the listing.
bool Session::listLine() {
  if (pump_.ending() != Ending::none) return false;
  ++listedLines_;
  if (listedLines_ % kListPageLength != 0) return true;
  print(kMorePrompt);
  const int key = readKey(true);
  if (key == kEnded || key == 'n' || key == 'N' || key == ansi::kKeyEscape || key == 's' || key == 'S') return false;
  output([](ansi::CellGrid& grid) {
    grid.carriageReturn();
    grid.clearToEndOfLine();
  });
  return true;
}

// Keys typed meanwhile are read and queued, never lost.
void Session::delay(std::uint32_t milliseconds) {
  flush();
  const auto deadline = clock_.now() + std::chrono::milliseconds(milliseconds);
  while (pump_.ending() == Ending::none && clock_.now() < deadline) pump_.pump(deadline);
}

}  // namespace lorvex::bbshost
