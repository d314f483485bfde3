// door/screen/: the parts of the chat screen drawn from the state alone: the
// chatter in use and its files, the names and the clock on the picture, the
// status line on row 24, glyph output, and the pause after a full-screen
// display. It uses door/state/ (and what that uses), nothing above it.
//
// The parts that lie on the chatter's picture: the two names and the clock.
#pragma once

#include <string>

namespace lorvex {

struct Door;

inline constexpr int kNameMacroWidth = 26;

void DrawNames(Door& door);
void DrawClock(Door& door);
// The width a template prints; with reserved set every "~" pair counts 26.
int TemplateWidth(const Door& door, const std::string& nameTemplate, bool reserved);
// Prints a template from the cursor, which stands at column; nothing past
// column 80 is printed.
void RenderTemplate(Door& door, const std::string& nameTemplate, int column);

}  // namespace lorvex
