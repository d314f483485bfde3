/*
 * Writes straight to the descriptor while nothing is held and queues otherwise, so bytes keep
 * their order. Past the cap, output is only counted as dropped. That lasts until writeHeld() has
 * emptied the queue and takeCaughtUp() has been called.
 */
#include "bbshost/terminal/output_queue.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lorvex::bbshost {

// A descriptor that would block gives 0, so the caller keeps the bytes; EINTR is retried and other
// errors give -1.
long OutputQueue::writeSome(int fd, std::string_view bytes) const {
  for (;;) {
    const ssize_t count = kind_ == WriteKind::socket
                              ? ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                              : ::write(fd, bytes.data(), bytes.size());
    if (count >= 0) return static_cast<long>(count);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

bool OutputQueue::write(int fd, std::string_view bytes) {
  if (dropping_) {
    dropped_ += bytes.size();
    return true;
  }
  bool begun = false;
  if (held_ == 0) {
    const long taken = writeSome(fd, bytes);
    if (taken < 0) return false;
    begun = taken > 0;
    bytes.remove_prefix(static_cast<std::size_t>(taken));
  }
  if (bytes.empty()) return true;
  const bool first = chunks_.empty();
  hold(bytes);
  // The chunk holds only the unsent rest, so front_ stays 0 and this flag alone tells hold() to
  // spare it.
  if (first && begun && !chunks_.empty()) frontBegun_ = true;
  return true;
}

void OutputQueue::hold(std::string_view bytes) {
  // With a cap of 10, 5 bytes left of a begun chunk and a 3-byte chunk behind it, 4 more make 12:
  // 7 are dropped, 5 stay.
  if (held_ + bytes.size() <= cap_) {
    chunks_.emplace_back(bytes);
    held_ += bytes.size();
    return;
  }
  // The rest of a chunk begun stays: the terminal is in the middle of it.
  while (chunks_.size() > (frontBegun_ ? 1U : 0U)) {
    dropped_ += chunks_.back().size();
    held_ -= chunks_.back().size();
    chunks_.pop_back();
  }
  dropped_ += bytes.size();
  dropping_ = true;
}

bool OutputQueue::writeHeld(int fd) {
  while (!chunks_.empty()) {
    const std::string_view rest = std::string_view(chunks_.front()).substr(front_);
    const long taken = writeSome(fd, rest);
    if (taken < 0) return false;
    if (taken == 0) return true;
    const auto count = static_cast<std::size_t>(taken);
    held_ -= count;
    front_ += count;
    frontBegun_ = true;
    // After a short write the rest waits for the next call.
    if (front_ < chunks_.front().size()) return true;
    chunks_.pop_front();
    front_ = 0;
    frontBegun_ = false;
  }
  return true;
}

bool OutputQueue::takeCaughtUp() {
  if (!dropping_ || held_ != 0) return false;
  dropping_ = false;
  return true;
}

}  // namespace lorvex::bbshost
