// What the session gives the host core: the two terminal sides, the keys the
// input pump reads from both, and the services of a real machine.
#pragma once

#include "bbshost/core/host_edges.h"
#include "bbshost/session/session.h"

namespace lorvex::bbshost {

class Session::Edges final : public HostSides, public HostInput, public HostServices {
 public:
  explicit Edges(Session& session) : session_(session) {}

  // The caller's side is no one's once the caller has gone.
  ansi::CellGrid* sideScreen(Side side) override;
  void ringBell(Side side) override;
  // The side's terminal gets the whole screen at the next flush, in one write.
  void screenCleared(Side side) override;
  void sendScreens() override { session_.flush(); }

  // Every wait first sends what the door painted: one write per wait.
  std::optional<SideKey> nextKey(bool wait) override;
  bool inputEnded() const override { return session_.pump_.ending() != Ending::none; }
  void pause(std::uint32_t milliseconds) override;

  void hostLog(std::string_view text) override { session_.log_.write(std::string(text)); }
  void timeFrozen(bool frozen) override;
  std::uint32_t freeMemory() override;
  void runShell() override { session_.runShell(); }
  void download() override { session_.download(); }
  void upload(const std::string& path) override { session_.upload(path); }
  // Loaded from the PEX directory and kept loaded while it runs.
  std::optional<PexProgram> findPex(const std::string& name, std::string& error) override;
  void doorKeptWaiting() override;

 private:
  // Written to the host log once, when the input is first found ended.
  void noteEnding();

  Session& session_;
  bool endingNoted_ = false;
  // The last poll read the sides and found keys (see nextKey).
  bool pollRead_ = false;
};

}  // namespace lorvex::bbshost
