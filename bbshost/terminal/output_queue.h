// Output a terminal has not taken yet: written without blocking, and capped.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace lorvex::bbshost {

// A caller this far behind is better served by a fresh screen than by the
// stale bytes.
inline constexpr std::size_t kHeldOutputCap = 256 * 1024;

// How bytes reach the descriptor.
enum class WriteKind {
  socket,  // send() with MSG_DONTWAIT and MSG_NOSIGNAL
  file,    // write(); the descriptor must be non-blocking
};

// Bytes go out at once as far as the descriptor takes them; the rest is held
// in the order written. Past the cap everything held is dropped but the rest
// of a write already begun (so that no escape sequence or telnet command is
// cut), new output is dropped too, and once the held bytes are out the
// queue reports that it caught up: the terminal is then to be painted afresh.
class OutputQueue {
 public:
  OutputQueue(WriteKind kind, std::size_t cap = kHeldOutputCap) : kind_(kind), cap_(cap) {}

  // Writes bytes after what is held; false when the descriptor has gone.
  bool write(int fd, std::string_view bytes);
  // Writes what it can of the held bytes; false when the descriptor has gone.
  bool writeHeld(int fd);
  // True while bytes are held, or dropped output is still to be caught up
  // with: wait for the descriptor to be writable, then writeHeld().
  bool holding() const { return held_ != 0 || dropping_; }
  std::size_t heldBytes() const { return held_; }
  // True once after the held bytes are out, when output had been dropped.
  bool takeCaughtUp();
  // Every byte dropped so far.
  std::size_t droppedBytes() const { return dropped_; }

 private:
  // Bytes the descriptor took now, or -1 when it has gone.
  long writeSome(int fd, std::string_view bytes) const;
  void hold(std::string_view bytes);

  WriteKind kind_;
  std::size_t cap_;
  std::deque<std::string> chunks_;
  std::size_t front_ = 0;     // bytes of the first chunk already written
  bool frontBegun_ = false;  // part of the first chunk's write has gone out
  std::size_t held_ = 0;
  std::size_t dropped_ = 0;
  bool dropping_ = false;
};

}  // namespace lorvex::bbshost
