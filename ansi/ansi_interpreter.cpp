#include "ansi/ansi_interpreter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace lorvex::ansi {
namespace {

// Screen files come from outside: no number or parameter list may grow
// without bound, so a hostile file cannot make long loops or eat memory.
constexpr int kMaxParameterValue = 999;
constexpr std::size_t kMaxParameters = 16;
constexpr int kTabWidth = 8;

constexpr unsigned char kBell = 0x07;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kEndOfFile = 0x1A;
constexpr unsigned char kEscape = 0x1B;

constexpr std::uint8_t kDefaultAttribute = 0x07;
constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBlink = 0x80;
constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;
// ANSI lists colours red-green-blue from bit 0; the PC has blue at bit 0.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

int pcColour(int ansiColour) { return kAnsiToPc[static_cast<std::size_t>(ansiColour)]; }

bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isPrivateMarker(unsigned char byte) { return byte >= 0x3C && byte <= 0x3F; }
bool isIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }

// The index-th parameter; a missing one or 0 means the default.
int parameterOr(const std::vector<int>& parameters, std::size_t index, int fallback) {
  if (index >= parameters.size() || parameters[index] == 0) return fallback;
  return parameters[index];
}

// Parameter 0 as a count that is at least 1, as ANSI.SYS reads it.
int count(const std::vector<int>& parameters) { return parameterOr(parameters, 0, 1); }

std::uint8_t swapColours(std::uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  return static_cast<std::uint8_t>((attribute & 0x88) | (foreground << 4) | background);
}

// Sets the colour bits of the foreground (bits 0-2) or background (bits 4-6);
// while reversed, each shows in the other's place.
std::uint8_t withColour(std::uint8_t attribute, int colour, bool foreground, bool reversed) {
  const int shift = (foreground != reversed) ? 0 : 4;
  const int mask = 0x07 << shift;
  return static_cast<std::uint8_t>((attribute & ~mask) | (colour << shift));
}

// One SGR code applied to a PC attribute; unknown codes change nothing.
std::uint8_t withRendition(std::uint8_t attribute, int code, bool& reversed) {
  if (code >= 30 && code <= 37) return withColour(attribute, pcColour(code - 30), true, reversed);
  if (code >= 40 && code <= 47) return withColour(attribute, pcColour(code - 40), false, reversed);
  switch (code) {
    case 0:
      reversed = false;
      return kDefaultAttribute;
    case 1: return static_cast<std::uint8_t>(attribute | kBright);
    case 5: return static_cast<std::uint8_t>(attribute | kBlink);
    case 7:
    case 27: {
      const bool wasReversed = std::exchange(reversed, code == 7);
      return wasReversed == reversed ? attribute : swapColours(attribute);
    }
    case 22: return static_cast<std::uint8_t>(attribute & ~kBright);
    case 25: return static_cast<std::uint8_t>(attribute & ~kBlink);
    case 39: return withColour(attribute, kDefaultForeground, true, reversed);
    case 49: return withColour(attribute, kDefaultBackground, false, reversed);
    default: return attribute;
  }
}

void eraseInDisplay(CellGrid& grid, int mode) {
  const int column = grid.cursorColumn();
  const int row = grid.cursorRow();
  if (mode == 0) grid.blank(column, row, kColumns, kRows);
  if (mode == 1) grid.blank(1, 1, column, row);
  if (mode == 2) grid.clear();
}

void eraseInLine(CellGrid& grid, int mode) {
  const int column = grid.cursorColumn();
  const int row = grid.cursorRow();
  if (mode == 0) grid.blank(column, row, kColumns, row);
  if (mode == 1) grid.blank(1, row, column, row);
  if (mode == 2) grid.blank(1, row, kColumns, row);
}

void tab(CellGrid& grid) {
  const int nextStop = ((grid.cursorColumn() - 1) / kTabWidth + 1) * kTabWidth + 1;
  grid.moveTo(std::min(nextStop, kColumns), grid.cursorRow());
}

}  // namespace

AnsiInterpreter::AnsiInterpreter(CellGrid& grid) : grid_(grid) { parameters_.reserve(kMaxParameters); }

void AnsiInterpreter::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (ended_) return;
    feedByte(static_cast<unsigned char>(byte));
  }
}

// A Ctrl-Z ends the file in any state: a SAUCE record may follow it.
void AnsiInterpreter::feedByte(unsigned char byte) {
  if (byte == kEndOfFile) {
    ended_ = true;
    return;
  }
  switch (state_) {
    case State::kText: textByte(byte); return;
    case State::kEscape: escapeByte(byte); return;
    case State::kCsi: csiByte(byte); return;
  }
}

// The DOS console's controls; every other byte is drawn as its glyph.
void AnsiInterpreter::textByte(unsigned char byte) {
  switch (byte) {
    case kEscape: state_ = State::kEscape; return;
    case kCarriageReturn: grid_.carriageReturn(); return;
    case kLineFeed: grid_.lineFeed(); return;
    case kBackspace: grid_.backspace(); return;
    case kTab: tab(grid_); return;
    case kBell: return;
    default: putGlyph(byte); return;
  }
}

void AnsiInterpreter::putGlyph(unsigned char byte) {
  if (wrap_ || grid_.cursorColumn() < kColumns) {
    grid_.put(byte);
    return;
  }
  grid_.at(kColumns, grid_.cursorRow()) = Cell{byte, grid_.attribute()};
}

// ESC not followed by '[' is none of ANSI.SYS's: the ESC is dropped.
void AnsiInterpreter::escapeByte(unsigned char byte) {
  if (byte == kEscape) return;
  if (byte != '[') {
    state_ = State::kText;
    textByte(byte);
    return;
  }
  state_ = State::kCsi;
  parameters_.clear();
  parameter_ = 0;
  parameterStarted_ = false;
  privateMode_ = false;
  privateMarker_ = 0;
}

void AnsiInterpreter::csiByte(unsigned char byte) {
  if (isDigit(byte)) {
    parameter_ = std::min(parameter_ * 10 + (byte - '0'), kMaxParameterValue);
    parameterStarted_ = true;
  } else if (byte == ';') {
    endParameter();
  } else if (isPrivateMarker(byte) || isIntermediate(byte)) {
    // A marker before the parameters makes a private mode (ESC[?7h,
    // ESC[=7h); anything else of these spoils the sequence.
    const bool leading = !privateMode_ && parameters_.empty() && !parameterStarted_ && isPrivateMarker(byte);
    privateMarker_ = leading ? byte : static_cast<unsigned char>(0xFF);
    privateMode_ = true;
  } else if (isFinal(byte)) {
    if (parameterStarted_ || !parameters_.empty()) endParameter();
    state_ = State::kText;
    if (privateMode_) {
      setPrivateMode(byte);
    } else {
      dispatchCsi(byte);
    }
  } else {
    // A control inside a sequence cancels it and acts as itself.
    state_ = State::kText;
    textByte(byte);
  }
}

void AnsiInterpreter::endParameter() {
  if (parameters_.size() < kMaxParameters) parameters_.push_back(parameter_);
  parameter_ = 0;
  parameterStarted_ = false;
}

void AnsiInterpreter::dispatchCsi(unsigned char final) {
  const int column = grid_.cursorColumn();
  const int row = grid_.cursorRow();
  switch (final) {
    case 'H':  // CUP - cursor position
    case 'f':  // HVP - horizontal and vertical position
      grid_.moveTo(parameterOr(parameters_, 1, 1), parameterOr(parameters_, 0, 1));
      return;
    case 'A':  // CUU - cursor up
      grid_.moveTo(column, row - count(parameters_));
      return;
    case 'B':  // CUD - cursor down
      grid_.moveTo(column, row + count(parameters_));
      return;
    case 'C':  // CUF - cursor forward
      grid_.moveTo(column + count(parameters_), row);
      return;
    case 'D':  // CUB - cursor back
      grid_.moveTo(column - count(parameters_), row);
      return;
    case 's':  // SCP - save cursor position
      savedColumn_ = column;
      savedRow_ = row;
      return;
    case 'u':  // RCP - restore cursor position
      grid_.moveTo(savedColumn_, savedRow_);
      return;
    case 'J':  // ED - erase in display (2J also homes, as ANSI.SYS)
      eraseInDisplay(grid_, parameterOr(parameters_, 0, 0));
      return;
    case 'K':  // EL - erase in line
      eraseInLine(grid_, parameterOr(parameters_, 0, 0));
      return;
    case 'm':  // SGR - select graphic rendition
      selectGraphicRendition();
      return;
    default:  // other final bytes: not ANSI.SYS's, ignored
      return;
  }
}

// Mode 7 is line wrap for ANSI.SYS (with "=") and VT terminals (with "?").
void AnsiInterpreter::setPrivateMode(unsigned char final) {
  constexpr int kWrapMode = 7;
  if (privateMarker_ != '=' && privateMarker_ != '?') return;
  if (final != 'h' && final != 'l') return;
  if (std::find(parameters_.begin(), parameters_.end(), kWrapMode) != parameters_.end()) wrap_ = final == 'h';
}

void AnsiInterpreter::selectGraphicRendition() {
  if (parameters_.empty()) parameters_.push_back(0);
  std::uint8_t attribute = grid_.attribute();
  for (const int code : parameters_) attribute = withRendition(attribute, code, reversed_);
  grid_.setAttribute(attribute);
}

void paintAnsi(CellGrid& grid, std::string_view bytes) {
  AnsiInterpreter interpreter(grid);
  interpreter.feed(bytes);
}

}  // namespace lorvex::ansi
