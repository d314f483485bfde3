// What a host adds to the host core: the screens it keeps, where its keys
// come from, and the services that reach outside the core.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/cell_grid.h"
#include "bbshost/core/side.h"
#include "host/pex_api.h"

namespace lorvex::bbshost {

// A PEX ready to run: its entry function, with whatever keeps it loaded.
using PexProgram = std::function<int(const LorvexHostApi* api, int argc, const char* const* argv)>;

// The screen each side keeps of what the door painted.
class HostSides {
 public:
  virtual ~HostSides() = default;
  // The side's screen to paint on, or null while nobody is there to see it.
  virtual ansi::CellGrid* sideScreen(Side side) = 0;
  virtual void ringBell(Side side) = 0;
  // The door cleared the side's screen ("\f"): what the side's terminal shows
  // is to be painted afresh and in full, whatever the host believes it shows
  // (a terminal may have lost its screen), with the door's redraw after the
  // clear.
  virtual void screenCleared(Side side) = 0;
  // Sends what the door painted since the last time.
  virtual void sendScreens() = 0;
};

// The keys of both sides, oldest first.
class HostInput {
 public:
  virtual ~HostInput() = default;
  // The next key; with wait set it waits for one. Empty when polling found
  // none, and once no key can come any more (see inputEnded).
  virtual std::optional<SideKey> nextKey(bool wait) = 0;
  // True once the session is over (the caller hung up, the script ran out):
  // every wait is then answered as the sysop ending the door would answer it.
  virtual bool inputEnded() const = 0;
  // A pause of the door's; keys typed meanwhile stay queued.
  virtual void pause(std::uint32_t milliseconds) = 0;
};

// What reaches outside the two screens and the keys.
class HostServices {
 public:
  virtual ~HostServices() = default;
  virtual void hostLog(std::string_view text) = 0;
  virtual void timeFrozen(bool frozen) = 0;
  virtual std::uint32_t freeMemory() = 0;
  // Menu function 7, and Alt-J when no hook takes it.
  virtual void runShell() = 0;
  // Menu functions 32 and 33.
  virtual void download() = 0;
  virtual void upload(const std::string& path) = 0;
  // The PEX called name; empty, with a one-line message in error, when there is none.
  virtual std::optional<PexProgram> findPex(const std::string& name, std::string& error) = 0;
  // The door went on waiting long after the session ended; the core stops
  // serving it after this.
  virtual void doorKeptWaiting() = 0;
};

// A record of the door's calls, for hosts that keep one (the tests').
class HostTrace {
 public:
  virtual ~HostTrace() = default;
  virtual void tracedColor(std::uint8_t attribute) = 0;
  virtual void tracedChar(std::uint8_t ch) = 0;
  // Called before the menu function runs.
  virtual void tracedMenuFunction(int number, const std::string& data) = 0;
  virtual void tracedScreenFile(const std::string& path) = 0;
};

}  // namespace lorvex::bbshost
