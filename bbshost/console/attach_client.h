// `bbshost attach`: this terminal becomes the sysop's side of a door.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "ansi/charset.h"

namespace lorvex::bbshost::console {

// Ctrl-] leaves the door running and this terminal free.
inline constexpr char kDetachKey = '\x1d';

// The terminal the client runs on.
struct AttachTerminal {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  int messages = STDERR_FILENO;
  ansi::Charset charset = ansi::Charset::utf8;
};

// Who this terminal is to the door.
enum class AttachMode {
  sysop,  // the screen and the keyboard
  watch,  // the screen alone: keys other than Ctrl-] go nowhere
};

// Attaches to the host listening at socketPath and relays: keys to the door
// (none when watching), the door's screen to the terminal (in raw mode
// meanwhile), until Ctrl-], the door closing the console, the end of input,
// or SIGHUP, SIGINT, SIGQUIT or SIGTERM. The terminal's mode is restored on
// every way out, then one line says what happened. Returns 0 after a detach
// or the door's end, 1 when it could not attach, 128 + the signal after a
// signal. Nothing is sent to a listener that does not run as owner (see
// listenerRefusal): without one, this user, or any user for root.
int runAttachClient(const std::filesystem::path& socketPath, const AttachTerminal& terminal,
                    AttachMode mode = AttachMode::sysop, std::optional<uid_t> owner = std::nullopt);

}  // namespace lorvex::bbshost::console
