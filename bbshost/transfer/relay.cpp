#include "bbshost/transfer/relay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace lorvex::transfer {
namespace {

constexpr std::size_t kChunk = 16 * 1024;
// Nothing more is read from a side while this much waits for the other.
constexpr std::size_t kPendingLimit = 64 * 1024;
// How often the sink's cancel is asked for at least.
constexpr int kTickMs = 100;
// At the end: the caller's trailing bytes are dropped until it has been
// quiet this long, or for this long at most.
constexpr std::chrono::milliseconds kQuietAtEnd{250};
constexpr std::chrono::milliseconds kDrainAtMost{2000};
constexpr std::chrono::milliseconds kFlushAtMost{5000};
// Five CAN in a row is ZMODEM's abort.
constexpr std::size_t kCancelRun = 5;

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

enum class ReadResult { data, nothing, ended };

ReadResult readSome(int fd, std::string& into) {
  std::array<char, kChunk> buffer;
  const ssize_t count = ::read(fd, buffer.data(), buffer.size());
  if (count > 0) {
    into.assign(buffer.data(), static_cast<std::size_t>(count));
    return ReadResult::data;
  }
  if (count < 0 && wouldBlock(errno)) return ReadResult::nothing;
  return ReadResult::ended;
}

// Writes what it can; false when the other end is gone.
bool writeSome(int fd, std::string& pending, std::size_t& written) {
  written = 0;
  while (!pending.empty()) {
    const ssize_t count = ::write(fd, pending.data(), pending.size());
    if (count < 0) return wouldBlock(errno);
    pending.erase(0, static_cast<std::size_t>(count));
    written += static_cast<std::size_t>(count);
  }
  return true;
}

int millisecondsUntil(std::chrono::steady_clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kTickMs));
}

}  // namespace

Relay::Relay(Ends ends, std::chrono::milliseconds idleTimeout, ProgressSink& sink, LrzszLog& log)
    : ends_(ends), idleTimeout_(idleTimeout), sink_(sink), log_(log), lastActivity_(Clock::now()) {}

RelayStop Relay::run() {
  while (true) {
    if (sink_.cancelRequested()) return RelayStop::sysopCancel;
    if (idle()) return RelayStop::idle;
    if (!pollOnce(pollTimeout())) return RelayStop::hangUp;
    if (callerGone_) return RelayStop::hangUp;
    if (watch_.altered()) return RelayStop::altered;
    if (programOutputEnded_ && messagesEnded_ && toCaller_.empty()) return RelayStop::programEnded;
  }
}

// One round: waits for any side, then moves what it can. False when the
// caller is gone.
bool Relay::pollOnce(int timeoutMs) {
  const bool programAlive = !programOutputEnded_;
  std::vector<pollfd> fds;
  const auto add = [&fds](int fd, short events) { fds.push_back(pollfd{events != 0 ? fd : -1, events, 0}); };
  add(ends_.link.inputDescriptor(), toProgram_.size() < kPendingLimit ? POLLIN : 0);
  add(ends_.link.outputDescriptor(), toCaller_.empty() ? 0 : POLLOUT);
  const short programEvents = static_cast<short>((programAlive && toCaller_.size() < kPendingLimit ? POLLIN : 0) |
                                                 (programAlive && !toProgram_.empty() ? POLLOUT : 0));
  add(ends_.programData, programEvents);
  add(ends_.programMessages, messagesEnded_ ? 0 : POLLIN);
  for (const int wake : sink_.wakeDescriptors()) add(wake, POLLIN);
  if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) return false;
  if (fds[3].revents != 0) readMessages();
  if (fds[0].revents != 0 && !readCaller()) return false;
  if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) readProgram();
  if (fds[2].revents & POLLOUT) writeProgram();
  if (!toCaller_.empty() && !writeCaller()) return false;
  return true;
}

bool Relay::readCaller() {
  std::string wire;
  const ReadResult result = readSome(ends_.link.inputDescriptor(), wire);
  if (result == ReadResult::ended) callerGone_ = true;
  if (result != ReadResult::data) return result == ReadResult::nothing;
  lastActivity_ = Clock::now();
  bulkWritten_ = 0;
  LinkInput input = ends_.link.decode(wire);
  const bool cancelledBefore = callerCancelled_;
  countCancels(input.data);
  watch_.feed(input.data);
  if (!programOutputEnded_) toProgram_ += input.data;
  // ZMODEM's abort is five CANs, and some callers (zmodem.js) send no more;
  // sz, streaming, reads the first as it looks for a header and so misses
  // the abort. A whole cancel after them stops it.
  if (callerCancelled_ && !cancelledBefore && !programOutputEnded_) toProgram_ += kZmodemCancel;
  toCaller_ += input.answer;
  return true;
}

void Relay::readProgram() {
  std::string data;
  const ReadResult result = readSome(ends_.programData, data);
  if (result == ReadResult::ended) {
    programOutputEnded_ = true;
    toProgram_.clear();
  }
  if (result == ReadResult::data) {
    countProgramCancels(data);
    toCaller_ += ends_.link.encode(data);
  }
}

void Relay::readMessages() {
  std::string text;
  ReadResult result = ReadResult::data;
  while ((result = readSome(ends_.programMessages, text)) == ReadResult::data) log_.feed(text);
  if (result == ReadResult::ended) messagesEnded_ = true;
}

bool Relay::writeCaller() {
  std::size_t written = 0;
  if (!writeSome(ends_.link.outputDescriptor(), toCaller_, written)) {
    callerGone_ = true;
    return false;
  }
  bulkWritten_ += written;
  if (bulkWritten_ >= kBulkOutput) {
    lastActivity_ = Clock::now();
    bulkWritten_ = 0;
  }
  return true;
}

void Relay::writeProgram() {
  std::size_t written = 0;
  if (!writeSome(ends_.programData, toProgram_, written)) toProgram_.clear();
}

// The caller's CANs after the program's own cancel (rz refusing a name,
// giving up on a full disk) are its answer to it, not its own cancel.
void Relay::countCancels(const std::string& data) {
  for (const char c : data) {
    cancelRun_ = c == '\x18' ? cancelRun_ + 1 : 0;
    if (cancelRun_ >= kCancelRun && !programCancelled_) callerCancelled_ = true;
  }
}

void Relay::countProgramCancels(const std::string& data) {
  for (const char c : data) {
    programCancelRun_ = c == '\x18' ? programCancelRun_ + 1 : 0;
    if (programCancelRun_ >= kCancelRun && !callerCancelled_) programCancelled_ = true;
  }
}

bool Relay::idle() const { return Clock::now() - lastActivity_ >= idleTimeout_; }

int Relay::pollTimeout() const { return millisecondsUntil(lastActivity_ + idleTimeout_); }

void Relay::finish(bool sendCancel) {
  programOutputEnded_ = true;
  messagesEnded_ = true;
  toProgram_.clear();
  if (sendCancel) toCaller_ += ends_.link.encode(kZmodemCancel);
  const Clock::time_point flushEnd = Clock::now() + std::min<std::chrono::milliseconds>(kFlushAtMost, idleTimeout_);
  while (!toCaller_.empty() && Clock::now() < flushEnd) {
    if (!pollOnce(millisecondsUntil(flushEnd)) || callerGone_) return;
  }
  const Clock::time_point drainEnd = Clock::now() + kDrainAtMost;
  Clock::time_point quietEnd = Clock::now() + kQuietAtEnd;
  while (Clock::now() < std::min(quietEnd, drainEnd)) {
    const Clock::time_point before = lastActivity_;
    if (!pollOnce(millisecondsUntil(std::min(quietEnd, drainEnd))) || callerGone_) return;
    if (lastActivity_ != before) quietEnd = lastActivity_ + kQuietAtEnd;
  }
}

}  // namespace lorvex::transfer
