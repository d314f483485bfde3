/*
 * Waits in one poll on both terminals and the signal source, and turns what arrives into queued
 * keys, a repaint or an ending. pump fills the queue and take empties it from the front. Some keys
 * are settled by time rather than by more bytes, so the wait also stops at each side's key
 * deadline and expire collects them.
 */
#include "bbshost/input_pump.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "bbshost/extended_keys.h"

namespace lorvex::bbshost {
namespace {

// Rounded up, so 0.3 ms left waits 1 ms instead of spinning on 0. A passed deadline gives 0, none
// gives -1 (no limit), and longer waits are cut to 60 seconds, after which pump's loop polls
// again.
int pollTimeout(std::optional<InputPump::Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - InputPump::Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

}  // namespace

InputPump::InputPump(TerminalSide& local, TerminalSide* remote, SignalSource* signals)
    : local_(local), remote_(remote), signals_(signals) {}

std::optional<QueuedKey> InputPump::take() {
  if (queue_.empty()) return std::nullopt;
  const QueuedKey key = queue_.front();
  queue_.pop_front();
  return key;
}

// A recorded reason comes first; when both sides are gone without one, the caller's hang-up is
// reported.
Ending InputPump::ending() const {
  if (ending_ != Ending::none) return ending_;
  if (remote_ != nullptr && remote_->gone()) return Ending::callerHungUp;
  if (local_.gone()) return Ending::sysopLeft;
  return Ending::none;
}

void InputPump::pump(std::optional<Clock::time_point> deadline) {
  // Keys already queued do not end the wait; just growth beyond this count does.
  const std::size_t queued = queue_.size();
  for (;;) {
    if (ending() != Ending::none) return;
    std::vector<pollfd> descriptors;
    const bool readLocal = !local_.gone();
    const bool readRemote = remote_ != nullptr && !remote_->gone();
    if (readLocal) descriptors.push_back({local_.inputDescriptor(), POLLIN, 0});
    if (readRemote) descriptors.push_back({remote_->inputDescriptor(), POLLIN, 0});
    if (signals_ != nullptr) descriptors.push_back({signals_->descriptor(), POLLIN, 0});
    const int ready = ::poll(descriptors.data(), descriptors.size(), pollTimeout(nextDeadline(deadline)));
    if (ready < 0 && errno != EINTR) {
      end(Ending::sysopLeft);
      return;
    }
    const auto now = Clock::now();
    std::size_t at = 0;
    // Steps through descriptors in the order they were added, so the calls below must keep that
    // order and the same conditions. The flags are fixed before the poll because a side may be
    // gone after its read.
    const auto readable = [&] { return ready > 0 && (descriptors[at++].revents & (POLLIN | POLLHUP | POLLERR)) != 0; };
    if (readLocal && readable()) readSide(local_, Origin::sysop, now);
    if (readRemote && readable()) readSide(*remote_, Origin::caller, now);
    if (signals_ != nullptr && readable()) readSignal();
    expire(now);
    if (queue_.size() > queued || ending() != Ending::none) return;
    if (deadline && Clock::now() >= *deadline) return;
  }
}

void InputPump::readSide(TerminalSide& side, Origin origin, Clock::time_point now) {
  std::vector<int> keys;
  const bool open = side.readKeys(keys, now);
  for (const int key : keys) {
    // A caller's extended key has no meaning to the door: it is dropped
    // whole rather than passed on as ESC or letters.
    if (origin == Origin::caller && isExtendedKey(key)) continue;
    queue_.push_back({origin, key});
  }
  // Keys that came with the hang-up are queued by now, so take can still return them.
  if (!open) end(origin == Origin::caller ? Ending::callerHungUp : Ending::sysopLeft);
}

void InputPump::readSignal() {
  const auto signal = signals_->take();
  if (!signal) return;
  if (*signal == SIGWINCH) {
    local_.repaint();
    return;
  }
  end(Ending::signalled);
}

void InputPump::expire(Clock::time_point now) {
  std::vector<int> keys;
  local_.expireKeys(keys, now);
  for (const int key : keys) queue_.push_back({Origin::sysop, key});
  if (remote_ == nullptr) return;
  keys.clear();
  remote_->expireKeys(keys, now);
  for (const int key : keys) {
    if (!isExtendedKey(key)) queue_.push_back({Origin::caller, key});
  }
}

std::optional<InputPump::Clock::time_point> InputPump::nextDeadline(std::optional<Clock::time_point> deadline) const {
  const TerminalSide* sides[] = {&local_, remote_};
  for (const TerminalSide* side : sides) {
    if (side == nullptr) continue;
    // The earliest deadline wins, so a key timing out wakes the poll even when pump has no
    // deadline.
    if (const auto keyDeadline = side->keyDeadline()) deadline = deadline ? std::min(*deadline, *keyDeadline) : *keyDeadline;
  }
  return deadline;
}

void InputPump::end(Ending why) {
  // The first reason stays, and a side already gone counts as one.
  if (ending() == Ending::none) ending_ = why;
}

}  // namespace lorvex::bbshost
