#include "bbshost/session/session_edges.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "bbshost/session/available_memory.h"
#include "bbshost/session/pex_loader.h"

namespace lorvex::bbshost {

ansi::CellGrid* Session::Edges::sideScreen(Side side) {
  if (side == Side::sysop) return &session_.local_.paint();
  auto& remote = session_.remote_;
  return remote && !remote->gone() ? &remote->paint() : nullptr;
}

void Session::Edges::ringBell(Side side) {
  if (side == Side::sysop) {
    session_.local_.bell();
  } else if (session_.remote_) {
    session_.remote_->bell();
  }
}

void Session::Edges::screenCleared(Side side) {
  if (side == Side::sysop) {
    session_.local_.repaint();
  } else if (session_.remote_ && !session_.remote_->gone()) {
    session_.remote_->repaint();
  }
}

// Keys already queued (those of one read: a paste, a burst on a slow link)
// are handed over without sending anything: what the door paints for all of
// them goes out in one write per side, once no key is queued and the door is
// about to wait, or to look for a key with a poll (with what the session's
// timer paints, in the same write). A sysop's key takes away
// the host's notice on the sysop's bottom row.
//
// A poll that finds nothing queued reads what has arrived, except once
// after a poll whose read brought keys (with no wait since): that one
// answers none. A door that drops keys until a poll finds none (the pause
// PEX) so stops under a flood, and a door that only polls still gets every
// key.
std::optional<SideKey> Session::Edges::nextKey(bool wait) {
  InputPump& pump = session_.pump_;
  bool polled = false;
  if (wait) pollRead_ = false;
  for (;;) {
    if (pump.ending() != Ending::none) {
      // What the caller typed before it went is still the door's to read: a
      // line typed while the door was busy (Eliza typing, a MaftFade frame)
      // reaches the log. Only the caller's: the sysop's could start a shell
      // or a transfer after the end.
      if (const auto typed = pump.takeCaller()) return typed;
      session_.flush();
      noteEnding();
      return std::nullopt;
    }
    if (const auto queued = pump.take()) {
      if (queued->side == Side::sysop) session_.sysopNotice_.clear();
      return queued;
    }
    if (polled) return std::nullopt;
    const auto deadline = session_.serveTimer(std::nullopt);
    session_.flush();
    if (wait) {
      pump.pump(deadline);
      continue;
    }
    if (std::exchange(pollRead_, false)) return std::nullopt;
    pump.pump(session_.clock_.now());
    polled = true;
    pollRead_ = !pump.empty();
  }
}

void Session::Edges::pause(std::uint32_t milliseconds) {
  session_.flush();
  pollRead_ = false;
  InputPump& pump = session_.pump_;
  SessionClock& clock = session_.clock_;
  const auto deadline = clock.now() + std::chrono::milliseconds(milliseconds);
  while (pump.ending() == Ending::none && clock.now() < deadline) {
    const auto next = session_.serveTimer(deadline);
    session_.flush();
    pump.pump(next);
  }
}

void Session::Edges::timeFrozen(bool frozen) {
  session_.log_.write(frozen ? "caller's time frozen" : "caller's time running again");
}

std::uint32_t Session::Edges::freeMemory() { return availableMemory(); }

std::optional<PexProgram> Session::Edges::findPex(const std::string& name, std::string& error) {
  auto loaded = PexLibrary::load(session_.setup_.pexDir, name, error);
  if (!loaded) return std::nullopt;
  session_.log_.write("running PEX " + loaded->file().string());
  auto library = std::make_shared<PexLibrary>(std::move(*loaded));
  return [library](const LorvexHostApi* api, int argc, const char* const* argv) {
    return library->entry()(api, argc, argv);
  };
}

void Session::Edges::doorKeptWaiting() {
  session_.log_.write("the door kept waiting after the session ended");
  if (session_.ports_.onStuck) session_.ports_.onStuck();
}

void Session::Edges::noteEnding() {
  if (endingNoted_) return;
  endingNoted_ = true;
  session_.log_.write(endingText(session_.pump_.ending()));
}

}  // namespace lorvex::bbshost
