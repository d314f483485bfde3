// The waits: every host operation that reads a key.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "ansi/pc_keys.h"
#include "bbshost/core/host_core.h"

namespace lorvex::bbshost {
namespace {

constexpr int kEnded = -1;
constexpr int kNoKey = 0;
constexpr int kDelete = 127;
// A door still waiting this many times after the session ended is stuck.
constexpr int kWaitsAfterEndLimit = 1000;
constexpr char kMorePrompt[] = "More (Y/n)? ";

}  // namespace

// The next key for the door: a character, kNoKey when polling found none,
// or kEnded once no key can come. The sysop's extended keys go to the hook
// and never to the door; the caller's never arrive here.
int HostCore::readKey(bool wait) {
  for (;;) {
    if (stopped_) return wait ? kEnded : kNoKey;
    const std::optional<SideKey> next = edges_.input.nextKey(wait);
    if (!next) {
      if (!edges_.input.inputEnded()) return kNoKey;
      lastKeyRemote_ = false;  // an ended session answers as the sysop would
      if (wait) endedWait();
      return kEnded;
    }
    if (next->side == Side::sysop && ansi::isExtendedKey(next->key)) {
      sysopExtendedKey(next->key);
      continue;
    }
    lastKeyRemote_ = next->side == Side::caller;
    return next->key & 0xFF;
  }
}

// With no hook, or when the hook leaves Alt-J alone, the host shells out itself.
void HostCore::sysopExtendedKey(int key) {
  if (hooks_.deliver(key) == 0 && key == ansi::extendedKey(ansi::kScanAltJ)) edges_.services.runShell();
}

// After the end every wait answers at once, as the sysop would to end the
// door: ESC, no, an empty line. A door that goes on waiting regardless is
// stopped.
void HostCore::endedWait() {
  if (stopped_ || ++waitsAfterEnd_ < kWaitsAfterEndLimit) return;
  stopped_ = true;
  edges_.services.doorKeptWaiting();
}

// While the door keeps the caller's output off, a prompt is the sysop's
// alone: the caller sees none of it, so the caller's keys cannot answer it
// and are dropped, as the door's own sysop prompts drop them.
int HostCore::readPromptKey() {
  for (;;) {
    const int key = readKey(true);
    if (key == kEnded || !lastKeyRemote_ || remoteOn_) return key;
  }
}

int HostCore::getKey() {
  const int key = readKey(true);
  return key == kEnded ? ansi::kKeyEscape : key;
}

int HostCore::pollKey() {
  const int key = readKey(false);
  return key == kEnded ? kNoKey : key;
}

void HostCore::waitForEnter() {
  for (int key = readKey(true); key != kEnded && key != ansi::kKeyEnter; key = readKey(true)) {
  }
}

int HostCore::waitForKeys(const char* keys) {
  const std::string_view list = keys != nullptr ? keys : "";
  for (;;) {
    const int key = readKey(true);
    if (key == kEnded) {
      if (list.empty() || list.find(static_cast<char>(ansi::kKeyEscape)) != std::string_view::npos) {
        return ansi::kKeyEscape;
      }
      return static_cast<unsigned char>(list.front());
    }
    const char typed = static_cast<char>(key);
    const char upper = static_cast<char>(std::toupper(key));
    if (list.find(typed) != std::string_view::npos) return key;
    if (list.find(upper) != std::string_view::npos) return static_cast<unsigned char>(upper);
  }
}

// Echoed to both sides; Backspace rubs out; mode 2 gives upper case. A
// session that ends mid-line answers an empty line.
void HostCore::inputLine(char* buffer, int maxLength, int mode) {
  if (buffer == nullptr) return;
  const auto capacity = static_cast<std::size_t>(std::max(maxLength, 0));
  std::string line;
  int key = readPromptKey();
  for (; key != kEnded && key != ansi::kKeyEnter; key = readPromptKey()) {
    if (key == ansi::kKeyBackspace || key == kDelete) {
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

bool HostCore::askYesNo(bool defaultYes) {
  for (;;) {
    const int key = readPromptKey();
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
bool HostCore::listLine() {
  if (stopped_ || edges_.input.inputEnded()) return false;
  ++listedLines_;
  if (listPageLength_ <= 0 || listedLines_ % listPageLength_ != 0) return true;
  print(kMorePrompt);
  const int key = readPromptKey();
  if (key == kEnded) return false;
  // The prompt goes whatever the answer: a listing stopped here prints its
  // end at once, which would otherwise run on after the prompt.
  output([](ansi::CellGrid& grid) {
    grid.carriageReturn();
    grid.clearToEndOfLine();
  });
  return !(key == 'n' || key == 'N' || key == ansi::kKeyEscape || key == 's' || key == 'S');
}

}  // namespace lorvex::bbshost
