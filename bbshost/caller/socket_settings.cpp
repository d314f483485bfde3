/*
 * Applies a table of socket options when built and, where asked to, puts back on destruction the
 * values it replaced.
 */
#include "bbshost/caller/socket_settings.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace lorvex::bbshost {
namespace {

struct Setting {
  int level;
  int name;
  int value;
};

// Keepalive gives up on a silent connection after 60 + 4 x 15 = 120 seconds, the same as the
// 120'000 milliseconds of TCP_USER_TIMEOUT.
constexpr Setting kSettings[] = {
    {IPPROTO_TCP, TCP_NODELAY, 1},          {SOL_SOCKET, SO_KEEPALIVE, 1},
    {IPPROTO_TCP, TCP_KEEPIDLE, 60},        {IPPROTO_TCP, TCP_KEEPINTVL, 15},
    {IPPROTO_TCP, TCP_KEEPCNT, 4},          {IPPROTO_TCP, TCP_USER_TIMEOUT, 120'000},
};

}  // namespace

SocketSettings::SocketSettings(int fd, bool restore) : fd_(fd), restore_(restore) {
  for (const Setting& setting : kSettings) {
    int old = 0;
    socklen_t length = sizeof old;
    if (::getsockopt(fd_, setting.level, setting.name, &old, &length) != 0) continue;
    if (::setsockopt(fd_, setting.level, setting.name, &setting.value, sizeof setting.value) != 0) continue;
    // Saved only after both calls worked, so the destructor touches no option that was left
    // unchanged.
    saved_.push_back({setting.level, setting.name, old});
  }
}

SocketSettings::~SocketSettings() {
  if (!restore_) return;
  for (const Saved& saved : saved_) ::setsockopt(fd_, saved.level, saved.name, &saved.value, sizeof saved.value);
}

}  // namespace lorvex::bbshost
