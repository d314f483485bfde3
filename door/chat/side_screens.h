// The side screens around the chat: help, the Xtra menu, the one-line input
// field and the sysop's key hook.
#pragma once

#include <cstdint>
#include <string>

namespace lorvex {

struct Door;

void ShowHelp(Door& door);
void XtraMenu(Door& door);
// One-line input from the sysop's keys; text is the initial value and the result.
void EditField(Door& door, int column, int row, std::string& text, int width, std::uint8_t attribute, bool upper);
int SysopKeyHook(Door& door, int key);

}  // namespace lorvex
