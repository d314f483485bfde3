// A door with numbered chatters and logging on, and a probe key that keeps
// both screens as they are at the moment the door waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/cell_grid.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {

struct Snapshot {
  ansi::CellGrid sysop;
  ansi::CellGrid caller;
};

// The glyphs of cells column..column+length-1 of a row.
std::string rowText(const ansi::CellGrid& grid, int column, int row, int length);

// A stretch of a row: its glyphs (code page 437) and their one attribute.
struct CellRun {
  std::string text;
  std::uint8_t attribute;
};
// Checks the runs laid end to end on a row from column on.
void expectRuns(const ansi::CellGrid& grid, int column, int row, const std::vector<CellRun>& runs);


class SysopToolsFixture : public DoorFixture {
 protected:
  // LORVEX.INI with NumChatters, Logging and the extra lines; chatters 1 to
  // count, each with a picture that reads "Picture <k>" at the top left.
  void writeChatterHome(int numChatters, const std::vector<std::string>& extraIniLines = {}, int count = -1);
  void writeChatter(int number, const std::string& description = "Test chatter");
  void queue(const Script& keys);
  // Queues the probe key: the sysop's hook keeps both screens in snapshots_.
  void probe();
  // Runs the chat over the scripted keys, then after on the door before it
  // shuts down.
  void runChat(const std::function<void(Door&)>& after = {});
  // How often the chat screen was drawn again in full.
  int redraws() const;

  std::vector<Snapshot> snapshots_;
};

}  // namespace lorvex::testing
