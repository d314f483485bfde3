// lorvexcfg's main screen: the chatter files, the preview and the main menu.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ansi/cell_grid.h"
#include "editor/chatter_file.h"
#include "editor/console/console.h"
#include "editor/screen_file_channel.h"
#include "editor/screen_unit.h"

namespace lorvex::editor {

// How the editor ended: the exit code and, when it ended on a problem, one
// line saying what (the file, the line, what was wrong; for a missing
// LORVEX1.ANS, the folder it was looked for in).
struct EditorOutcome {
  int exitCode = 0;
  std::string problem;
};

inline constexpr int kExitSaved = 0;
inline constexpr int kExitNoScreenFile = 1;
inline constexpr int kExitBadTerminal = 2;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFileProblem = 3;
inline constexpr int kExitInputClosed = 4;

// One run of the editor over the chatter files of directory.
class ChatterEditor {
 public:
  ChatterEditor(Console& console, std::filesystem::path directory);

  // Start-up (with the clean-up of temporaries that dead runs left), the
  // main menu until ESC, and the exit screen.
  EditorOutcome run();

  // Draws LORVEX<n>.ANS (LORVEX1.ANS when that one is missing) and captures it
  // as the background; false, with background and screen as they were, when
  // it cannot be opened.
  bool ShowChatterScreen();
  // Loads LORVEX<n>.CFG with the defaults; false on a bad file (see problem()).
  bool LoadChatter();
  // Writes LORVEX<n>.CFG, with the signals that end the program held back
  // meanwhile, keeping what another lorvexcfg saved there since it was loaded
  // in the parts not edited here; false on a write error (see problem()).
  bool SaveChatter();

  std::uint8_t chatterNumber() const { return chatterNumber_; }
  const ChatterDef& chatter() const { return chatter_; }
  const std::string& problem() const { return problem_; }

 private:
  enum class Next { kMenu, kQuit, kFailed };

  bool FileExists(const std::string& name) const;
  void drawMainMenu();
  Next takeKey(std::uint8_t key);
  Next changeChatter(int step);
  Next enterChatterNumber();
  void enterDescription();
  void exitScreen();
  Next showAndLoad();

  ScreenUnit unit_;
  ScreenFileChannel channel_;
  std::filesystem::path directory_;
  ansi::CellGrid background_;
  ChatterDef chatter_;
  ChatterDef loaded_;  // chatter_ as it was loaded, to tell the parts edited since
  std::uint8_t chatterNumber_ = 1;
  std::string problem_;
};

}  // namespace lorvex::editor
