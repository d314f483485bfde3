// What a running door tells `bbshost list` about itself: one line over its
// console socket.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lorvex::bbshost::console {

// Who the door is for, in UTF-8.
struct DoorIdentity {
  int node = 0;  // 0: not known (no drop file)
  std::string caller;
  std::string alias;
};

struct DoorStatus {
  DoorIdentity door;
  std::time_t since = 0;  // when the door started
  bool sysopAttached = false;
  int watchers = 0;
};

// "STATUS node=3<TAB>caller=Jane Caller<TAB>...\n". Control characters in the
// texts become blanks and each text is cut at kMaxStatusText bytes, so the
// line always stays a line.
std::string statusLine(const DoorStatus& status);
// The status a line gives (its newline removed); nullopt when it is not one.
// Fields it does not know are passed over.
std::optional<DoorStatus> parseStatus(std::string_view line);

inline constexpr std::size_t kMaxStatusText = 64;

}  // namespace lorvex::bbshost::console
