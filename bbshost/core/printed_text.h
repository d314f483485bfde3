// What a host does with the bytes of HostPrint, shared by the real and the virtual host.
#pragma once

#include <cstdint>
#include <string_view>

#include "ansi/cell_grid.h"

namespace lorvex {

// The host text colours that the control bytes 4, 6 and 7 select.
inline constexpr std::uint8_t kHostTextAttribute = 0x07;         // 7: ordinary text, errors, "\f"
inline constexpr std::uint8_t kHostFrameAttribute = 0x09;        // 4: table frames
inline constexpr std::uint8_t kHostFirstColumnAttribute = 0x0E;  // 6: a table's first column

// Carries out printed text on a host: "\f" clears in attribute 7, "\t" waits
// for Enter, 4, 6 and 7 select the host's text colours, "\n" "\r" "\b" move
// the cursor, and every other byte is a glyph. Host provides
// setAttribute(a), paint(f) (f applied to the grid of every side whose output
// is on), clearScreens() (the same with a clear, after which those sides'
// terminals are painted afresh), putGlyph(byte), waitForEnter() and stopped().
template <class Host>
void printHostText(Host& host, std::string_view text) {
  for (const char c : text) {
    if (host.stopped()) return;
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case '\f':
        host.setAttribute(kHostTextAttribute);
        host.clearScreens();
        break;
      case '\t': host.waitForEnter(); break;
      case 4: host.setAttribute(kHostFrameAttribute); break;
      case 6: host.setAttribute(kHostFirstColumnAttribute); break;
      case 7: host.setAttribute(kHostTextAttribute); break;
      case '\n':
        host.paint([](ansi::CellGrid& grid) {
          grid.carriageReturn();
          grid.lineFeed();
        });
        break;
      case '\r': host.paint([](ansi::CellGrid& grid) { grid.carriageReturn(); }); break;
      case '\b': host.paint([](ansi::CellGrid& grid) { grid.backspace(); }); break;
      default: host.putGlyph(byte); break;
    }
  }
}

}  // namespace lorvex
