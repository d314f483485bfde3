// The host's menu functions, screen files and PEX runs.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "ansi/ansi_interpreter.h"
#include "bbshost/core/host_core.h"
#include "bbshost/core/path_case.h"

namespace lorvex::bbshost {
namespace {

constexpr int kMenuShell = 7;
constexpr int kMenuDownload = 32;
constexpr int kMenuUpload = 33;
constexpr int kMenuShowFile = 39;
constexpr int kMenuRunPex = 60;
// A PEX running a PEX running a PEX...: deeper than this is a loop.
constexpr int kDeepestPex = 8;

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The file the sysop named: as written, then in the home directory when the
// name is relative; each with its letters in any case (the door's field
// types capitals, files on Linux are often lower case).
std::optional<std::string> readNamedFile(const std::string& name, const std::filesystem::path& home) {
  if (name.empty()) return std::nullopt;
  std::vector<std::filesystem::path> places = {name};
  if (std::filesystem::path(name).is_relative()) places.push_back(home / name);
  for (const auto& place : places) {
    if (auto bytes = readWholeFile(place)) return bytes;
  }
  for (const auto& place : places) {
    if (auto bytes = readWholeFile(findIgnoringCase(place))) return bytes;
  }
  return std::nullopt;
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
// a time.
void HostCore::showFile(const std::string& name) {
  const std::optional<std::string> bytes = readNamedFile(name, data_.homeDir);
  if (!bytes) {
    printLine("File not found: " + name);
    return;
  }
  edges_.services.hostLog("showing file " + name);
  if (bytes->find('\x1b') != std::string::npos) {
    output([&](ansi::CellGrid& grid) { ansi::paintAnsi(grid, *bytes); });
    return;
  }
  std::istringstream lines(*bytes);
  listedLines_ = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\x1a') != std::string::npos) break;
    output([&](ansi::CellGrid& grid) { ansi::paintAnsi(grid, line + "\r\n"); });
    if (!listLine()) return;
  }
}

// The first word names the PEX, the others are its arguments. Its exit
// operation is its own: the exit code of the PEX that ran it is kept.
void HostCore::runPexMenu(const std::string& data) {
  const std::vector<std::string> parts = words(data);
  if (parts.empty()) return;
  const std::string& name = parts.front();
  if (pexDepth_ >= kDeepestPex) {
    printLine("PEX " + name + " not run: too many PEX programs running");
    return;
  }
  std::string error;
  const std::optional<PexProgram> program = edges_.services.findPex(name, error);
  if (!program) {
    printLine(error);
    edges_.services.hostLog(error);
    return;
  }
  const int outerExit = exitCode_;
  exitCode_ = -1;
  const int result = run(*program, std::vector<std::string>(parts.begin() + 1, parts.end()));
  edges_.services.hostLog("PEX " + name + " returned " + std::to_string(result));
  exitCode_ = outerExit;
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
