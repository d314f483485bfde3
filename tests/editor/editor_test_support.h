// Headless drive of the editor: scripted keys in, the screens and files out.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ansi/cell_grid.h"
#include "editor/console/console.h"
#include "editor/console/key_source.h"
#include "editor/console/screen_sink.h"
#include "editor/screen_unit.h"

namespace lorvex::editor::testing {

// Keys from a script; never "waiting", so the console shows every screen
// before it reads a key.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::string_view keys = {}) { add(keys); }
  void add(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  std::optional<std::uint8_t> nextKey() override {
    if (keys_.empty()) return std::nullopt;
    const auto key = static_cast<std::uint8_t>(keys_.front());
    keys_.pop_front();
    return key;
  }
  bool keyWaiting() override { return false; }
  std::size_t left() const { return keys_.size(); }

 private:
  std::deque<char> keys_;
};

// Every screen the console showed, in order: the last is what the user saw
// when the last key was read.
class RecordingSink : public ScreenSink {
 public:
  void show(const ansi::CellGrid& screen, std::uint16_t cursorShape) override {
    frames.push_back(screen);
    shapes.push_back(cursorShape);
  }
  std::vector<ansi::CellGrid> frames;
  std::vector<std::uint16_t> shapes;
};

// A console with a screen unit on scripted keys.
struct Desk {
  explicit Desk(std::string_view script = {}) : keys(script) {}
  ScriptedKeys keys;
  RecordingSink sink;
  Console console{keys, sink};
  ScreenUnit unit = InitScreenUnit(console);
  const ansi::CellGrid& screen() const { return console.grid(); }
};

// An extended key as the PC delivers it: 0, then the scan code.
inline std::string ext(std::uint8_t scan, int times = 1) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += std::string{'\0', static_cast<char>(scan)};
  return keys;
}

// count glyphs of a row from column.
inline std::string glyphsAt(const ansi::CellGrid& grid, int column, int row, int count) {
  return grid.rowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count));
}

// The cells of two screens are the same (cursor and attribute aside).
inline ::testing::AssertionResult sameCells(const ansi::CellGrid& expected, const ansi::CellGrid& actual) {
  for (int row = 1; row <= ansi::kRows; ++row) {
    for (int column = 1; column <= ansi::kColumns; ++column) {
      const ansi::Cell& want = expected.at(column, row);
      const ansi::Cell& got = actual.at(column, row);
      if (want == got) continue;
      return ::testing::AssertionFailure() << "cell (" << column << ", " << row << ") is '" << static_cast<char>(got.glyph)
                                           << "' in " << static_cast<int>(got.attribute) << ", expected '" << static_cast<char>(want.glyph)
                                           << "' in " << static_cast<int>(want.attribute);
    }
  }
  return ::testing::AssertionSuccess();
}

// A pipe standing in for a terminal: what the test writes to it arrives on
// readEnd() as the bytes of one read, as a terminal sends a key sequence.
class TerminalPipe {
 public:
  TerminalPipe() {
    int ends[2] = {-1, -1};
    if (::pipe(ends) == 0) {
      read_ = ends[0];
      write_ = ends[1];
    }
  }
  ~TerminalPipe() {
    closeWriteEnd();
    if (read_ >= 0) ::close(read_);
  }
  TerminalPipe(const TerminalPipe&) = delete;
  TerminalPipe& operator=(const TerminalPipe&) = delete;

  int readEnd() const { return read_; }
  void send(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ::write(write_, bytes.data(), bytes.size());
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  // The terminal is gone: input ends once what was sent is read.
  void closeWriteEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvexcfg-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  // The names in the directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) result.push_back(entry.path().filename());
    std::sort(result.begin(), result.end());
    return result;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace lorvex::editor::testing
