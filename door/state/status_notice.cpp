#include "door/state/status_notice.h"

#include <string>

#include "door/state/door.h"

namespace lorvex {
namespace {

constexpr int kStatusRow = 24;
// Columns 1 to 79, as the status line takes them: a blank, then the text.
constexpr std::size_t kNoticeColumns = 79;

}  // namespace

void ShowStatusNotice(Door& door, std::string_view text) {
  std::string row = " " + std::string(text.substr(0, kNoticeColumns - 1));
  row.resize(kNoticeColumns, ' ');
  door.host.HostRemoteOutput(false);
  door.host.HostGotoXY(1, kStatusRow);
  door.host.HostSetColor(door.config.StatHighColor);
  for (const char c : row) door.host.HostPutChar(static_cast<std::uint8_t>(c));  // glyphs, never controls
  door.host.HostRemoteOutput(true);
  door.useLowerColor();
}

}  // namespace lorvex
