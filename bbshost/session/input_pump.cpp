#include "bbshost/session/input_pump.h"

#include <cerrno>
#include <csignal>

#include "ansi/pc_keys.h"

namespace lorvex::bbshost {

// One descriptor the pump waits on, and what it stands for.
struct InputPump::Watch {
  enum class What { localInput, localOutput, remoteInput, remoteHangUp, remoteOutput, signals };
  What what;
  pollfd descriptor;
};

InputPump::InputPump(TerminalSide& local, TerminalSide* remote, SignalSource* signals, SessionClock& clock,
                     PumpSettings settings)
    : local_(local),
      remote_(remote),
      signals_(signals),
      clock_(clock),
      settings_(std::move(settings)),
      idle_(remote != nullptr ? settings_.idleLimit : std::chrono::seconds(0), clock.now()) {}

std::optional<SideKey> InputPump::take() {
  if (const auto key = takeSysop()) return key;
  if (callerKeys_.empty()) return std::nullopt;
  const SideKey key{Side::caller, callerKeys_.front()};
  callerKeys_.pop_front();
  return key;
}

std::optional<SideKey> InputPump::takeSysop() {
  if (sysopKeys_.empty()) return std::nullopt;
  const SideKey key{Side::sysop, sysopKeys_.front()};
  sysopKeys_.pop_front();
  return key;
}

Ending InputPump::ending() const {
  if (ending_ != Ending::none) return ending_;
  if (remote_ != nullptr && remote_->gone()) return Ending::callerHungUp;
  if (local_.gone()) return Ending::sysopLeft;
  return Ending::none;
}

std::vector<InputPump::Watch> InputPump::watches(bool withRemote) const {
  std::vector<Watch> watched;
  const auto add = [&](Watch::What what, int fd, short events) {
    if (fd >= 0) watched.push_back({what, {fd, events, 0}});
  };
  if (!local_.gone()) {
    add(Watch::What::localInput, local_.inputDescriptor(), POLLIN);
    add(Watch::What::localOutput, local_.heldOutputDescriptor(), POLLOUT);
  }
  if (withRemote && remote_ != nullptr && !remote_->gone()) {
    // Held back, the connection is still watched for the caller hanging up:
    // POLLRDHUP for a socket's end of input, POLLHUP comes unasked.
    if (callerHeldBack()) {
      add(Watch::What::remoteHangUp, remote_->inputDescriptor(), POLLRDHUP);
    } else {
      add(Watch::What::remoteInput, remote_->inputDescriptor(), POLLIN);
    }
    add(Watch::What::remoteOutput, remote_->heldOutputDescriptor(), POLLOUT);
  }
  if (signals_ != nullptr) add(Watch::What::signals, signals_->descriptor(), POLLIN);
  return watched;
}

void InputPump::pump(std::optional<TimePoint> deadline) {
  const std::size_t queued = sysopKeys_.size() + callerKeys_.size();
  for (;;) {
    if (ending() != Ending::none) return;
    std::vector<Watch> watched = watches(true);
    std::vector<pollfd> descriptors;
    for (const Watch& watch : watched) descriptors.push_back(watch.descriptor);
    const int ready = clock_.wait(descriptors, nextDeadline(deadline));
    if (ready < 0 && errno != EINTR) {
      end(Ending::sysopLeft);
      return;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) watched[i].descriptor.revents = ready > 0 ? descriptors[i].revents : 0;
    serve(watched, nullptr);
    const TimePoint now = clock_.now();
    expire(now);
    checkIdle(now);
    if (sysopKeys_.size() + callerKeys_.size() > queued || ending() != Ending::none) return;
    if (deadline && clock_.now() >= *deadline) return;
  }
}

void InputPump::pollSysop(std::vector<int>& keys) {
  std::vector<Watch> watched = watches(false);
  std::vector<pollfd> descriptors;
  for (const Watch& watch : watched) descriptors.push_back(watch.descriptor);
  const int ready = ::poll(descriptors.data(), descriptors.size(), 0);
  for (std::size_t i = 0; i < watched.size(); ++i) watched[i].descriptor.revents = ready > 0 ? descriptors[i].revents : 0;
  serve(watched, &keys);
  local_.expireKeys(keys, clock_.now());
}

// sysopKeys: the caller's connection is busy (a transfer); the sysop's keys
// go there instead of the queue, and nothing is sent to the caller.
void InputPump::serve(const std::vector<Watch>& watched, std::vector<int>* sysopKeys) {
  const TimePoint now = clock_.now();
  for (const Watch& watch : watched) {
    const short events = watch.descriptor.revents;
    if ((events & (POLLIN | POLLOUT | POLLHUP | POLLERR | POLLRDHUP)) == 0) continue;
    switch (watch.what) {
      case Watch::What::localInput: readSide(local_, Side::sysop, now, sysopKeys); break;
      case Watch::What::localOutput: local_.sendHeld(); break;
      case Watch::What::remoteInput: readSide(*remote_, Side::caller, now, nullptr); break;
      // What the caller sent before it went is of no use any more: the
      // session ends now, as it would when the end of input was read.
      case Watch::What::remoteHangUp: end(Ending::callerHungUp); break;
      case Watch::What::remoteOutput: remote_->sendHeld(); break;
      case Watch::What::signals: readSignal(sysopKeys == nullptr); break;
    }
  }
}

void InputPump::readSide(TerminalSide& side, Side origin, TimePoint now, std::vector<int>* sysopKeys) {
  std::vector<int> keys;
  const auto typedBefore = side.inputCount();
  const bool open = side.readKeys(keys, now);
  // A terminal that asked for a repaint (it attached, it was resized) is
  // painted at once, not at the door's next wait. Nothing else is sent here:
  // what the door paints for the keys read goes out when it next waits.
  if (side.takePaintAsked()) side.flush();
  if (sysopKeys != nullptr) {
    sysopKeys->insert(sysopKeys->end(), keys.begin(), keys.end());
  } else if (origin == Side::caller) {
    queueCallerKeys(keys);
  } else {
    sysopKeys_.insert(sysopKeys_.end(), keys.begin(), keys.end());
  }
  if (origin == Side::caller && side.inputCount() != typedBefore && idle_.activity(now) && settings_.idleWarning) {
    settings_.idleWarning(false);
  }
  if (!open) end(origin == Side::caller ? Ending::callerHungUp : Ending::sysopLeft);
}

// A caller's extended key has no meaning to the door: it is dropped whole
// rather than passed on as ESC or letters.
void InputPump::queueCallerKeys(const std::vector<int>& keys) {
  for (const int key : keys) {
    if (!ansi::isExtendedKey(key)) callerKeys_.push_back(key);
  }
}

void InputPump::readSignal(bool mayPaintCaller) {
  const auto signal = signals_->take();
  if (!signal) return;
  if (*signal == SIGWINCH) {
    resized(mayPaintCaller);
    return;
  }
  end(*signal == SIGHUP && settings_.terminal != TerminalOwner::sysop ? Ending::callerHungUp : Ending::signalled);
}

void InputPump::resized(bool mayPaintCaller) {
  if (settings_.terminal == TerminalOwner::sysop) {
    local_.repaint();
    local_.flush();
  } else if (settings_.terminal == TerminalOwner::caller && remote_ != nullptr) {
    remote_->repaint();
    if (mayPaintCaller) remote_->flush();
  }
}

std::vector<int> InputPump::sysopDescriptors() const {
  std::vector<int> descriptors;
  if (!local_.gone()) descriptors.push_back(local_.inputDescriptor());
  if (signals_ != nullptr) descriptors.push_back(signals_->descriptor());
  return descriptors;
}

void InputPump::callerActive() {
  if (idle_.activity(clock_.now()) && settings_.idleWarning) settings_.idleWarning(false);
}

void InputPump::expire(TimePoint now) {
  std::vector<int> keys;
  local_.expireKeys(keys, now);
  sysopKeys_.insert(sysopKeys_.end(), keys.begin(), keys.end());
  if (remote_ == nullptr) return;
  keys.clear();
  remote_->expireKeys(keys, now);
  queueCallerKeys(keys);
}

// A caller whose keys wait for the door is not idle, though nothing of it
// has been read for a while.
void InputPump::checkIdle(TimePoint now) {
  if (remote_ == nullptr) return;
  if (callerHeldBack() && idle_.activity(now) && settings_.idleWarning) settings_.idleWarning(false);
  const IdleEvent event = idle_.check(now);
  if (event == IdleEvent::warn && settings_.idleWarning) settings_.idleWarning(true);
  if (event == IdleEvent::expire) end(Ending::callerIdle);
}

std::optional<InputPump::TimePoint> InputPump::nextDeadline(std::optional<TimePoint> deadline) const {
  const auto earliest = [&deadline](std::optional<TimePoint> other) {
    if (other) deadline = deadline ? std::min(*deadline, *other) : *other;
  };
  earliest(local_.keyDeadline());
  if (remote_ != nullptr) {
    earliest(remote_->keyDeadline());
    earliest(idle_.deadline());
  }
  return deadline;
}

void InputPump::end(Ending why) {
  if (ending() == Ending::none) ending_ = why;
}

}  // namespace lorvex::bbshost
