// Descriptors 0, 1 and 2, there whatever the host was started with.
#pragma once

namespace lorvex::bbshost {

// Opens /dev/null on each of the standard descriptors that is closed (a
// supervisor or a script may start the host with `<&-` or `2>&-`), so that
// the first descriptors the host opens for itself, its signal watch first,
// are never taken for the sysop's terminal, the caller or its messages.
void openClosedStandardDescriptors();

}  // namespace lorvex::bbshost
