// What the virtual host gives the host core: its two grids, the scripted
// keys with the virtual clock, services that only record, and the trace.
#pragma once

#include "bbshost/core/host_edges.h"
#include "bbshost/virtual/virtual_host.h"

namespace lorvex {

class VirtualHost::Edges final : public bbshost::HostSides,
                                 public bbshost::HostInput,
                                 public bbshost::HostServices,
                                 public bbshost::HostTrace {
 public:
  explicit Edges(VirtualHost& host) : host_(host) {}

  ansi::CellGrid* sideScreen(bbshost::Side side) override;
  void ringBell(bbshost::Side /*side*/) override {}
  // The grids are the screens: there is no terminal to paint afresh.
  void screenCleared(bbshost::Side /*side*/) override {}
  void sendScreens() override {}

  // A pause mark answers a poll as no key and is passed over by a wait; a
  // wait that finds the script used up ends the input.
  std::optional<bbshost::SideKey> nextKey(bool wait) override;
  bool inputEnded() const override { return host_.exhausted_; }
  void pause(std::uint32_t milliseconds) override;

  void hostLog(std::string_view text) override { host_.hostLog_.emplace_back(text); }
  void timeFrozen(bool frozen) override { host_.timeEvents_.emplace_back(frozen ? "freeze" : "unfreeze"); }
  std::uint32_t freeMemory() override { return host_.memoryFree_; }
  void runShell() override {}
  void download() override {}
  void upload(const std::string& /*path*/) override {}
  // A PEX registered under the name, in any letter case.
  std::optional<bbshost::PexProgram> findPex(const std::string& name, std::string& error) override;
  void doorKeptWaiting() override { host_.hostLog_.emplace_back("script exhausted: door kept waiting"); }

  void tracedColor(std::uint8_t attribute) override { host_.colorsSet_.push_back(attribute); }
  void tracedChar(std::uint8_t ch) override;
  void tracedMenuFunction(int number, const std::string& data) override;
  void tracedScreenFile(const std::string& path) override { host_.screenFiles_.push_back(path); }

 private:
  VirtualHost& host_;
};

}  // namespace lorvex
