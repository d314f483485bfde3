/*
 * Queues the terminal's input as DOS key bytes. Both feed and timeout collect the decoder's keys
 * in a vector and pass them to take, which turns them into one or two bytes for nextKey.
 */
#include "editor/console/dos_keys.h"

#include <vector>

#include "ansi/pc_keys.h"

namespace lorvex::editor {
namespace {

bool editorKnows(int scanCode) {
  switch (scanCode) {
    case ansi::kScanHome:
    case ansi::kScanUp:
    case ansi::kScanLeft:
    case ansi::kScanRight:
    case ansi::kScanEnd:
    case ansi::kScanDown:
    case ansi::kScanInsert:
    case ansi::kScanDelete: return true;
    default: return false;
  }
}

}  // namespace

void DosKeys::feed(std::string_view bytes) {
  std::vector<int> keys;
  decoder_.feed(bytes, keys);
  take(keys);
}

void DosKeys::timeout() {
  std::vector<int> keys;
  decoder_.timeOut(keys);
  take(keys);
}

std::optional<std::uint8_t> DosKeys::nextKey() {
  if (keys_.empty()) return std::nullopt;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void DosKeys::take(const std::vector<int>& keys) {
  for (const int key : keys) {
    if (!ansi::isExtendedKey(key)) {
      keys_.push_back(static_cast<std::uint8_t>(key));
    } else if (const int scanCode = key / 256; editorKnows(scanCode)) {
      // The 0 and the scan code go in together, so a reader that gets the 0 finds its second byte
      // queued. A key value of 18432 gives scan code 72.
      keys_.push_back(0);
      keys_.push_back(static_cast<std::uint8_t>(scanCode));
    }
  }
}

}  // namespace lorvex::editor
