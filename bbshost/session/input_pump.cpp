#include "bbshost/session/input_pump.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <span>

#include "ansi/pc_keys.h"

namespace lorvex::bbshost {

// The descriptors the pump waits on, in the form poll takes, and what each
// stands for. There are never more than six, so they live on the stack: the
// pump builds them for every wait.
class InputPump::Watches {
 public:
  enum class What { localInput, localOutput, remoteInput, remoteHangUp, remoteOutput, signals };

  void add(What what, int fd, short events) {
    if (fd < 0) return;
    what_[count_] = what;
    descriptors_[count_] = {fd, events, 0};
    ++count_;
  }
  std::span<pollfd> descriptors() { return {descriptors_.data(), count_}; }
  std::size_t size() const { return count_; }
  What what(std::size_t i) const { return what_[i]; }
  short events(std::size_t i) const { return descriptors_[i].revents; }
  // A poll that failed or timed out left nothing to serve.
  void clearEvents() {
    for (pollfd& descriptor : descriptors()) descriptor.revents = 0;
  }

 private:
  static constexpr std::size_t kMost = 6;
  std::array<What, kMost> what_{};
  std::array<pollfd, kMost> descriptors_{};
  std::size_t count_ = 0;
};

const char* endingText(Ending ending) {
  switch (ending) {
    case Ending::callerHungUp: return "caller hung up";
    case Ending::callerIdle: return "caller sent nothing for the idle limit: taken as hung up";
    case Ending::signalled: return "host told to stop by a signal";
    case Ending::sysopLeft: return "sysop's terminal closed";
    case Ending::pageUnanswered: return "the sysop was paged and did not come: taken as the sysop ending the chat";
    case Ending::none: break;
  }
  return "";
}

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
  return takeCaller();
}

std::optional<SideKey> InputPump::takeCaller() {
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

InputPump::Watches InputPump::watches(bool withRemote) const {
  Watches watched;
  using What = Watches::What;
  if (!local_.gone()) {
    watched.add(What::localInput, local_.inputDescriptor(), POLLIN);
    watched.add(What::localOutput, local_.heldOutputDescriptor(), POLLOUT);
  }
  if (withRemote && remote_ != nullptr && !remote_->gone()) {
    // Held back, the connection is still watched for the caller hanging up:
    // POLLRDHUP for a socket's end of input, POLLHUP comes unasked.
    if (callerHeldBack()) {
      watched.add(What::remoteHangUp, remote_->inputDescriptor(), POLLRDHUP);
    } else {
      watched.add(What::remoteInput, remote_->inputDescriptor(), POLLIN);
    }
    watched.add(What::remoteOutput, remote_->heldOutputDescriptor(), POLLOUT);
  }
  if (signals_ != nullptr) watched.add(What::signals, signals_->descriptor(), POLLIN);
  return watched;
}

void InputPump::pump(std::optional<TimePoint> deadline) {
  const std::size_t queued = sysopKeys_.size() + callerKeys_.size();
  for (;;) {
    if (ending() != Ending::none) return;
    Watches watched = watches(true);
    const int ready = clock_.wait(watched.descriptors(), nextDeadline(deadline));
    if (ready < 0 && errno != EINTR) {
      end(Ending::sysopLeft);
      return;
    }
    if (ready <= 0) watched.clearEvents();
    // One reading of the clock stands for the whole turn: what was read, what
    // expired and whether the deadline passed.
    const TimePoint now = clock_.now();
    serve(watched, now, nullptr);
    expire(now);
    checkIdle(now);
    if (sysopKeys_.size() + callerKeys_.size() > queued || ending() != Ending::none) return;
    if (deadline && now >= *deadline) return;
  }
}

void InputPump::pollSysop(std::vector<int>& keys) {
  Watches watched = watches(false);
  const auto descriptors = watched.descriptors();
  if (::poll(descriptors.data(), descriptors.size(), 0) <= 0) watched.clearEvents();
  const TimePoint now = clock_.now();
  serve(watched, now, &keys);
  local_.expireKeys(keys, now);
}

// sysopKeys: the caller's connection is busy (a transfer); the sysop's keys
// go there instead of the queue, and nothing is sent to the caller.
void InputPump::serve(const Watches& watched, TimePoint now, std::vector<int>* sysopKeys) {
  using What = Watches::What;
  for (std::size_t i = 0; i < watched.size(); ++i) {
    if ((watched.events(i) & (POLLIN | POLLOUT | POLLHUP | POLLERR | POLLRDHUP)) == 0) continue;
    switch (watched.what(i)) {
      case What::localInput: readSide(local_, Side::sysop, now, sysopKeys); break;
      case What::localOutput: local_.sendHeld(); break;
      case What::remoteInput: readSide(*remote_, Side::caller, now, nullptr); break;
      // What the caller sent before it went is of no use any more: the
      // session ends now, without the door working through the flood held.
      case What::remoteHangUp:
        callerKeys_.clear();
        end(Ending::callerHungUp);
        break;
      case What::remoteOutput: remote_->sendHeld(); break;
      case What::signals: readSignal(sysopKeys == nullptr); break;
    }
  }
}

void InputPump::readSide(TerminalSide& side, Side origin, TimePoint now, std::vector<int>* sysopKeys) {
  std::vector<int>& keys = keysRead_;
  keys.clear();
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
  if (!local_.holdingKeys() && (remote_ == nullptr || !remote_->holdingKeys())) return;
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
