// The keys both people type, written as bytes: a fuzzer's script for the
// virtual host.
#pragma once

#include <string_view>
#include <vector>

#include "bbshost/virtual/virtual_host.h"

namespace lorvex::fuzzing {

// Each byte is a key of whoever types at that point, the sysop first. 0xFF
// starts a command: 'S' the sysop types from here, 'C' the caller, 'X' and a
// byte the sysop's extended key of that scan code, 'P' the end of a pause,
// 0xFF the key 0xFF itself; anything else after 0xFF means nothing.
std::vector<ScriptedKey> keyScript(std::string_view bytes);

}  // namespace lorvex::fuzzing
