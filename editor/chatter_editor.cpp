/*
 * Runs an editing session over one folder: a screen file is shown, the matching .CFG loaded, then
 * the menu is drawn and a key taken until ESC or a failure. The screen comes first because showing
 * it can change the chatter number that loading and saving build their file names from. chatter_
 * takes the edits while loaded_ stays as read, and a save passes both so that edited parts can be
 * told from untouched ones. Moving to another chatter saves the present one first.
 */
#include "ansi/pc_keys.h"
#include "editor/chatter_editor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "ansi/cp437.h"
#include "chatter/chatter_format.h"
#include "editor/chatter_temporaries.h"
#include "editor/console/signal_hold.h"
#include "editor/field_editors.h"
#include "editor/preview.h"
#include "editor/screen_text.h"

namespace lorvex::editor {
namespace {

// Two digits at most, which is also what the number entry field accepts.
constexpr std::uint8_t kLastChatter = 99;
constexpr char kEndOfFile = '\x1A';

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// The folder as a full path for a message, with any control character shown as '?'.
std::string shownFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(folder, ignored).lexically_normal();
  // Normalising "/bbs/." leaves "/bbs/", whose filename is empty; the parent path drops that last
  // slash. The root has nothing to drop and stays "/".
  if (full.filename().empty() && full != full.root_path()) full = full.parent_path();
  std::string text = full.string();
  for (char& c : text) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would turn
    // into '?' as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
  }
  return text;
}

// Why LORVEX1.ANS cannot be opened, when it is not simply absent (the file
// or the folder is another user's, say); empty otherwise.
std::string unreadableScreenNote(const std::filesystem::path& folder) {
  const std::filesystem::path screen = folder / chatterFileName(1, ".ANS");
  // errno is looked at only after fopen has failed, since a non-null pointer ends the test first.
  if (FilePointer(std::fopen(screen.c_str(), "rb")) != nullptr || errno == ENOENT || errno == ENOTDIR) return "";
  return "cannot read " + shownFolder(screen) + ": " + std::strerror(errno);
}

// Where the editor looked for LORVEX1.ANS, and how to make it look elsewhere;
// or, when it is there, why it could not be read.
std::string missingScreenNote(const std::filesystem::path& folder) {
  if (const std::string unreadable = unreadableScreenNote(folder); !unreadable.empty()) return unreadable;
  std::error_code ignored;
  // With the error code overload a folder that cannot be examined gives false instead of throwing.
  const std::string where = std::filesystem::is_directory(folder, ignored)
                                ? "LORVEX1.ANS is not in " + shownFolder(folder)
                                : "there is no folder " + shownFolder(folder);
  return where + "; run lorvexcfg in the folder of the chatter files, or name it: lorvexcfg FOLDER";
}

// The number right-aligned in two columns.
std::string twoColumns(int number) {
  std::string text = std::to_string(number);
  return text.size() < 2 ? " " + text : text;
}

}  // namespace

ChatterEditor::ChatterEditor(Console& console, std::filesystem::path directory)
    : unit_(InitScreenUnit(console)), channel_(console), directory_(std::move(directory)) {}

EditorOutcome ChatterEditor::run() {
  Console& console = unit_.console();
  removeStaleTemporaries(directory_);
  try {
    if (!ShowChatterScreen()) {
      console.newLine();
      console.write("LORVEX1.ANS missing !");
      console.newLine();
      console.newLine();
      return {kExitNoScreenFile, missingScreenNote(directory_)};
    }
    // A file that fails to load skips both the menu and the save below, so it is not overwritten
    // with half-read values.
    Next next = LoadChatter() ? Next::kMenu : Next::kFailed;
    while (next == Next::kMenu) {
      drawMainMenu();
      next = takeKey(readMenuKey(unit_));
    }
    // The order matters: after kFailed nothing more is saved, and problem_ still holds the message
    // of the step that failed.
    if (next == Next::kFailed || !SaveChatter()) return {kExitFileProblem, problem_};
  } catch (const InputClosed&) {
    // The terminal went away: keep what was edited, as every way out does.
    if (!SaveChatter()) return {kExitFileProblem, problem_};
    return {kExitInputClosed, "input ended; " + chatterFileName(chatterNumber_, ".CFG") + " saved"};
  }
  exitScreen();
  return {kExitSaved, ""};
}

// An empty name would make the path the folder itself. A file that exists but cannot be opened
// counts as missing.
bool ChatterEditor::FileExists(const std::string& name) const {
  return !name.empty() && FilePointer(std::fopen((directory_ / name).c_str(), "rb")) != nullptr;
}

// The file goes to the ANSI driver up to its end or its first Ctrl-Z, onto
// the screen as it stands: a screen file clears the screen itself.
bool ChatterEditor::ShowChatterScreen() {
  // The fallback changes chatterNumber_ itself, so with no LORVEX7.ANS, asking for chatter 7 goes
  // on to load and save LORVEX1.CFG.
  std::string name = chatterFileName(chatterNumber_, ".ANS");
  if (!FileExists(name)) {
    chatterNumber_ = 1;
    name = chatterFileName(chatterNumber_, ".ANS");
  }
  const FilePointer file(std::fopen((directory_ / name).c_str(), "rb"));
  if (!file) return false;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    const std::string_view chunk(buffer, got);
    const std::size_t end = chunk.find(kEndOfFile);
    // Without a Ctrl-Z, end is npos and substr gives the whole chunk; with one at offset 100, the
    // first 100 bytes go out.
    channel_.send(chunk.substr(0, end));
    if (end != std::string_view::npos || got < sizeof buffer) break;
  }
  // Captured before any preview or menu is drawn, so copying it back wipes them.
  background_ = unit_.console().grid();
  return true;
}

bool ChatterEditor::LoadChatter() {
  const bool loaded =
      loadChatterFile(directory_ / chatterFileName(chatterNumber_, ".CFG"), chatterNumber_, chatter_, problem_);
  // Copied after the defaults are applied, so a filled-in default does not count as an edit.
  loaded_ = chatter_;
  return loaded;
}

bool ChatterEditor::SaveChatter() {
  // Being a named object, it lasts until the save has returned.
  const SignalHold hold;
  return saveChatterChanges(directory_ / chatterFileName(chatterNumber_, ".CFG"), chatterNumber_, loaded_, chatter_,
                            problem_);
}

void ChatterEditor::drawMainMenu() {
  Console& console = unit_.console();
  unit_.SetCursorShape(kCursorHidden);
  // Starting from the clean background removes the previous preview, whose windows, clock or names
  // may have moved, and whatever an entry field left on rows 24 and 25.
  console.copyCells(background_);
  DrawPreview(unit_, chatter_);
  console.moveTo(1, 24);
  unit_.WriteColored(
      "@X5E  W@X5Findows   @X5EC@X5Folors   @X5ET@X5Fime   @X5EN@X5Fames   @X5ED@X5Fescription   @X5E# @X5FChatter");
  unit_.WriteColored("   @X5BESC @X5FSave & Quit  ");
  console.moveTo(1, 25);
  unit_.WriteColored("@X07  Current chatter : @X03#@X0B");
  console.write(twoColumns(chatterNumber_));
  unit_.WriteColored(" @X02(@X0A");
  console.write(chatter_.Description);
  unit_.WriteColored("@X02)");
  // Through column 79: column 80 keeps the screen file's cell.
  const int blanks = 53 - static_cast<int>(chatter_.Description.size());
  // The text before the description takes 25 columns and the closing bracket one: a description of
  // 10 characters ends at column 36, and 43 blanks reach 79. The count is signed because a
  // description over 53 characters makes it negative.
  if (blanks > 0) console.write(std::string(static_cast<std::size_t>(blanks), ' '));
}

ChatterEditor::Next ChatterEditor::takeKey(std::uint8_t key) {
  switch (key) {
    case 0: {
      // Extended keys come as 0 followed by a scan code. It is read even when no case wants it, or
      // the menu would take it for the next key.
      const std::uint8_t scan = unit_.ReadRawKey();
      if (scan == ansi::kScanLeft || scan == ansi::kScanUp) return changeChatter(-1);
      if (scan == ansi::kScanRight || scan == ansi::kScanDown) return changeChatter(+1);
      return Next::kMenu;
    }
    case '#': return enterChatterNumber();
    case 'W': WindowEditor(unit_, background_, chatter_); break;
    case 'C': ColorEditor(unit_, background_, chatter_); break;
    case 'T': ClockEditor(unit_, background_, chatter_); break;
    case 'N': NameEditor(unit_, background_, chatter_); break;
    case 'D': enterDescription(); break;
    case ansi::kKeyEscape: return Next::kQuit;
    default: break;
  }
  return Next::kMenu;
}

// The save must precede the step, as the file name comes from chatterNumber_. At 1 and 99 the
// number does not wrap, but the chatter is still saved, shown and loaded again.
ChatterEditor::Next ChatterEditor::changeChatter(int step) {
  if (!SaveChatter()) return Next::kFailed;
  if (step < 0 && chatterNumber_ > 1) --chatterNumber_;
  if (step > 0 && chatterNumber_ < kLastChatter) ++chatterNumber_;
  return showAndLoad();
}

ChatterEditor::Next ChatterEditor::showAndLoad() {
  // The result is ignored on purpose: without a screen file the old background stays and the .CFG
  // is loaded all the same.
  ShowChatterScreen();
  return LoadChatter() ? Next::kMenu : Next::kFailed;
}

ChatterEditor::Next ChatterEditor::enterChatterNumber() {
  if (!SaveChatter()) return Next::kFailed;
  Console& console = unit_.console();
  console.moveTo(1, 24);
  console.setAttribute(0x07);
  console.clearToEndOfLine();
  unit_.SetCursorShape(kCursorNormal);
  const std::string entry = unit_.InputField(1, 24, 0x1E, 0x0F, "1", "Enter new chatter # : ", 2, "0123456789");
  unit_.SetCursorShape(kCursorHidden);
  const int number = TextToInt(entry);
  // An entry that reads as 0 selects chatter 1, as there is no chatter 0.
  chatterNumber_ = static_cast<std::uint8_t>(number == 0 ? 1 : number);
  return showAndLoad();
}

void ChatterEditor::enterDescription() {
  Console& console = unit_.console();
  console.moveTo(1, 24);
  console.setAttribute(0x07);
  console.clearToEndOfLine();
  console.moveTo(1, 25);
  console.clearToEndOfLine();
  unit_.WriteAt(1, 24, 0x0F, "Enter a description for this chatter");
  unit_.SetCursorShape(kCursorNormal);
  // Editing works on a copy, so if InputClosed leaves EditLine, the save in run() writes the old
  // description.
  std::string copy = chatter_.Description;
  unit_.EditLine(1, 25, copy, static_cast<std::uint8_t>(kDescriptionCapacity), 0x1E, 0x70, 0x13, kDescriptionCapacity);
  chatter_.Description = copy;
  unit_.SetCursorShape(kCursorHidden);
}

void ChatterEditor::exitScreen() {
  using namespace ansi::literals;
  Console& console = unit_.console();
  console.setAttribute(0x07);
  console.clearScreen();
  unit_.WriteAt(1, 1, 0x5E, CenterText("Lorvex Chatter Config 2.1  ■  [ZEK] Productions"_cp437, 80, ' '));
  // Back to 0x07, so that text printed after the program does not take on the title's colours.
  console.setAttribute(0x07);
  console.moveTo(1, 3);
  unit_.SetCursorShape(kCursorNormal);
}

}  // namespace lorvex::editor
