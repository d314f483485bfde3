// enterpex: asks the caller to hit Enter and waits for it.
#pragma once

#include <string>
#include <vector>

namespace lorvex {

class Host;

// Prints the prompt on a fresh line and returns once Enter was pressed.
int EnterPexMain(Host& host, const std::vector<std::string>& arguments);

}  // namespace lorvex
