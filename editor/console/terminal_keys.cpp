/*
 * Feeds the terminal's bytes to the decoder until it holds a key. nextKey() loops over readMore(),
 * which polls the terminal, the hang-up descriptor and the resize descriptor together and lets
 * readAvailable() do the reading. Once ended_ is set, nothing more is read.
 */
#include "editor/console/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string_view>
#include <utility>

namespace lorvex::editor {
namespace {

// poll, retried on signals; -1 on an error.
int pollRetrying(std::span<pollfd> entries, int timeoutMs) {
  for (;;) {
    const int ready = ::poll(entries.data(), entries.size(), timeoutMs);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

}  // namespace

std::optional<std::uint8_t> TerminalKeys::nextKey() {
  while (!decoder_.hasKey()) {
    if (ended_) {
      // Input ended in mid-sequence: the timeout turns what is left into keys, so a last lone ESC
      // still counts.
      decoder_.timeout();
      if (!decoder_.hasKey()) return std::nullopt;
      break;
    }
    if (!readMore(decoder_.waiting() ? kEscapeDelayMs : -1)) ended_ = true;
  }
  return decoder_.nextKey();
}

bool TerminalKeys::keyWaiting() {
  // After a hang-up readMore() polls with a zero timeout, so nextKey() cannot block.
  if (decoder_.hasKey() || hungUp_) return true;
  if (ended_) return decoder_.waiting();
  std::array<pollfd, 2> entries{{{fd_, POLLIN, 0}, {hangupFd_, POLLIN, 0}}};
  return pollRetrying(entries, 0) != 0;
}

// After a hang-up nothing is waited for: what the terminal already sent is
// read, and then input ends.
bool TerminalKeys::readMore(int timeoutMs) {
  const int resizeFd = resize_ != nullptr ? resize_->descriptor() : -1;
  // poll skips negative descriptors, so an absent watch needs no case of its own.
  std::array<pollfd, 3> entries{{{fd_, POLLIN, 0}, {hungUp_ ? -1 : hangupFd_, POLLIN, 0}, {resizeFd, POLLIN, 0}}};
  const int ready = pollRetrying(entries, hungUp_ ? 0 : timeoutMs);
  if (ready < 0) return false;
  if ((entries[1].revents & POLLIN) != 0) hungUp_ = true;
  // Tested before hungUp_, so bytes already sent are read first; POLLHUP and POLLERR count too,
  // and the read then finds the end.
  if (entries[0].revents != 0) return readAvailable();
  if (hungUp_) return false;
  if ((entries[2].revents & POLLIN) != 0) {
    if (resize_->take()) repaint_();
    return true;  // a key sequence begun goes on waiting for its rest
  }
  decoder_.timeout();
  return true;
}

// The watch is kept by address and must outlive the reads made here.
void TerminalKeys::watchResizes(const ResizeWatch& watch, std::function<void()> repaint) {
  resize_ = &watch;
  repaint_ = std::move(repaint);
}

bool TerminalKeys::readAvailable() {
  std::array<char, 256> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got > 0) {
      decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace lorvex::editor
