// The caller's TCP connection set up for a chat: keystrokes out at once, and
// a connection that vanished without a word noticed.
#pragma once

#include <vector>

namespace lorvex::bbshost {

// TCP_NODELAY on; keepalive probes after a minute of silence, every 15
// seconds, 4 of them; TCP_USER_TIMEOUT of two minutes, so that output that
// is never acknowledged also ends the connection. Options a socket does not
// have (a Unix socket) are skipped. With restore, the values the socket had
// are put back when this goes: a BBS that handed the socket over gets it
// back as it was.
class SocketSettings {
 public:
  SocketSettings(int fd, bool restore);
  ~SocketSettings();
  SocketSettings(const SocketSettings&) = delete;
  SocketSettings& operator=(const SocketSettings&) = delete;

 private:
  struct Saved {
    int level;
    int name;
    int value;
  };

  int fd_;
  bool restore_;
  std::vector<Saved> saved_;
};

}  // namespace lorvex::bbshost
