/*
 * Feeds the host core from the script and records what it does, all in the VirtualHost that owns
 * this object. nextKey() uses the script up from the front, pause() moves the virtual clock
 * instead of sleeping, and the traced calls append to the records tests read. A wait on an empty
 * script sets exhausted_, which inputEnded() reports.
 */
#include "bbshost/virtual/virtual_host_edges.h"

#include <cctype>

namespace lorvex {
namespace {

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

ansi::CellGrid* VirtualHost::Edges::sideScreen(bbshost::Side side) {
  return &host_.sides_[side == bbshost::Side::sysop ? 0 : 1];
}

std::optional<bbshost::SideKey> VirtualHost::Edges::nextKey(bool wait) {
  auto& script = host_.script_;
  while (!script.empty()) {
    const ScriptedKey key = script.front();
    script.pop_front();
    // A poll uses the mark up too: with a mark and then 'a' queued, the first poll gets no key,
    // the second 'a'.
    if (key.key == kPauseMark) {
      if (!wait) return std::nullopt;
      continue;
    }
    return bbshost::SideKey{key.origin == KeyOrigin::kSysop ? bbshost::Side::sysop : bbshost::Side::caller, key.key};
  }
  if (wait) host_.exhausted_ = true;
  return std::nullopt;
}

void VirtualHost::Edges::pause(std::uint32_t milliseconds) {
  host_.clockMs_ += milliseconds;
  host_.delays_.push_back(milliseconds);
}

std::optional<bbshost::PexProgram> VirtualHost::Edges::findPex(const std::string& name, std::string& error) {
  for (const auto& [registered, main] : host_.pexes_) {
    if (upperCase(registered) != upperCase(name)) continue;
    // An init-capture: clang before 16 cannot capture a structured binding.
    return [main = main](const LorvexHostApi* api, int argc, const char* const* argv) { return runPex(api, argc, argv, main); };
  }
  error = "No PEX named " + name + " in the virtual host";
  return std::nullopt;
}

void VirtualHost::Edges::tracedChar(std::uint8_t ch) {
  host_.charsPut_.push_back(static_cast<char>(ch));
  if (ch == 7) ++host_.bells_;
}

void VirtualHost::Edges::tracedMenuFunction(int number, const std::string& data) {
  // Recorded first, so the action already finds its own call in menuCalls().
  host_.menuCalls_.push_back({number, data});
  if (host_.menuAction_) host_.menuAction_(number, data);
}

}  // namespace lorvex
