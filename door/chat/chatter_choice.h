// Choosing the chatter: at start-up, and the sysop's Ctrl-Q prompt and list.
#pragma once

#include <cstdint>
#include <string>

namespace lorvex {

struct Door;

// The chatter for start-up: random or DefaultChatter.
std::uint8_t startUpChatter(Door& door);
void ChangeChatter(Door& door);
void ChooseChatter(Door& door);

}  // namespace lorvex
