// The host's menu functions, screen files and PEX runs.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "ansi/ansi_interpreter.h"
#include "bbshost/core/host_core.h"
#include "bbshost/core/path_case.h"
#include "bbshost/core/text_rows.h"

namespace lorvex::bbshost {
namespace {

constexpr int kMenuShell = 7;
constexpr int kMenuDownload = 32;
constexpr int kMenuUpload = 33;
constexpr int kMenuShowFile = 39;
constexpr int kMenuRunPex = 60;
// A PEX running a PEX running a PEX...: deeper than this is a loop.
constexpr int kDeepestPex = 8;

// Files are read a piece at a time: one of any size is shown in bounded memory.
constexpr std::size_t kFilePiece = 64 * 1024;
constexpr char kEscape = '\x1b';
constexpr char kPressAKey[] = "Press any key to continue";

bool isRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  if (!isRegularFile(path)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The file the sysop named: as written, then in the home directory when the
// name is relative; each with its letters in any case (the door's field
// types capitals, files on Linux are often lower case).
std::optional<std::filesystem::path> findNamedFile(const std::string& name, const std::filesystem::path& home) {
  if (name.empty()) return std::nullopt;
  std::vector<std::filesystem::path> places = {name};
  if (std::filesystem::path(name).is_relative()) places.push_back(home / name);
  for (const auto& place : places) {
    if (isRegularFile(place)) return place;
  }
  for (const auto& place : places) {
    const std::filesystem::path found = findIgnoringCase(place);
    if (isRegularFile(found)) return found;
  }
  return std::nullopt;
}

std::string nextPiece(std::istream& file) {
  std::string piece(kFilePiece, '\0');
  file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
  piece.resize(static_cast<std::size_t>(file.gcount()));
  return piece;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> result;
  for (std::string word; stream >> word;) result.push_back(word);
  return result;
}

}  // namespace

void HostCore::menuFunction(int number, const char* data) {
  if (stopped_) return;
  const std::string text = data != nullptr ? data : "";
  if (edges_.trace != nullptr) edges_.trace->tracedMenuFunction(number, text);
  edges_.sides.sendScreens();
  if (edges_.input.inputEnded()) return;
  switch (number) {
    case kMenuShell: edges_.services.runShell(); return;
    case kMenuShowFile: showFile(text); return;
    case kMenuRunPex: runPexMenu(text); return;
    case kMenuDownload: edges_.services.download(); return;
    case kMenuUpload: edges_.services.upload(text); return;
    default: edges_.services.hostLog("menu function " + std::to_string(number) + " is unknown"); return;
  }
}

// A file shown to both sides: ANSI art as it is, plain text a screenful at
// a time. A file with an escape in its first piece is art.
void HostCore::showFile(const std::string& name) {
  const std::optional<std::filesystem::path> path = findNamedFile(name, data_.homeDir);
  std::ifstream file;
  if (path) file.open(*path, std::ios::binary);
  if (!path || !file) {
    printLine("File not found: " + name);
    return;
  }
  edges_.services.hostLog("showing file " + name);
  std::string first = nextPiece(file);
  if (first.find(kEscape) != std::string::npos) {
    showPicture(file, std::move(first));
  } else {
    showText(file, std::move(first));
  }
}

// Each side's interpreter keeps its state from piece to piece (a sequence
// split between two, the colour, the saved cursor); the host's attribute
// follows the art, as for a screen file.
void HostCore::showPicture(std::istream& file, std::string piece) {
  std::map<ansi::CellGrid*, ansi::AnsiInterpreter> interpreters;
  for (bool ended = false; !piece.empty() && !ended && !stopped_; piece = nextPiece(file)) {
    std::optional<std::uint8_t> painted;
    output([&](ansi::CellGrid& grid) {
      ansi::AnsiInterpreter& interpreter = interpreters.try_emplace(&grid, grid).first->second;
      interpreter.feed(piece);
      ended = interpreter.ended();
      painted = grid.attribute();
    });
    if (painted) attribute_ = *painted;
  }
}

// The more-prompt counts the rows painted, so that a line wider than the
// screen cannot scroll the page away unseen.
void HostCore::showText(std::istream& file, std::string piece) {
  listedLines_ = 0;
  TextRows rows([&](const TextRow& row) {
    const std::string painted = row.end == TextRow::End::line ? row.bytes + "\r\n" : row.bytes;
    output([&](ansi::CellGrid& grid) { ansi::paintAnsi(grid, painted); });
    return row.end == TextRow::End::unfinished || listLine();
  });
  for (; !piece.empty(); piece = nextPiece(file)) {
    if (!rows.feed(piece)) return;
  }
  rows.finish();
}

// The first word names the PEX, the others are its arguments. Its exit
// operation is its own: the exit code of the PEX that ran it is kept.
void HostCore::runPexMenu(const std::string& data) {
  const std::vector<std::string> parts = words(data);
  if (parts.empty()) return;
  const std::string& name = parts.front();
  if (pexDepth_ >= kDeepestPex) {
    pauseOn("PEX " + name + " not run: too many PEX programs running");
    return;
  }
  std::string error;
  const std::optional<PexProgram> program = edges_.services.findPex(name, error);
  if (!program) {
    edges_.services.hostLog(error);
    pauseOn(error);
    return;
  }
  const int outerExit = exitCode_;
  exitCode_ = -1;
  const int result = run(*program, std::vector<std::string>(parts.begin() + 1, parts.end()));
  edges_.services.hostLog("PEX " + name + " returned " + std::to_string(result));
  exitCode_ = outerExit;
}

// A PEX that did not run leaves its reason on the screen until a key: the
// door that asked paints its own screen back at once.
void HostCore::pauseOn(const std::string& message) {
  printLine(message);
  print(kPressAKey);
  static_cast<void>(readPromptKey());
  printLine("");
}

// The picture is painted in the host's attribute and leaves it as the art set it.
int HostCore::showScreenFile(const char* path) {
  if (stopped_ || path == nullptr) return 2;
  if (edges_.trace != nullptr) edges_.trace->tracedScreenFile(path);
  const auto bytes = readWholeFile(path);
  if (!bytes) return 2;
  std::optional<std::uint8_t> painted;
  output([&](ansi::CellGrid& grid) {
    ansi::paintAnsi(grid, *bytes);
    painted = grid.attribute();
  });
  if (painted) attribute_ = *painted;
  return 0;
}

}  // namespace lorvex::bbshost
