// Drawing the chat screen: picture, windows' text, names and clock.
#pragma once

#include <string>

namespace lorvex {

struct Door;

inline constexpr int kNameMacroWidth = 26;

void DrawChatScreen(Door& door);
void RedrawChatScreen(Door& door);
void DrawNames(Door& door);
void DrawClock(Door& door);
// The width a template prints; with reserved set every "~" pair counts 26.
int TemplateWidth(const Door& door, const std::string& nameTemplate, bool reserved);
void RenderTemplate(Door& door, const std::string& nameTemplate);

}  // namespace lorvex
