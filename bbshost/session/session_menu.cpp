// The host's menu functions and screen files.
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "ansi/ansi_interpreter.h"
#include "bbshost/session/pex_loader.h"
#include "bbshost/session/session.h"

namespace lorvex::bbshost {
namespace {

constexpr int kMenuShell = 7;
constexpr int kMenuDownload = 32;
constexpr int kMenuUpload = 33;
constexpr int kMenuShowFile = 39;
constexpr int kMenuRunPex = 60;
// A PEX running a PEX running a PEX...: deeper than this is a loop.
constexpr int kDeepestPex = 8;

// Gives nullopt for a missing path, a directory or a file that can't be opened, but an empty
// string for an empty file. With the error_code, a failed lookup counts as no regular file instead
// of throwing.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Splits at runs of whitespace and knows no quoting, so no word can hold a blank; blank text gives
// an empty vector.
std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> result;
  for (std::string word; stream >> word;) result.push_back(word);
  return result;
}

}  // namespace

void Session::menuFunction(int number, const char* data) {
  const std::string text = data != nullptr ? data : "";
  flush();
  // Once the session is ending no menu function starts, and an unknown number isn't logged either.
  if (pump_.ending() != Ending::none) return;
  switch (number) {
    case kMenuShell: runShell(); return;
    case kMenuShowFile: showFile(text); return;
    case kMenuRunPex: runPexMenu(text); return;
    case kMenuDownload: download(); return;
    case kMenuUpload: upload(text); return;
    default: log_.write("menu function " + std::to_string(number) + " is unknown"); return;
  }
}

// The caller's keys wait in the connection meanwhile and are read after.
void Session::runShell() {
  if (!ports_.runShell) {
    // On the sysop's bottom row only, until the sysop's next key.
    sysopNotice_.show(local_, "The shell is not available here.", 0x4F);
    local_.flush();
    log_.write("menu function 7 not available");
    return;
  }
  flush();
  log_.write("sysop shell started");
  ports_.runShell();
  log_.write("sysop shell ended");
  pump_.callerActive();
  repaintLocal();
}

// A file shown to both sides: ANSI art as it is, plain text a screenful at
// a time. A relative name is looked for in the home directory too.
void Session::showFile(const std::string& name) {
  std::optional<std::string> bytes = readWholeFile(name);
  // The first try is relative to the working directory, so a file there wins over one in the home
  // directory.
  if (!bytes && !name.empty()) bytes = readWholeFile(std::filesystem::path(setup_.homeDir) / name);
  if (!bytes) {
    printLine("File not found: " + name);
    return;
  }
  log_.write("showing file " + name);
  // One ESC byte anywhere makes the whole file a picture, painted in one go without the stops of
  // the line loop below.
  if (bytes->find('\x1b') != std::string::npos) {
    output([&](ansi::CellGrid& grid) { ansi::paintAnsi(grid, *bytes); });
    return;
  }
  std::istringstream lines(*bytes);
  listStart();
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Ctrl-Z is the DOS end-of-file mark: the line that holds it and all that follows stay
    // unshown.
    if (line.find('\x1a') != std::string::npos) break;
    output([&](ansi::CellGrid& grid) { ansi::paintAnsi(grid, line + "\r\n"); });
    if (!listLine()) return;
  }
}

// "menu 2 north" runs "menu" with the arguments "2" and "north"; its result is dropped.
void Session::runPexMenu(const std::string& data) {
  const std::vector<std::string> parts = words(data);
  if (parts.empty()) return;
  int result = 0;
  runNamed(parts.front(), std::vector<std::string>(parts.begin() + 1, parts.end()), result);
}

// True means that the program ran; result is left untouched when it did not.
bool Session::runNamed(const std::string& name, const std::vector<std::string>& arguments, int& result) {
  if (pexDepth_ >= kDeepestPex) {
    printLine("PEX " + name + " not run: too many PEX programs running");
    return false;
  }
  std::string error;
  auto pex = PexLibrary::load(setup_.pexDir, name, error);
  if (!pex) {
    printLine(error);
    log_.write(error);
    return false;
  }
  log_.write("running PEX " + pex->file().string());
  // A PEX may be started by another one: the outer program's exitCode_ is put aside and comes back
  // after the run, so what the inner one leaves there doesn't reach it.
  const int outerExit = exitCode_;
  exitCode_ = -1;
  result = run(pex->entry(), arguments);
  log_.write("PEX " + name + " returned " + std::to_string(result));
  exitCode_ = outerExit;
  return true;
}

// Returns 0 when the file was shown and 2 for a null path or an unreadable file. Unlike showFile
// it prints no message and doesn't try the home directory.
int Session::showScreenFile(const char* path) {
  if (path == nullptr) return 2;
  const auto bytes = readWholeFile(path);
  if (!bytes) return 2;
  // Stays empty if output never runs the callback, and attribute_ then keeps its value.
  std::optional<std::uint8_t> painted;
  output([&](ansi::CellGrid& grid) {
    ansi::paintAnsi(grid, *bytes);
    painted = grid.attribute();
  });
  if (painted) attribute_ = *painted;
  return 0;
}

}  // namespace lorvex::bbshost
